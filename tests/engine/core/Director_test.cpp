// Frame stepping, scene replacement, object lifetime and screen adaptation.
#include "core/Director.h"

#include <string>
#include <vector>

#include "core/ActionManager.h"
#include "core/Actions.h"
#include "core/AutoreleasePool.h"
#include "core/Bool.h"
#include "core/EventDispatcher.h"
#include "core/Integer.h"
#include "core/Layer.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "support/RefLeakCheck.h"

using namespace eng;

namespace {

using DirectorTest = trevalon::testsupport::RefLeakTest;

// A scene that appends "enter <name>" and "exit <name>" to a list owned by the test. It keeps only
// a raw pointer to that list, so the list has to outlive every callback of the scene.
class LoggingScene : public Scene {
  public:
    // The pool takes over the reference from new, so a scene the director does not keep is gone
    // once the pool drains. log_ is set before the scene is handed out because both callbacks use
    // it without a null check.
    static LoggingScene* create(std::vector<std::string>* log, const std::string& name) {
        auto* s = new LoggingScene();
        s->log_ = log;
        s->name_ = name;
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back("enter " + name_);
    }
    // Mirrors onEnter: the line is logged before the base class tears the scene down, while
    // entering logs after the base class has set it up.
    void onExit() override {
        log_->push_back("exit " + name_);
        Scene::onExit();
    }

  private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

TEST_F(DirectorTest, ReplaceSceneTakesEffectAtTheNextFrameBoundary) {
    Director* d = Director::getInstance();
    std::vector<std::string> log;
    // With no scene running yet, the first one is entered inside this call; no step is needed
    // before the log is checked.
    d->runWithScene(LoggingScene::create(&log, "one"));
    EXPECT_EQ(log, (std::vector<std::string>{"enter one"}));

    // Asked between frames: switched at the start of the next step, before its updates.
    Scene* two = LoggingScene::create(&log, "two");
    d->replaceScene(two);
    EXPECT_NE(d->getRunningScene(), two);
    bool updateSawTwo = false;
    // The timer is placed on a scene that is not running yet. It can fire in the very next step
    // only if the switch happens before that step's updates, which is what the flag records.
    two->schedule([&](float) { updateSawTwo = d->getRunningScene() == two; }, "check");
    stepFrames(1);
    EXPECT_EQ(d->getRunningScene(), two);
    EXPECT_TRUE(updateSawTwo);

    // Asked during a frame: switched at the end of that frame; the last request wins.
    Scene* four = LoggingScene::create(&log, "four");
    // A zero delay makes this run in the update phase of the next step, so both requests arrive in
    // mid-frame. "three" is overtaken by "four" before it is ever entered and so leaves no line in
    // the log.
    two->scheduleOnce(
        [&](float) {
            d->replaceScene(LoggingScene::create(&log, "three"));
            d->replaceScene(four);
        },
        0.0f, "swap");
    stepFrames(1);
    EXPECT_EQ(d->getRunningScene(), four);
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter one", "exit one", "enter two", "exit two", "enter four"}));
    d->reset();  // the scene logs on exit: tear down while the log still exists
}

TEST_F(DirectorTest, NothingStaysAliveAfterTheSceneIsReplacedAndThePoolDrained) {
    Director* d = Director::getInstance();
    // The baseline is taken before the first scene exists, so the final count may exceed it by the
    // replacement scene alone.
    const long before = Ref::liveCount();
    Scene* first = Scene::create();
    d->runWithScene(first);
    // Each layer gets an action, a timer, a touch listener and a user object, so every subsystem
    // that could hold on to a node or be left with an entry for it is involved.
    for (int i = 0; i < 20; ++i) {
        Layer* l = Layer::create();
        first->addChild(l);
        l->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
        l->schedule([](float) {}, 0.1f, "tick");
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [](Touch*, Event*) { return true; };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, l);
        l->setUserObject(Integer::create(i));
    }
    Bool::create(true);  // left to the pool
    // These frames drain the pool, after which the layers live only through the scene and what is
    // attached to them.
    stepFrames(5);
    d->replaceScene(Scene::create());
    stepFrames(1);
    EXPECT_EQ(Ref::liveCount(), before + 1) << "only the new scene";
    EXPECT_EQ(d->getActionManager()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(d->getEventDispatcher()->getListenerCount(), 0u);
}

TEST_F(DirectorTest, AutoreleasedObjectsLiveUntilTheEndOfTheFrame) {
    const long before = Ref::liveCount();
    Integer* i = Integer::create(5);
    EXPECT_EQ(i->getValue(), 5);
    EXPECT_TRUE(AutoreleasePool::contains(i));
    // Now there are two owners, the pool and the test. The drain at the end of the step drops the
    // pool's share and leaves a count of 1; without this call the object would be freed there and
    // the next check would read a dead object.
    i->retain();
    stepFrames(1);
    EXPECT_EQ(i->getReferenceCount(), 1u);
    EXPECT_EQ(Ref::liveCount(), before + 1);
    i->release();
    EXPECT_EQ(Ref::liveCount(), before);
}

// The expected scale is the smaller of width/720 and height/1280, and the space left over is split
// evenly. For 1080x1280 that is min(1.5, 1) = 1, leaving 360 pixels, so the viewport starts at x
// 180. Design points have y up: in the 720x1440 frame pixel y 80 is the top edge of the viewport
// and becomes 1280.
TEST_F(DirectorTest, ShowAllLetterboxesAndConvertsFramePixelsTable) {
    struct Case {
        Size frame;
        float scale;
        Rect viewport;
        Vec2 pixel, design;  // pixel: top-left origin, y down
    };
    const Case cases[] = {
        {{720, 1280}, 1.0f, {0, 0, 720, 1280}, {0, 0}, {0, 1280}},
        {{360, 640}, 0.5f, {0, 0, 360, 640}, {180, 320}, {360, 640}},
        {{1080, 1280}, 1.0f, {180, 0, 720, 1280}, {180, 1280}, {0, 0}},   // bars left and right
        {{720, 1440}, 1.0f, {0, 80, 720, 1280}, {720, 80}, {720, 1280}},  // bars top and bottom
        {{1440, 2560}, 2.0f, {0, 0, 1440, 2560}, {720, 1280}, {360, 640}},
    };
    Director* d = Director::getInstance();
    d->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
    for (const Case& c : cases) {
        // The design size is set once and only the frame changes, so scale and viewport must
        // follow from this call alone.
        d->setFrameSize(c.frame.width, c.frame.height);
        EXPECT_FLOAT_EQ(d->getDesignScale(), c.scale);
        EXPECT_EQ(d->getViewport(), c.viewport) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(d->convertFrameToDesign(c.pixel), c.design) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(d->getVisibleSize(), Size(720, 1280));
    }
}

// The hook must see 0.25 and not 0.75, although the scheduler runs three times as fast. The step
// lengths are exact binary fractions, so the floats can be compared for equality.
TEST_F(DirectorTest, StepHooksGetUnscaledTimeAndMayRemoveThemselves) {
    Director* d = Director::getInstance();
    d->getScheduler()->setTimeScale(3.0f);
    std::vector<float> seen;
    d->addStepHook("clock", [&](float dt) {
        seen.push_back(dt);
        // The hook is removed while it is being called; the third step, of 1.0, must not reach it.
        if (seen.size() == 2) d->removeStepHook("clock");
    });
    d->step(0.25f);
    d->step(0.5f);
    d->step(1.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f}));
    // Steps are counted whether or not a hook is left, and the count has to start from zero in
    // this test.
    EXPECT_EQ(d->getTotalFrames(), 3u);
}

}  // namespace
