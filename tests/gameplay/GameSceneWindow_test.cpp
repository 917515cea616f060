// The play scene in a real X window (Xvfb) on the real mixer (SDL's dummy audio driver), played
// the way a desktop player plays it: the mouse (xdotool) is the finger, Escape pauses and
// continues, and the keyboard focus going to no window (another program's, say) sends the game
// to the background until the focus comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "backend/sdl/video/SdlApplication.h"
#include "gameplay/PlaySceneTestWorld.h"
#include "services/AudioEngine.h"
#include "support/ChildProcess.h"
#include "support/XWindowEvents.h"
#include "support/XvfbDisplay.h"

namespace {

using namespace trevalon_test;

// One frame of the run as it was drawn, or a lifecycle call ('b'ackground, 'f'oreground).
struct Sample {
    char what;  // 'P' playing, 'L' the pause layer up, 'S' stopped without it; 'b', 'f'
    bool music;
    float playTime;
    double musicPosition;
};

char phaseOf(GameSceneClass* scene) {
    if (scene->getChildByName("mBgLayer") != nullptr) return 'L';
    return scene->getBoard()->getIsStarted() ? 'P' : 'S';
}

TEST(GameSceneWindow, EscapePausesAndContinuesOnTheBeatAndAFocusLossPausesUntilTheNextTouch) {
    XvfbDisplay x;
    std::string reason;
    if (!x.startForXdotool(1280, 1024, &reason)) GTEST_SKIP() << reason;
    x.useInThisProcess();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);

    playscene_test::Player player;
    player.frameWidth = 360;  // the window's size: the 720 x 1280 canvas at half size
    player.frameHeight = 640;
    playscene_test::PlaySceneWorld world(player);
    ASSERT_TRUE(eng::AudioEngine::useSdlMixer());
    world.app().step(0.5f);
    GameSceneClass* scene = world.scene();
    BlocksLayerClass* board = world.board();
    ASSERT_NE(board, nullptr);
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    eng::Director* director = eng::Director::getInstance();

    std::vector<Sample> samples;
    auto sample = [&](char what) {
        samples.push_back({what, audio->isBackgroundMusicPlaying(), board->getPlayTime(), audio->getMusicPosition()});
    };
    std::atomic<bool> handDone{false};
    // Every frame: the player's eyes and hand on the crosshair (kept under the next tile, so the
    // run is not lost meanwhile), and what the frame shows.
    eng::Node* observer = eng::Node::create();
    scene->addChild(observer);
    observer->schedule(
        [&](float) {
            const float tileX = board_test::nextTileX(board);
            if (tileX >= 0 && board->getCrosshair() != nullptr) board->getCrosshair()->setPositionX(tileX);
            sample(phaseOf(scene));
            if (handDone) director->end();
        },
        "observe");

    AppDelegate delegate;
    eng::SdlAppConfig config;
    config.title = "TrevalonPauseTest";
    config.width = 360;
    config.height = 640;
    config.maxFrames = 60 * 60;
    config.onBackground = [&] {
        delegate.applicationDidEnterBackground();
        sample('b');
    };
    config.onForeground = [&] {
        delegate.applicationWillEnterForeground();
        sample('f');
    };

    // The desktop player, beside the frame loop. Window points are half the design's: the board
    // at design (360, 200) is (180, 540), "Continue" at (360, 768) is (180, 256).
    std::vector<std::string> handErrors;
    std::thread hand;
    auto xdo = [&](std::vector<std::string> args) {
        const ChildResult r = runChild("xdotool", args, {"DISPLAY=" + x.name()}, 20.0);
        if (r.exitCode != 0) handErrors.push_back("xdotool failed: " + r.output);
    };
    auto pause = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
    const int code = eng::runSdlApplication(config, [&] {
        hand = std::thread([&] {
            const unsigned long window = findWindow(x.name(), config.title);
            if (window == 0) {
                handErrors.push_back("the window never showed");
                handDone = true;
                return;
            }
            const std::string w = std::to_string(window);
            auto tap = [&](const char* wx, const char* wy) {
                xdo({"mousemove", "--window", w, wx, wy, "mousedown", "1", "sleep", "0.15", "mouseup", "1"});
            };
            xdo({"windowfocus", "--sync", w});
            pause(0.5);
            tap("180", "540");  // the first touch starts the run
            pause(2.0);
            xdo({"key", "Escape"});  // pause
            pause(1.0);
            tap("180", "256");  // "Continue"
            pause(0.7);
            tap("180", "540");  // the touch that resumes
            pause(2.0);
            xdo({"key", "Escape"});
            pause(0.7);
            xdo({"key", "Escape"});  // in the pause layer: "Continue"
            pause(0.5);
            tap("180", "540");
            pause(1.5);
            std::string why;
            if (!setInputFocus(x.name(), 0, &why)) handErrors.push_back(why);  // the player looks elsewhere
            pause(1.5);
            xdo({"windowfocus", "--sync", w});  // and comes back
            pause(1.0);
            tap("180", "540");
            pause(1.5);
            // Paused, then away and back: the pause layer is still up, the music still paused.
            xdo({"key", "Escape"});
            pause(0.7);
            if (!setInputFocus(x.name(), 0, &why)) handErrors.push_back(why);
            pause(1.0);
            xdo({"windowfocus", "--sync", w});
            pause(0.7);
            xdo({"key", "Escape"});
            pause(0.5);
            tap("180", "540");
            pause(1.5);
            handDone = true;
        });
        return true;
    });
    if (hand.joinable()) hand.join();
    observer->unschedule("observe");
    ASSERT_EQ(code, 0);
    for (const std::string& e : handErrors) ADD_FAILURE() << e;

    // The run's phases in order, each counted once.
    std::string phases;
    for (const Sample& s : samples) {
        if (phases.empty() || phases.back() != s.what) phases += s.what;
    }
    EXPECT_EQ(phases, "SPLSPLSPbfSPLbfLSP") << "S stopped, P playing, L pause layer, b background, f foreground";

    // Stopped, in the pause layer, in the background and back: the music is paused. Playing: it
    // plays, and a resumed run goes on from where it stopped with the music on its beat.
    int resumes = 0, compared = 0;
    double worst = 0.0;
    for (size_t i = 1; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        if (s.what != 'P') {
            EXPECT_FALSE(s.music) << "music playing in phase " << s.what << " (sample " << i << ")";
            continue;
        }
        if (samples[i - 1].what != 'P') {
            if (samples[i - 1].playTime > 0.0f) {
                ++resumes;
                EXPECT_NEAR(s.playTime, samples[i - 1].playTime, 0.1f) << "the tiles jumped at a resume";
            }
            continue;
        }
        // A quarter second after a (re)start the music clock and the tiles agree.
        size_t start = i;
        while (start > 0 && samples[start - 1].what == 'P') --start;
        if (s.playTime - samples[start].playTime < 0.25f) continue;
        EXPECT_TRUE(s.music) << "sample " << i;
        EXPECT_NEAR(s.musicPosition, s.playTime, 0.025) << "off the beat at sample " << i;
        worst = std::max(worst, std::fabs(s.musicPosition - s.playTime));
        ++compared;
    }
    std::printf("phases %s; %d frames on the music clock, the worst %.1f ms off it\n", phases.c_str(), compared,
                worst * 1000.0);
    EXPECT_GT(compared, 60 * 5) << "too little play was compared";
    EXPECT_EQ(resumes, 4);
    EXPECT_EQ(board->getLifeVal_fuc(), 3) << "the aim kept every tile";
}

}  // namespace
