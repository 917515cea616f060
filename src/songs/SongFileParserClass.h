#pragma once
// Turns the JSON text of a song file into the chapter / period / note tree of a song.
//
// Shape: {"chapters": [{"bpm": n, "baseBeats": n, "periods": [{"main": "..", "second": ".."}]}]}.
// Tracks are comma-separated note tokens (see SongNoteModel); empty tokens are skipped.
#include <cstdint>
#include <string_view>

class SongModel;

/// What the catalogue must say about a song file (see SongFileParserClass::computeStats_fuc).
struct SongFileStats {
    bool valid = false;  ///< the text is a JSON object (a song file, possibly without chapters)
    int tilesNum = 0;    ///< main-track notes that are not rests
    int fullScore = 0;   ///< sum of their tile scores: 1 up to one tile long, else ceil(length) + 1
};

class SongFileParserClass {
  public:
    /// Parses JSON text (any bytes; nesting depth is not limited by the stack) into `song`.
    /// Answers false and leaves the song untouched when the text is not JSON or its root is not
    /// an object. Otherwise replaces the song's chapters (none when "chapters" is not an array)
    /// and answers true. Note times use the song's catalogue BPM. Damaged parts never fail: a
    /// missing or non-numeric "bpm"/"baseBeats" reads 0, a track that is not a string is empty,
    /// and a chapter whose base is not above 0 gives its notes PlayTime and TileLength 0 (logged).
    static bool parse_fuc(std::string_view jsonText, SongModel* song);

    /// Tile count and full score of a parsed song (its main tracks), by the rule the song list's
    /// TilesNum and FullScore columns must follow. Saturates at the int32 maximum. Null: zeros.
    static SongFileStats computeStats_fuc(const SongModel* song);
    /// The same for the plain JSON text of a song file (valid false when it is not a song file).
    static SongFileStats computeStats_fuc(std::string_view jsonText);
};
