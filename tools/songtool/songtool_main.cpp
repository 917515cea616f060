// The song tool.
//   trevalon_songtool check  SONGFILE BPM            prints "TilesNum FullScore Seconds"
//   trevalon_songtool render SONGFILE BPM OUT.wav [--melody V] [--accompaniment V]
// check fails (exit 1) on a file the game would stop early in: a period whose main track is
// empty, a note without a name (the board ends the song there), or a note of no duration.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "SongScore.h"
#include "Synth.h"

namespace {
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

int check(const songtool::SongScore& s, const std::string& path) {
    int problems = 0;
    size_t pi = 0;
    for (const auto& p : s.periods()) {
        if (p.main.empty()) {
            std::fprintf(stderr, "%s: period %zu has an empty main track; the tiles stop there\n", path.c_str(), pi);
            ++problems;
        }
        for (const auto& n : p.main) {
            if (n.length <= 0.f) {
                std::fprintf(stderr, "%s: period %zu: token \"%s\" names no note; the song ends there\n", path.c_str(), pi, n.token.c_str());
                ++problems;
            }
            if (n.beats <= 0) {
                std::fprintf(stderr, "%s: period %zu: token \"%s\" has no duration\n", path.c_str(), pi, n.token.c_str());
                ++problems;
            }
            for (const auto& name : n.names)
                if (!n.empty && name != "C-99" && songtool::SongScore::frequency(name) <= 0) {
                    std::fprintf(stderr, "%s: period %zu: \"%s\" is not a pitch name\n", path.c_str(), pi, name.c_str());
                    ++problems;
                }
        }
        ++pi;
    }
    return problems;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s check SONGFILE BPM | render SONGFILE BPM OUT.wav [--melody V] [--accompaniment V]\n", argv[0]);
        return 2;
    }
    const std::string cmd = argv[1], path = argv[2];
    char* end = nullptr;
    const double bpm = std::strtod(argv[3], &end);
    if (!end || *end != '\0' || !(bpm > 0)) {
        std::fprintf(stderr, "songtool: BPM must be a number above 0\n");
        return 2;
    }
    std::string text;
    if (!readFile(path, text)) {
        std::fprintf(stderr, "songtool: cannot read %s\n", path.c_str());
        return 1;
    }
    songtool::SongScore score;
    if (!score.parse(text, bpm)) {
        std::fprintf(stderr, "songtool: %s: %s\n", path.c_str(), score.error().c_str());
        return 1;
    }
    if (check(score, path) > 0) return 1;
    if (cmd == "check") {
        std::printf("%d %d %.3f\n", score.tilesNum(), score.fullScore(), score.mainSeconds());
        return 0;
    }
    if (cmd != "render" || argc < 5) {
        std::fprintf(stderr, "songtool: unknown command %s\n", cmd.c_str());
        return 2;
    }
    std::string melody = "lead", acc = "keys";
    float mg = 0.55f, ag = 0.35f;
    for (int i = 5; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--melody") melody = v;
        else if (k == "--accompaniment") acc = v;
        else if (k == "--melody-gain") mg = std::strtof(v.c_str(), nullptr);
        else if (k == "--accompaniment-gain") ag = std::strtof(v.c_str(), nullptr);
    }
    if (!songtool::Synth::isVoice(melody) || (!acc.empty() && acc != "none" && !songtool::Synth::isVoice(acc))) {
        std::fprintf(stderr, "songtool: unknown voice\n");
        return 2;
    }
    if (acc == "none") acc.clear();
    // Note times are single-precision seconds: the two tracks' sums differ by float rounding alone
    // by some microseconds, so only a millisecond or more is a real overrun.
    if (score.secondSeconds() > score.mainSeconds() + 1e-3)
        std::fprintf(stderr, "songtool: %s: the second track runs past the main track; its end is cut\n", path.c_str());
    const auto samples = songtool::Synth::render(score, melody, mg, acc, ag);
    if (!songtool::Synth::writeWav(argv[4], samples)) {
        std::fprintf(stderr, "songtool: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
