#pragma once
// A song file as the content tools need it: every period's two tracks with each note's pitch
// names and its time at the catalogue tempo. The file is read by the game's own loader
// (SongFileParserClass), so the tools see exactly the tiles the board will make.
#include <string>
#include <vector>

namespace songtool {

struct ScoreNote {
    std::string token;               // as written in the file
    std::vector<std::string> names;  // pitch names, "mute" or "empty"
    int beats = 0;                   // duration in beat units
    float length = 0;                // names ended by '&', ')' or '['
    bool gliding = false;
    bool empty = false;
    double seconds = 0;     // PlayTime: beats x 60 / (catalogue BPM x chapter baseBeats)
    double tileLength = 0;  // 2 x beats / baseBeats
};

struct ScoreTrack {
    std::vector<ScoreNote> main, second;
};

class SongScore {
public:
    /// Parses song-file text with the catalogue tempo bpm; false with error() when the game's
    /// loader rejects it (not JSON or not an object) or it has no chapters.
    bool parse(const std::string& json, double bpm);
    const std::string& error() const { return error_; }

    /// Every period's notes in playing order (chapters flattened).
    const std::vector<ScoreTrack>& periods() const { return periods_; }

    /// The song list's TilesNum and FullScore for this file, by the game's rule.
    int tilesNum() const { return tiles_; }
    int fullScore() const { return score_; }
    /// Playing time of the main track in seconds (rests included), and of the second track.
    double mainSeconds() const;
    double secondSeconds() const;

    /// Frequency in Hz of a pitch name of the 88-key keyboard ("A-2" .. "c5"); 0 for other names.
    static double frequency(const std::string& name);

private:
    std::vector<ScoreTrack> periods_;
    int tiles_ = 0, score_ = 0;
    std::string error_;
};

}  // namespace songtool
