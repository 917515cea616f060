// Exec to first present in a real window: the game (as a returning player starts it, without
// --size, on a virtual 1280 x 1024 display of its own) against a bare SDL program (SDL video, a
// window of the same size, a renderer, one cleared frame presented) in the same run, interleaved,
// five measured rounds after one warm-up round; medians. The steps in between (SDL starts and
// stops, window, renderer, presents, the sound device) are read by a preloaded probe
// (bench/startup/first_present_probe.cpp) that changes nothing in the programs, so the figures
// of any commit come out the same way. Target: game / bare (SDL's own renderer choice) <= 1.3.
// The bare program with SDL's software renderer is timed too. The timeline of the game's median
// round goes to stderr: each step's begin and end in ms after exec. TREVALON_STARTUP_GAME=PATH
// times another build of the game.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;
using trevalon_test::ChildProcess;

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Step {
    std::string name;
    double begin = 0, end = 0;  // ms after exec
};

struct Round {
    std::vector<Step> steps;
    double firstPresent = -1;  // ms after exec; -1 when none came
};

// Runs program under the probe until its `presents`-th present; the trace read back.
Round timeOne(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
              int presents) {
    const fs::path trace = fs::temp_directory_path() / ("trevalon-startup-" + std::to_string(::getpid()) + ".trace");
    fs::remove(trace);
    std::vector<std::string> e = env;
    e.push_back("LD_PRELOAD=" + std::string(TREVALON_STARTUP_PROBE));
    e.push_back("TREVALON_STARTUP_TRACE=" + trace.string());
    e.push_back("TREVALON_STARTUP_PRESENTS=" + std::to_string(presents));
    ChildProcess child;
    const double exec = nowMs();
    Round r;
    if (!child.start(program, args, e)) return r;
    child.wait(60.0);
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        Step step;
        s >> step.name >> step.begin >> step.end;
        step.begin -= exec;
        step.end -= exec;
        if (step.name == "SDL_RenderPresent:1") r.firstPresent = step.end;
        r.steps.push_back(step);
    }
    fs::remove(trace);
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ExecToFirstPresent(benchmark::State& state) {
    trevalon_test::XvfbDisplay display;
    std::string reason;
    if (!display.start(1280, 1024, &reason)) {
        state.SkipWithError(("no virtual display: " + reason).c_str());
        return;
    }
    const char* other = std::getenv("TREVALON_STARTUP_GAME");
    const std::string game = other != nullptr ? other : std::string(TREVALON_BINARY_DIR) + "/trevalon";
    const fs::path data = fs::temp_directory_path() / ("trevalon-startup-data-" + std::to_string(::getpid()));
    fs::create_directories(data);
    const std::vector<std::string> gameArgs = {"--assets", TREVALON_STAGED_ASSETS, "--data", data.string()};
    const std::string bare = std::string(TREVALON_BINARY_DIR) + "/bench/bare_first_frame";
    const std::vector<std::string> env = display.windowEnv();
    // The size the game takes on this display (85 % of 1024 high, 9:16).
    const std::vector<std::string> bareDefault = {"489", "870", "default"}, bareSoftware = {"489", "870", "software"};
    constexpr int kRounds = 5;
    // The game presents its splash, then loads and goes on: three presents show what follows.
    constexpr int kGamePresents = 3;
    for (auto _ : state) {
        timeOne(game, gameArgs, env, kGamePresents);  // warm-up: caches, and the player's store exists
        timeOne(bare, bareDefault, env, 1);
        std::vector<double> g, b, s;
        std::vector<Round> rounds;
        for (int i = 0; i < kRounds; ++i) {
            Round r = timeOne(game, gameArgs, env, kGamePresents);
            g.push_back(r.firstPresent);
            rounds.push_back(r);
            b.push_back(timeOne(bare, bareDefault, env, 1).firstPresent);
            s.push_back(timeOne(bare, bareSoftware, env, 1).firstPresent);
        }
        const double gm = median(g), bm = median(b), sm = median(s);
        state.counters["game_first_present_ms"] = gm;
        state.counters["bare_first_present_ms"] = bm;
        state.counters["bare_software_first_present_ms"] = sm;
        state.counters["ratio"] = bm > 0 ? gm / bm : 0;
        state.counters["ratio_to_bare_software"] = sm > 0 ? gm / sm : 0;
        state.counters["target_ratio"] = 1.3;
        // The round whose first present is the median one, step by step.
        for (const Round& r : rounds) {
            if (r.firstPresent != gm) continue;
            std::fprintf(stderr, "game start-up, median round (ms after exec):\n");
            for (const Step& st : r.steps) std::fprintf(stderr, "  %-34s %8.1f %8.1f  (%.1f)\n", st.name.c_str(), st.begin, st.end, st.end - st.begin);
            break;
        }
        std::fprintf(stderr, "game first present, each round:");
        for (double v : g) std::fprintf(stderr, " %.1f", v);
        std::fprintf(stderr, "\nbare (SDL's choice) each round:");
        for (double v : b) std::fprintf(stderr, " %.1f", v);
        std::fprintf(stderr, "\nbare (software) each round:");
        for (double v : s) std::fprintf(stderr, " %.1f", v);
        std::fprintf(stderr, "\n");
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}
BENCHMARK(BM_ExecToFirstPresent)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
