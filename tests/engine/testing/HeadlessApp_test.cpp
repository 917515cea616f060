// The headless test driver: whole frames, input on the right frames, node look-up, teardown.
#include "testing/HeadlessApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Node.h"
#include "core/Random.h"
#include "core/Ref.h"
#include "core/Scene.h"
#include "core/Touch.h"
#include "services/AudioEngine.h"
#include "services/UserDefault.h"

using eng::testing::HeadlessApp;

namespace {

// Drives the Director singleton through a HeadlessApp and compares what the listeners, the music
// clock and the node tree report with exact frame counts and positions. Each test builds its own
// app on a directory named after the test, then runs a scene and feeds it input. Touch callbacks
// append to the shared log, so the order of its entries is the order of dispatch. The app is local
// to the test body and is therefore gone before TearDown removes the directory.
class HeadlessAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        // Taken after the reset, so that objects held by an earlier scene do not raise the count
        // that the teardown test compares with.
        baseline = eng::Ref::liveCount();
        dir = std::string(TREVALON_BINARY_DIR) + "/test-tmp/headless-app-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted run may have left, so that old settings cannot leak into this
        // one.
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        eng::UserDefault::destroyInstance();
        std::filesystem::remove_all(dir);
    }
    // A running scene with one full-screen touch listener that logs "<phase> <frame> <x>,<y>".
    eng::Scene* sceneWithRecorder() {
        eng::Scene* s = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(s);
        auto* l = eng::EventListenerTouchOneByOne::create();
        auto record = [this](const char* phase, eng::Touch* t) {
            char buf[96];
            // The frame total is read at dispatch, which is how the log shows the frame an input
            // landed on; %g prints 100 rather than 100.000000.
            std::snprintf(buf, sizeof buf, "%s %llu %g,%g", phase,
                          eng::Director::getInstance()->getTotalFrames(), t->getLocation().x,
                          t->getLocation().y);
            log.push_back(buf);
        };
        // Copies record, because the callback outlives this function's locals.
        l->onTouchBegan = [record](eng::Touch* t, eng::Event*) {
            record("began", t);
            return true;
        };
        l->onTouchMoved = [record](eng::Touch* t, eng::Event*) { record("moved", t); };
        l->onTouchEnded = [record](eng::Touch* t, eng::Event*) { record("ended", t); };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, s);
        return s;
    }
    std::string dir;
    long baseline = 0;
    std::vector<std::string> log;
};

TEST_F(HeadlessAppTest, StepAdvancesTheNearestWholeNumberOfFrames) {
    HeadlessApp app(TREVALON_STAGED_ASSETS, dir, 1);
    // Seconds times 60, rounded: 0.0075 gives 0.45 and so no frame, 0.0095 gives 0.57 and so one.
    // Negative time runs nothing.
    const std::pair<float, unsigned long long> cases[] = {
        {0.5f, 30}, {1.0f / 60.0f, 1}, {0.0075f, 0}, {0.0095f, 1}, {0.0f, 0}, {-1.0f, 0}, {2.0f, 120}};
    for (auto [seconds, frames] : cases) {
        // One app serves all cases and its total keeps growing, so only the difference is
        // compared.
        const auto before = eng::Director::getInstance()->getTotalFrames();
        app.step(seconds);
        EXPECT_EQ(eng::Director::getInstance()->getTotalFrames() - before, frames) << seconds << " s";
    }
}

TEST_F(HeadlessAppTest, TapPressesAndReleasesOneFrameApart) {
    HeadlessApp app(TREVALON_STAGED_ASSETS, dir, 1);
    sceneWithRecorder();
    app.tap(100, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"began 0 100,200", "ended 1 100,200"}));
}

