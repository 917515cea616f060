// The desktop frame loop in a real X window (Xvfb): the mouse, moved and clicked by the X server's
// test extension (xdotool), reaches the game as finger 0; Escape and Backspace reach it as Back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "backend/sdl/video/SdlApplication.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerKeyboard.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Scene.h"
#include "core/Touch.h"
#include "support/ChildProcess.h"
#include "support/TestDataDir.h"
#include "support/XvfbDisplay.h"
#include "testing/HeadlessApp.h"

namespace {

using namespace trevalon_test;

// Runs the real SDL loop on a virtual display while an xdotool child plays one scripted drag, a
// right click and three keys. Two listeners on the Director's dispatcher record what arrives:
// touches with phase and design position, Back and Menu as counts. The second Back ends the loop,
// and only then are the child's exit code and the records checked.
struct Seen {
    char phase;  // 'b'egan, 'm'oved, 'e'nded, 'c'ancelled
    eng::Vec2 at;
};

TEST(SdlApplication, TheMouseIsTheFingerAndEscapeAndBackspaceAreBack) {
    XvfbDisplay x;
    std::string reason;
    if (!x.startForXdotool(1280, 1024, &reason)) GTEST_SKIP() << reason;
    x.useInThisProcess();

    eng::testing::HeadlessApp app(TREVALON_STAGED_ASSETS, testDataDir(), 1);
    auto* director = eng::Director::getInstance();
    director->runWithScene(eng::Scene::create());

    std::vector<Seen> touches;
    int backs = 0, menus = 0;
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        touches.push_back({'b', t->getLocation()});
        // Returning true claims the touch; otherwise its moves and its end would not come to this
        // listener.
        return true;
    };
    touch->onTouchMoved = [&](eng::Touch* t, eng::Event*) { touches.push_back({'m', t->getLocation()}); };
    touch->onTouchEnded = [&](eng::Touch* t, eng::Event*) { touches.push_back({'e', t->getLocation()}); };
    touch->onTouchCancelled = [&](eng::Touch* t, eng::Event*) { touches.push_back({'c', t->getLocation()}); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(touch, 1);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](eng::KeyCode k, eng::Event*) {
        // The count rises only for Back: Escape makes it 1, Backspace 2. Backspace is the last key
        // of the script, so ending the loop here leaves time for everything sent before it.
        if (k == eng::KeyCode::KEY_BACK && ++backs == 2) director->end();
        if (k == eng::KeyCode::KEY_MENU) ++menus;
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);

    // A 360 x 640 window shows the 720 x 1280 canvas at half size: window (90, 160) is design
    // (180, 960), y up.
    ChildProcess hand;
    eng::SdlAppConfig config;
    config.title = "TrevalonInputTest";
    config.width = 360;
    config.height = 640;
    // A limit of 1200 frames, so the loop still ends when the second Back never arrives.
    config.maxFrames = 60 * 20;
    const int code = eng::runSdlApplication(config, [&] {
        // The search waits until a window with this name exists, so the name must equal
        // config.title; %1 is the window it found. The sleeps keep the steps of the drag apart in
        // time.
        return hand.start("xdotool",
                          {"search", "--sync", "--name", "TrevalonInputTest", "mousemove", "--window", "%1", "90",
                           "160", "mousedown", "1", "sleep", "0.2", "mousemove", "--window", "%1", "180", "320",
                           "sleep", "0.2", "mousemove", "--window", "%1", "270", "480", "sleep", "0.2", "mouseup",
                           "1", "sleep", "0.2", "click", "3", "key", "F1", "key", "Escape", "sleep", "0.2", "key",
                           "BackSpace"},
                          {"DISPLAY=" + x.name()});
    });
    const ChildResult xdo = hand.wait(10.0);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(xdo.exitCode, 0) << xdo.output;
    EXPECT_EQ(backs, 2) << "Escape and Backspace";
    EXPECT_EQ(menus, 1) << "F1";

    // One touch: down, the moves of the drag, up; the right button is no finger.
    ASSERT_GE(touches.size(), 3u);
    EXPECT_EQ(touches.front().phase, 'b');
    // One window pixel is two design points, so 2.5 allows an error of about one pixel.
    EXPECT_NEAR(touches.front().at.x, 180.0f, 2.5f);
    EXPECT_NEAR(touches.front().at.y, 960.0f, 2.5f);
    EXPECT_EQ(touches.back().phase, 'e');
    // Window (270, 480) doubles to x 540, and y turns over: (640 - 480) * 2 = 320.
    EXPECT_NEAR(touches.back().at.x, 540.0f, 2.5f);
    EXPECT_NEAR(touches.back().at.y, 320.0f, 2.5f);
    bool passedMiddle = false;
    // Everything between the first and last record must be a move, so a second touch or a cancel
    // fails here. The number of moves is left open; one of them has to be near (360, 640), from
    // window (180, 320).
    for (size_t i = 1; i + 1 < touches.size(); ++i) {
        EXPECT_EQ(touches[i].phase, 'm') << i;
        passedMiddle = passedMiddle || (std::abs(touches[i].at.x - 360.0f) < 2.5f && std::abs(touches[i].at.y - 640.0f) < 2.5f);
    }
    EXPECT_TRUE(passedMiddle) << "the drag's middle point";
}

}  // namespace
