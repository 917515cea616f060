// The game binary in a real X window (Xvfb): the size it opens at, and the close button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <SDL.h>

#include "render/ImageDecoder.h"
#include "support/ChildProcess.h"
#include "support/TestDataDir.h"
#include "support/XWindowEvents.h"
#include "support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace trevalon_test;

// Width and height of a PNG file (0 x 0 when it cannot be read).
std::pair<int, int> pictureSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SDL_Surface* s = eng::decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "shot.png");
    if (!s) return {0, 0};
    const std::pair<int, int> size{s->w, s->h};
    SDL_FreeSurface(s);
    return size;
}

TEST(TrevalonWindow, OpensPortraitAt85PercentOfTheDisplayAndNeverLarger) {
    const struct {
        int screenW, screenH;    // the display
        int windowW, windowH;    // what a player gets without --size
        const char* size;        // --size, which wins when given
    } rows[] = {
        {1280, 1024, 489, 870, nullptr},
        {1920, 1080, 516, 918, nullptr},
        {600, 400, 191, 340, nullptr},
        // a narrow portrait screen: the width decides
        {500, 1920, 425, 756, nullptr},
        {1280, 1024, 300, 500, "300x500"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.screenW << "x" << row.screenH);
        XvfbDisplay x;
        std::string reason;
        if (!x.start(row.screenW, row.screenH, &reason)) GTEST_SKIP() << "no virtual display: " << reason;
        const std::string dir = testDataDir();
        fs::create_directories(dir);
        const std::string shot = dir + "/first frame.png";
        std::ofstream(dir + "/s.script") << "wait 0.1\nshot " << shot << "\n";
        std::vector<std::string> args = {"--assets", TREVALON_STAGED_ASSETS, "--data", dir + "/data", "--script",
                                         dir + "/s.script"};
        if (row.size) args.insert(args.end(), {"--size", row.size});
        const ChildResult run = runChild(trevalonBinary(), args, x.windowEnv(), 60.0);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto [w, h] = pictureSize(shot);
        EXPECT_EQ(w, row.windowW);
        EXPECT_EQ(h, row.windowH);
        EXPECT_LE(w, row.screenW);
        EXPECT_LE(h, row.screenH);
    }
}

TEST(TrevalonWindow, TheCloseButtonQuitsCleanlyWithTheStoreOnDisk) {
    XvfbDisplay x;
    std::string reason;
    if (!x.startForXdotool(1280, 1024, &reason)) GTEST_SKIP() << reason;
    const std::string dir = testDataDir();
    const std::string data = dir + "/data";

    ChildProcess game;
    ASSERT_TRUE(game.start(trevalonBinary(), {"--assets", TREVALON_STAGED_ASSETS, "--data", data, "--seed", "5"},
                           x.windowEnv()));
    ChildResult found =
        runChild("xdotool", {"search", "--sync", "--name", "^Trevalon$"}, {"DISPLAY=" + x.name()}, 30.0);
    ASSERT_EQ(found.exitCode, 0) << found.output;
    // Let the game run its start-up and a few seconds of frames before the player leaves. The
    // window is looked up again: making a GL renderer may replace the first X window.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    found = runChild("xdotool", {"search", "--sync", "--name", "^Trevalon$"}, {"DISPLAY=" + x.name()}, 30.0);
    ASSERT_EQ(found.exitCode, 0) << found.output;
    const unsigned long window = std::stoul(found.output);
    ASSERT_TRUE(sendCloseButton(x.name(), window, &reason)) << reason;
    const ChildResult run = game.wait(30.0);

    EXPECT_FALSE(run.timedOut) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The store is one file again: the journal was folded in and closed.
    EXPECT_TRUE(fs::exists(data + "/settings.db"));
    EXPECT_FALSE(fs::exists(data + "/settings.db-wal") && fs::file_size(data + "/settings.db-wal") > 0);
    // Without a sound device: one plain line, none of the sound library's own.
    const bool soundDevice = fs::exists("/dev/snd");
    size_t lines = 0;
    for (size_t at = run.output.find("no sound device"); at != std::string::npos;
         at = run.output.find("no sound device", at + 1))
        ++lines;
    EXPECT_EQ(lines, soundDevice ? 0u : 1u) << run.output;
    EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
}

}  // namespace
