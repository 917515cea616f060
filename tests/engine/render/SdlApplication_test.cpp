// The window frame loop on SDL's dummy video driver: frames stepped and drawn, mouse and keys
// turned into touches and keys, background and foreground reported once each.
#include "backend/sdl/video/SdlApplication.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderTestWorld.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerKeyboard.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/LayerColor.h"
#include "core/Scene.h"
#include "core/Touch.h"
#include "render/Label.h"
#include "render/Sprite.h"

using namespace eng;

namespace {

// Drives the real window loop with synthetic SDL events and checks what reaches the engine. The
// fixture's static helpers build an event and put it on SDL's queue; a Director step hook calls
// them on chosen frames, so input arrives while runSdlApplication is running. Listeners registered
// in the launch callback write what they receive into locals of the test body, which are checked
// once the loop has returned. The Director is shared between tests, so each hook is removed by
// name before its test ends.
class SdlApplicationTest : public rendertest::RenderWorld {
protected:
    // The type is set before fill runs, so a filler can branch on it, as mouse() does. The
    // timestamp is left alone because SDL_PushEvent stamps the event itself, which the event time
    // test relies on.
    static void push(Uint32 type, std::function<void(SDL_Event&)> fill) {
        SDL_Event e{};
        e.type = type;
        fill(e);
        SDL_PushEvent(&e);
    }
    static void windowEvent(Uint8 what) {
        push(SDL_WINDOWEVENT, [what](SDL_Event& e) {
            e.window.event = what;
            e.window.windowID = 1;
        });
    }
    static void key(SDL_Keycode k, bool down) {
        push(down ? SDL_KEYDOWN : SDL_KEYUP, [k](SDL_Event& e) { e.key.keysym.sym = k; });
    }
    // Every motion event claims the left button is held, even one sent after the release. The move
    // on frame 5 therefore checks that a motion with no press before it gives no touch, whatever
    // its button mask says.
    static void mouse(Uint32 type, int x, int y) {
        push(type, [x, y](SDL_Event& e) {
            if (e.type == SDL_MOUSEMOTION) {
                e.motion.x = x;
                e.motion.y = y;
                e.motion.state = SDL_BUTTON_LMASK;
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = x;
                e.button.y = y;
            }
        });
    }
};

TEST_F(SdlApplicationTest, InputAndLifecycleReachTheEngine) {
    std::vector<std::string> seen;
    int backgrounds = 0, foregrounds = 0, frames = 0;
    SdlAppConfig config;
    config.title = "loop test";
    config.width = 360;  // half the design canvas: design points are twice the window's
    config.height = 640;
    // Only a backstop: the hook ends the loop on frame 12, so a count of 12 shows that end()
    // stopped it and not this limit.
    config.maxFrames = 40;
    config.onBackground = [&] { ++backgrounds; };
    config.onForeground = [&] { ++foregrounds; };

    const int code = runSdlApplication(config, [&] {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(10, 20, 30, 255)));
        Director::getInstance()->runWithScene(scene);
        auto* touches = EventListenerTouchOneByOne::create();
        auto note = [&](const char* what, Touch* t) {
            seen.push_back(std::string(what) + " " + std::to_string(int(t->getLocation().x)) + "," +
                           std::to_string(int(t->getLocation().y)));
        };
        // note is captured by copy because it is a local of the launch callback, which has
        // returned by the time a touch arrives. seen belongs to the test body and outlives the
        // loop, so a reference to it is enough.
        touches->onTouchBegan = [&, note](Touch* t, Event*) {
            note("began", t);
            return true;
        };
        touches->onTouchMoved = [&, note](Touch* t, Event*) { note("moved", t); };
        touches->onTouchEnded = [&, note](Touch* t, Event*) { note("ended", t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touches, 1);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [&](KeyCode k, Event*) { seen.push_back("press " + std::to_string(int(k))); };
        keys->onKeyReleased = [&](KeyCode k, Event*) { seen.push_back("release " + std::to_string(int(k))); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 2);
        // Feed input a frame at a time, as a person would.
        Director::getInstance()->addStepHook("test.input", [&](float) {
            // The count goes up before the switch, so the first step is frame 1 and sends nothing.
            // Events pushed here wait in SDL's queue until the loop next reads it.
            switch (++frames) {
                case 2: mouse(SDL_MOUSEBUTTONDOWN, 90, 160); break;
                case 3: mouse(SDL_MOUSEMOTION, 100, 170); break;
                case 4: mouse(SDL_MOUSEBUTTONUP, 100, 170); break;
                case 5: mouse(SDL_MOUSEMOTION, 5, 5); break;  // no button held: not a touch
                case 6: key(SDLK_ESCAPE, true), key(SDLK_ESCAPE, false); break;
                case 7: key(SDLK_F1, true); break;
                // Two events that both mean the window is out of sight; together they must count
                // as one background. The pair on the next frame does the same for the foreground.
                case 8: windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_HIDDEN); break;
                case 9: windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_SHOWN); break;
                case 12: Director::getInstance()->end(); break;
                default: break;
            }
        });
        return true;
    });
    // The hook holds references to this test's locals, so it must be gone before they are.
    Director::getInstance()->removeStepHook("test.input");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(frames, 12) << "end() stops the loop";
    EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(360, 640));
    // Window points are doubled and y is turned to point up on the 1280 high canvas: the press at
    // (90, 160) becomes (180, 1280 - 320) = (180, 960), and the move to (100, 170) becomes (200,
    // 940). F1 is pressed but never released, so the list ends with a press.
    const std::vector<std::string> expected = {
        "began 180,960", "moved 200,940", "ended 200,940", "press 1", "release 1", "press 2"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(foregrounds, 1);
}