// Inputs are dated on the world's clock: on a frame boundary, or, after advanceToMusic, exactly
// at the moment the music reads, handled by the frame after it; the tap then lands on that music
// time by the rule of core/Touch.h.
TEST_F(HeadlessAppTest, InputsAreDatedOnTheWorldsClockAndCanFallBetweenFrames) {
    HeadlessApp app(TREVALON_STAGED_ASSETS, dir, 1);
    eng::Scene* s = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(s);
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    std::vector<double> dated, onMusic;
    auto* l = eng::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        dated.push_back(t->getTimestamp());
        // Music position now, less the age of the touch. For the tap at 1.01 the handling frame
        // ends at about 1.0167, the touch is about 0.0067 old, and the result is 1.01 again.
        onMusic.push_back(audio->getMusicPosition() - (events->getInputTime() - t->getTimestamp()));
        return true;
    };
    events->addEventListenerWithSceneGraphPriority(l, s);

    std::string error;
    EXPECT_FALSE(app.advanceToMusic(1.0, &error));
    EXPECT_EQ(error, "no music is playing");
    app.stepFrames(6);
    app.tap(1, 1);
    EXPECT_NEAR(dated.back(), 6.0 / 60, 1e-6) << "a plain input sits on the frame boundary";

    audio->playBackgroundMusic("cv/1.mp3", false);
    const double startedAt = app.clock();
    // Sixty whole frames bring the music to 1.0; a 61st would overshoot 1.01, so the remaining
    // 0.01 only dates the next input.
    ASSERT_TRUE(app.advanceToMusic(1.01, &error)) << error;
    EXPECT_NEAR(audio->getMusicPosition(), 1.0, 1e-6) << "the frames before the moment ran";
    app.tap(1, 1);
    EXPECT_NEAR(dated.back(), startedAt + 1.01, 1e-6);
    EXPECT_NEAR(onMusic.back(), 1.01, 1e-6);
    // The first frame carries the clock past 1.01 and delivers the press, the second separates
    // press and release. A plain tap runs just one frame.
    EXPECT_NEAR(audio->getMusicPosition(), 1.0 + 2.0 / 60, 1e-6) << "handled after the frame that holds it";

    // The music already stands at about 1.033, and frames only run forward.
    EXPECT_FALSE(app.advanceToMusic(0.5, &error));
    EXPECT_NE(error.find("past"), std::string::npos) << error;
    ASSERT_TRUE(app.advanceToMusic(2.0, &error)) << error;
    app.step(0.5f);  // a wait lands on whole frames again
    app.tap(1, 1);
    // The tap's single frame has run since the press, so the press is dated one frame before the
    // current clock.
    EXPECT_NEAR(dated.back(), app.clock() - 1.0 / 60, 1e-9);
}

TEST_F(HeadlessAppTest, DragMovesOncePerFrameAlongTheLine) {
    HeadlessApp app(TREVALON_STAGED_ASSETS, dir, 1);
    sceneWithRecorder();
    // 0.05 s is 3 frames, so each move covers a third of the way, 20 right and 20 down in y. The
    // release shares the last move's frame and position.
    app.drag(0, 100, 60, 40, 0.05f);  // 3 frames
    EXPECT_EQ(log, (std::vector<std::string>{"began 0 0,100", "moved 1 20,80", "moved 2 40,60",
                                             "moved 3 60,40", "ended 3 60,40"}));
    log.clear();
    app.drag(5, 5, 9, 9, 0.0f);  // at least one frame
    EXPECT_EQ(log, (std::vector<std::string>{"began 3 5,5", "moved 4 9,9", "ended 4 9,9"}));
}

