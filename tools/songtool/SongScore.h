#pragma once
// A song file read for the content tools: the chapters' periods with their two note tracks,
// timed by the catalogue tempo the way the board times the tiles.
//
// The game reads song files with its own loader (src/songs); the tools keep this reader only
// for what the game does not model: the pitches of the notes and the second track's sound.
#include <string>
#include <vector>

namespace songtool {

struct ScoreNote {
    std::string token;               // as written in the file
    std::vector<std::string> names;  // pitch names, "mute" or "empty"
    int beats = 0;                   // duration in beat units
    int length = 0;                  // names ended by '&', ')' or '['
    bool gliding = false;
    bool empty = false;
    double seconds = 0;   // beats x 60 / (catalogue BPM x chapter baseBeats)
    double tileLength = 0;  // 2 x beats / baseBeats
};

struct ScoreTrack {
    std::vector<ScoreNote> main, second;
};

class SongScore {
public:
    /// Parses song-file text with the catalogue tempo bpm; false with error() on malformed input
    /// (not JSON, no chapters array, a baseBeats of 0 or less, a period without its strings).
    bool parse(const std::string& json, double bpm);
    const std::string& error() const { return error_; }

    /// Every period's notes in playing order (chapters flattened).
    const std::vector<ScoreTrack>& periods() const { return periods_; }

    /// Tiles of the song: main-track notes that are not rests.
    int tilesNum() const;
    /// Largest score: per tile 1 when its tile length is at most 1, else ceil(length) + 1.
    int fullScore() const;
    /// Playing time of the main track in seconds (rests included).
    double mainSeconds() const;
    double secondSeconds() const;

    /// One token as the game reads it (see the note syntax of the song file).
    static ScoreNote parseToken(const std::string& token);
    /// Frequency in Hz of a pitch name of the 88-key keyboard ("A-2" .. "c5"); 0 for other names.
    static double frequency(const std::string& name);

private:
    std::vector<ScoreTrack> periods_;
    std::string error_;
};

}  // namespace songtool