// A press that waits in SDL's queue is dated when SDL saw it, on the clock the dispatcher reads:
// when it is handled, its age is at least the time it waited, and the clock is SDL's ticks.
TEST_F(SdlApplicationTest, TouchesCarrySdlsEventTimeNotTheFrameThatHandlesThem) {
    constexpr Uint32 kQueuedMs = 40;
    // Negative until the press is handled, so a press that never arrives fails the first check on
    // age instead of passing as a very fresh one.
    double age = -1.0, timestamp = -1.0;
    Uint64 pushedAt = 0;
    int frames = 0;
    SdlAppConfig config;
    config.width = 360;
    config.height = 640;
    config.maxFrames = 20;
    const int code = runSdlApplication(config, [&] {
        Director::getInstance()->runWithScene(Scene::create());
        EventDispatcher* events = Director::getInstance()->getEventDispatcher();
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [&, events](Touch* t, Event*) {
            timestamp = t->getTimestamp();
            // Both times are in seconds on the same clock, and the difference is taken inside the
            // handler, so it measures the wait up to the moment of handling.
            age = events->getInputTime() - t->getTimestamp();
            return true;
        };
        events->addEventListenerWithFixedPriority(touches, 1);
        Director::getInstance()->addStepHook("test.input", [&](float) {
            if (++frames == 2) {
                // Read right before the push, so that it matches the stamp SDL gives the event to
                // within a tick.
                pushedAt = SDL_GetTicks64();
                mouse(SDL_MOUSEBUTTONDOWN, 90, 160);
                SDL_Delay(kQueuedMs);  // the frame runs long: the press waits in the queue
            }
            if (frames == 5) Director::getInstance()->end();
        });
        return true;
    });
    Director::getInstance()->removeStepHook("test.input");
    EXPECT_EQ(code, 0);
    ASSERT_GE(age, 0.0) << "the press arrived";
    // Ticks are whole milliseconds, so a wait of 40 ms can read as 39; the bound is 0.039 s.
    EXPECT_GE(age, (kQueuedMs - 1) / 1000.0) << "dated when it was queued, not when it was handled";
    // The tolerance of 1.5 ms lets the clock move on by one tick between reading pushedAt and the
    // push.
    EXPECT_NEAR(timestamp, static_cast<double>(pushedAt) / 1000.0, 0.0015) << "on SDL's ticks";
}
TEST_F(SdlApplicationTest, FailedLaunchEndsAtOnce) {
    SdlAppConfig config;
    config.width = 100;
    config.height = 100;
    config.maxFrames = 5;
    int frames = 0;
    // Added before the run, so that even a single step taken after the failed launch would be
    // counted.
    Director::getInstance()->addStepHook("test.count", [&](float) { ++frames; });
    EXPECT_EQ(runSdlApplication(config, [] { return false; }), 1);
    Director::getInstance()->removeStepHook("test.count");
    EXPECT_EQ(frames, 0);
}

// A small scene in a real window for people to look at (run by hand under a display, e.g.
// SDL_VIDEODRIVER=x11 TREVALON_DEMO_FRAMES=600 test_engine_render
// --gtest_also_run_disabled_tests --gtest_filter='*Demo*').
TEST_F(SdlApplicationTest, DISABLED_DemoSceneInAWindow) {
    const char* env = std::getenv("TREVALON_DEMO_FRAMES");
    SdlAppConfig config;
    config.title = "Trevalon drawing demo";
    config.width = 450;
    config.height = 800;
    config.maxFrames = env ? std::atoi(env) : 120;
    config.softwareRenderer = true;
    // The callback needs this for the fixture's png(), which makes the sprite's picture.
    EXPECT_EQ(runSdlApplication(config, [this] {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(25, 35, 90, 255)), -2);
        scene->addChild(LayerColor::create(Color4B(200, 60, 60, 255), 720, 300), -1);
        LayerColor* band = LayerColor::create(Color4B(60, 180, 90, 200), 500, 160);
        band->setPosition(110, 900);
        scene->addChild(band);
        Sprite* s = Sprite::create(png("demo/star.png", 120, 120, [](int x, int y) {
            const int dx = x - 60, dy = y - 60;
            // A disc of radius 55 around (60, 60) with a clear surround: at x = 60, row 6 is
            // inside (54 * 54 = 2916 < 3025) and row 5 is not (55 * 55 = 3025).
            return dx * dx + dy * dy < 55 * 55 ? Color4B(255, 210, 60, 255) : Color4B(0, 0, 0, 0);
        }));
        s->setPosition(360, 640);
        s->setRotation(20);
        scene->addChild(s);
        Label* l = Label::createWithTTF("Trevalon", "", 64);
        l->setPosition(360, 450);
        scene->addChild(l);
        Director::getInstance()->runWithScene(scene);
        return true;
    }), 0);
}

}  // namespace
