/*
 * Turns song text into plain note records that outlive the game's own objects. parse() lets the
 * game's loader build a song model, takes the tile count and full score from it, copies each note
 * by value and then frees the model. The duration sums work on those copies alone, while
 * frequency() is a separate lookup that needs no parsed song.
 */
#include "SongScore.h"

#include <cctype>
#include <cmath>

#include "core/AutoreleasePool.h"
#include "songs/SongChapterModel.h"
#include "songs/SongFileParserClass.h"
#include "songs/SongModel.h"
#include "songs/SongNoteModel.h"
#include "songs/SongPeriodModel.h"

namespace songtool {

namespace {
ScoreNote fromModel(const SongNoteModel* n) {
    ScoreNote s;
    s.token = n->getNoteStr();
    s.names = n->getNames();
    s.beats = n->getNoteBeats();
    s.length = n->getLength();
    s.gliding = n->getIsGliding();
    s.empty = n->getIsEmpty();
    s.seconds = n->getPlayTime();
    s.tileLength = n->getTileLength();
    return s;
}
}  // namespace

double SongScore::frequency(const std::string& name) {
    static const char* const kSteps[12] = {"C", "#C", "D", "#D", "E", "F", "#F", "G", "#G", "A", "#A", "B"};
    // Keyboard index 0 is A-2 (27.5 Hz); C-1 is index 3; each step is a semitone.
    if (name == "A-2") return 27.5;
    if (name == "#A-2") return 27.5 * std::pow(2.0, 1 / 12.0);
    if (name == "B-2") return 27.5 * std::pow(2.0, 2 / 12.0);
    if (name == "c5") return 27.5 * std::pow(2.0, 87 / 12.0);
    static const char* const kOctaves[7] = {"-1", "-0", "", "1", "2", "3", "4"};
    for (int o = 0; o < 7; ++o)
        for (int s = 0; s < 12; ++s) {
            // The index is 3 + 12 * octave + step. For "a1" that is 3 + 36 + 9 = 48, four octaves
            // above 27.5 Hz, so 440 Hz. The table ends at "b4", index 86, which is why "c5" has
            // its own line.
            std::string step = kSteps[s];
            // From the third octave on names are lower case, so "a1" is found but "A1" gives 0.
            if (o >= 2)
                for (auto& ch : step) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            if (name == step + kOctaves[o]) return 27.5 * std::pow(2.0, (3 + o * 12 + s) / 12.0);
        }
    return 0;
}

bool SongScore::parse(const std::string& json, double bpm) {
    periods_.clear();
    SongModel* song = SongModel::create();
    song->retain();
    song->setBPM(float(bpm));
    const bool ok = SongFileParserClass::parse_fuc(json, song);
    if (!ok) error_ = "not a song file (not JSON, or the root is not an object)";
    else if (song->getChapters().empty()) error_ = "no chapters";
    if (ok) {
        const SongFileStats stats = SongFileParserClass::computeStats_fuc(song);
        tiles_ = stats.tilesNum;
        score_ = stats.fullScore;
        for (const SongChapterModel* ch : song->getChapters()) {
            if (!ch) continue;
            for (const SongPeriodModel* p : ch->getPeriods()) {
                if (!p) continue;
                ScoreTrack t;
                for (const SongNoteModel* n : p->getMainNotes())
                    if (n) t.main.push_back(fromModel(n));
                for (const SongNoteModel* n : p->getSecondNotes())
                    if (n) t.second.push_back(fromModel(n));
                periods_.push_back(std::move(t));
            }
        }
    }
    // Worked out before the release, since the song's chapters must not be read after the drain.
    const bool good = ok && !song->getChapters().empty();
    song->release();
    // No frame loop runs here to empty the pool: drain it, which frees the song and its notes.
    eng::AutoreleasePool::drain();
    return good;
}

// Synth::render sizes its buffer from this sum, so a main note left out here would cut the music
// short.
double SongScore::mainSeconds() const {
    double t = 0;
    for (const auto& p : periods_)
        for (const auto& n : p.main) t += n.seconds;
    return t;
}

double SongScore::secondSeconds() const {
    double t = 0;
    for (const auto& p : periods_)
        for (const auto& n : p.second) t += n.seconds;
    return t;
}

}  // namespace songtool
