// The game binary's start-up in a real X window (Xvfb), as the start-up probe sees it (the probe
// is preloaded into the game, writes when SDL's start-up steps begin and end, and ends the game
// after a few presents): the first frame is on the screen before the sound device is asked for,
// and a sound device that cannot be opened holds back no later frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestDataDir.h"
#include "support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace trevalon_test;

struct Step {
    std::string name;
    double begin = 0, end = 0;  // ms, CLOCK_MONOTONIC
};

std::vector<Step> readTrace(const std::string& path) {
    std::vector<Step> steps;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        Step step;
        if (s >> step.name >> step.begin >> step.end) steps.push_back(step);
    }
    return steps;
}

// The first step whose name starts with `prefix`; null when there is none.
const Step* first(const std::vector<Step>& steps, const std::string& prefix) {
    for (const Step& s : steps)
        if (s.name.compare(0, prefix.size(), prefix) == 0) return &s;
    return nullptr;
}

// The steps with their begin and end in ms after the first one.
std::string timeline(const std::vector<Step>& steps) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    for (const Step& s : steps)
        out << "  " << s.name << " " << s.begin - steps.front().begin << " " << s.end - steps.front().begin << "\n";
    return out.str();
}

TEST(TrevalonStartup, TheFirstFrameIsShownBeforeTheSoundDeviceOpensAndAFailedOneHoldsBackNoFrame) {
    constexpr int kPresents = 3;
    const struct {
        const char* what;
        std::vector<std::string> sound;  // the sound driver the game finds
        const char* open;                // what opening the device comes to
    } rows[] = {
        {"a device that opens", {"SDL_AUDIODRIVER=dummy"}, "Mix_OpenAudio:opened"},
        // The disk driver writes its samples to a file; in a folder that is not there it fails
        // to open, as a device that is missing or taken does.
        {"a device that fails to open", {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/nonexistent/trevalon/out.raw"},
         "Mix_OpenAudio:failed"},
    };
    XvfbDisplay x;
    std::string reason;
    if (!x.start(1280, 1024, &reason)) GTEST_SKIP() << "no virtual display: " << reason;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string dir = testDataDir();
        fs::create_directories(dir);
        const std::string trace = dir + "/startup.trace";
        fs::remove(trace);
        std::vector<std::string> env = x.windowEnv();
        env.insert(env.end(), row.sound.begin(), row.sound.end());
        env.push_back("LD_PRELOAD=" + std::string(TREVALON_STARTUP_PROBE));
#if defined(__SANITIZE_ADDRESS__)
        // A sanitized game refuses to start when a preloaded library comes before its runtime;
        // the probe only wraps SDL's calls, so that order is harmless here.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (sanitizer ? std::string(sanitizer) + ":" : "") +
                      "verify_asan_link_order=0");
#endif
        env.push_back("TREVALON_STARTUP_TRACE=" + trace);
        env.push_back("TREVALON_STARTUP_PRESENTS=" + std::to_string(kPresents));
        const ChildResult run =
            runChild(trevalonBinary(), {"--assets", TREVALON_STAGED_ASSETS, "--data", dir + "/data"}, env, 60.0);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<Step> steps = readTrace(trace);
        const std::string shown = timeline(steps);

        const Step* present = first(steps, "SDL_RenderPresent:1");
        const Step* audioStart = first(steps, "SDL_InitSubSystem:audio");
        const Step* open = first(steps, "Mix_OpenAudio:");
        ASSERT_NE(present, nullptr) << shown;
        ASSERT_NE(audioStart, nullptr) << shown;
        ASSERT_NE(open, nullptr) << shown;
        EXPECT_EQ(open->name, row.open) << shown;
        EXPECT_LE(present->end, audioStart->begin) << "SDL audio started before the first frame was shown\n" << shown;
        EXPECT_LE(present->end, open->begin) << "the sound device was opened before the first frame was shown\n" << shown;

        // The frames after it came, and SDL audio was not stopped before them: stopping it after
        // a failed open can wait on the sound server, so that waits for the game's end.
        const Step* last = first(steps, "SDL_RenderPresent:" + std::to_string(kPresents));
        ASSERT_NE(last, nullptr) << shown;
        EXPECT_GE(last->begin, open->end) << shown;
        EXPECT_EQ(first(steps, "SDL_QuitSubSystem:audio"), nullptr) << shown;
    }
}

}  // namespace