TEST_F(HeadlessAppTest, KeysByName) {
    HeadlessApp app(TREVALON_STAGED_ASSETS, dir, 1);
    eng::Scene* s = sceneWithRecorder();
    auto* k = eng::EventListenerKeyboard::create();
    k->onKeyPressed = [this](eng::KeyCode code, eng::Event*) {
        log.push_back(code == eng::KeyCode::KEY_BACK   ? "back"
                      : code == eng::KeyCode::KEY_MENU ? "menu"
                                                       : "?");
    };
    k->onKeyReleased = [this](eng::KeyCode, eng::Event*) { log.push_back("up"); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(k, s);
    EXPECT_TRUE(app.key("back"));
    EXPECT_TRUE(app.key("menu"));
    // An unknown name is refused without an event: the log below holds nothing for it.
    EXPECT_FALSE(app.key("home"));
    EXPECT_EQ(log, (std::vector<std::string>{"back", "up", "menu", "up"}));
}

TEST_F(HeadlessAppTest, FindWalksNamesFromTheRunningScene) {
    HeadlessApp app(TREVALON_STAGED_ASSETS, dir, 1);
    EXPECT_EQ(app.find("anything"), nullptr) << "no scene yet";
    eng::Scene* s = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(s);
    eng::Node* dialog = eng::Node::create();
    s->addChild(dialog, 0, "dialog");
    eng::Node* panel = eng::Node::create();
    dialog->addChild(panel, 0, "panel");
    eng::Node* deepOk = eng::Node::create();
    // Added before the direct child of the same name, so a plain depth-first search would meet
    // this one first.
    panel->addChild(deepOk, 0, "ok");
    eng::Node* directOk = eng::Node::create();
    dialog->addChild(directOk, 0, "ok");  // a direct child wins over a deeper one added earlier

    EXPECT_EQ(app.find(""), s);
    EXPECT_EQ(app.runningScene(), s);
    EXPECT_EQ(app.find("dialog"), dialog);
    EXPECT_EQ(app.find("dialog/panel/ok"), deepOk);
    EXPECT_EQ(app.find("dialog/ok"), directOk);
    EXPECT_EQ(app.find("panel"), panel) << "a segment falls back to the descendants";
    EXPECT_EQ(app.find("dialog/missing"), nullptr);
    // A node named "ok" exists, but a segment that fails ends the search instead of being skipped.
    EXPECT_EQ(app.find("missing/ok"), nullptr);
}

TEST_F(HeadlessAppTest, SetsUpTheWorldAndLeavesNothingBehind) {
    {
        // The inner scope destroys the app before the checks that follow it.
        HeadlessApp app(TREVALON_STAGED_ASSETS, dir, 77);
        eng::Director* d = eng::Director::getInstance();
        EXPECT_EQ(d->getFrameSize(), eng::Size(720, 1280));
        EXPECT_EQ(d->getVisibleSize(), eng::Size(720, 1280));
        EXPECT_FLOAT_EQ(d->getAnimationInterval(), 1.0f / 60.0f);
        // The first draw must equal the first draw after seeding with 77, which shows that the
        // constructor seeded the shared generator with its last argument and left it undrawn.
        const int first = eng::Random::shared().intIn(0, 1 << 30);
        eng::Random::shared().seed(77);
        EXPECT_EQ(eng::Random::shared().intIn(0, 1 << 30), first);

        eng::UserDefault::getInstance()->setIntegerForKey("probe", 3);
        // rfind from position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(eng::UserDefault::getInstance()->getFilePath().rfind(dir, 0), 0u)
            << "the settings store lives in the writable directory";

        eng::Scene* s = sceneWithRecorder();
        for (int i = 0; i < 10; ++i) s->addChild(eng::Node::create());
        app.press(1, 1);  // left down on purpose
        eng::AudioEngine::getInstance()->playBackgroundMusic("cv/1.mp3", true);
        app.step(0.1f);
        // Asserted because the silence checked in the next world would prove nothing if the music
        // had never started.
        ASSERT_TRUE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    }
    EXPECT_EQ(eng::Ref::liveCount(), baseline);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), nullptr);
    HeadlessApp next(TREVALON_STAGED_ASSETS, dir, 77);
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying()) << "music of the last world plays on";
    EXPECT_EQ(eng::AudioEngine::getInstance()->getMusicPosition(), 0.0);
}

}  // namespace
