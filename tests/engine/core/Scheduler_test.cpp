// Scheduler semantics the game leans on: when interval callbacks fire, how often, and what
// happens when callbacks change the schedule while it runs.
#include "core/Scheduler.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/Director.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "support/RefLeakCheck.h"

using namespace eng;

namespace {

// Gives each test a node that is already on the running scene, since a node's timers fire only
// while it is on stage. The callbacks capture locals of the test by reference and run inside the
// steps the test makes.
class SchedulerTest : public trevalon::testsupport::RefLeakTest {
  protected:
    void SetUp() override {
        RefLeakTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // Frames (1-based) on which fn-count changes over `frames` frames.
    std::vector<int> firingFrames(int frames, const int& counter) {
        std::vector<int> out;
        // The counter is a reference, so calls made while stepping show up here. Starting from its
        // present value leaves out calls made earlier.
        int last = counter;
        for (int f = 1; f <= frames; ++f) {
            stepFrames(1);
            // Two calls within one frame add that frame number twice, so a double call shows as a
            // duplicate instead of getting lost.
            for (; last < counter; ++last) out.push_back(f);
        }
        return out;
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(SchedulerTest, IntervalRepeatAndDelayTable) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {0.5f, kRepeatForever, 0.0f, {30, 60, 90}},  // first call one interval after scheduling
        {0.5f, 1, 0.0f, {30, 60}},                   // repeat = extra calls
        {0.5f, 0, 0.0f, {30}},
        {0.5f, 2, 0.25f, {15, 45, 75}},  // a delay moves the first call
        {0.0f, 2, 0.0f, {1, 2, 3}},      // interval 0: every frame
        {0.0f, 0, 1.0f, {60}},           // once, after a delay
        {1.0f / 60.0f, 3, 0.0f, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        int calls = 0;
        node->schedule([&](float) { ++calls; }, c.interval, c.repeat, c.delay, "k");
        // A step is 1/60 s, so 0.5 s is 30 frames. With a delay of 0.25 s the first call comes at
        // frame 15 and the next two at 45 and 75. Running on to frame 100 also shows that limited
        // timers make no extra call.
        EXPECT_EQ(firingFrames(100, calls), c.frames)
            << "interval " << c.interval << " repeat " << c.repeat << " delay " << c.delay;
        // The endless case would otherwise keep a callback that refers to the calls variable of
        // this pass, which ends here.
        node->unschedule("k");
    }
}

TEST_F(SchedulerTest, OnceRunsOnceAndThenIsNoLongerScheduled) {
    int calls = 0;
    node->scheduleOnce([&](float) { ++calls; }, 0.2f, "once");
    EXPECT_TRUE(node->isScheduled("once"));
    // 0.2 s is 12 frames: nothing may run in the first 11, and the 12th makes the call.
    stepFrames(11);
    EXPECT_EQ(calls, 0);
    stepFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    stepFrames(60);
    EXPECT_EQ(calls, 1);
}

// A node whose per-frame update schedules a one-second timer on its third frame.
class SchedulesFromUpdate : public Node {
  public:
    int updates = 0;
    int calls = 0;
    void update(float) override {
        if (++updates != 3) return;
        scheduleOnce([this](float) { ++calls; }, 1.0f, "later");
        // Stops the per-frame update from inside itself, so updates stays at 3 while the timer
        // runs on.
        unscheduleUpdate();
    }
};

TEST_F(SchedulerTest, ATimerScheduledFromAnUpdateStartsCountingWithTheNextFrame) {
    auto* n = new SchedulesFromUpdate();
    n->autorelease();
    scene->addChild(n);
    n->scheduleUpdate();
    const std::vector<int> fired = firingFrames(120, n->calls);
    ASSERT_EQ(n->updates, 3);
    // The timer is set during frame 3 and counts from frame 4, so its 60th frame is 63. Counting
    // frame 3 as well would give 62.
    EXPECT_EQ(fired, std::vector<int>{3 + 60});
}

TEST_F(SchedulerTest, ALargeFrameCatchesUpMissedCalls) {
    int calls = 0;
    node->schedule(
        [&](float dt) {
            // Each catch-up call gets the interval as its time, not the 0.35 s of the whole frame.
            EXPECT_FLOAT_EQ(dt, 0.1f);
            ++calls;
        },
        0.1f, "k");
    Director::getInstance()->step(0.35f);
    // 0.35 s holds three whole intervals of 0.1 s; the remaining 0.05 s is not enough for a fourth
    // call.
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInOrderOfScheduling) {
    std::vector<std::string> order;
    auto* s = Director::getInstance()->getScheduler();
    // Only the addresses matter: they serve as four distinct targets, and the values are not read.
    int a, b, c, d;
    s->scheduleUpdate(&a, 5, false, [&](float) { order.push_back("a5"); });
    s->scheduleUpdate(&b, -1, false, [&](float) { order.push_back("b-1"); });
    s->scheduleUpdate(&c, 5, false, [&](float) { order.push_back("c5"); });
    s->scheduleUpdate(&d, 0, false, [&](float) { order.push_back("d0"); });
    stepFrames(1);
    // Lower numbers run first. a and c share priority 5, so the one scheduled first goes first,
    // even though b and d were added in between.
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "d0", "a5", "c5"}));
    // The targets and the captured list are locals, so the scheduler has to forget them before the
    // test returns.
    for (void* t : {(void*)&a, (void*)&b, (void*)&c, (void*)&d}) s->unscheduleAllForTarget(t);
}

TEST_F(SchedulerTest, CallbacksMayChangeTheScheduleWhileItRuns) {
    // Every frame: a removes itself on its 2nd call, b removes c before c's turn, and d
    // schedules e, which must first run on the next frame.
    Node* n2 = Node::create();
    scene->addChild(n2);
    std::vector<std::string> log;
    int aCalls = 0;
    node->schedule(
        [&](float) {
            log.push_back("a");
            if (++aCalls == 2) node->unschedule("a");
        },
        "a");
    node->schedule(
        [&](float) {
            log.push_back("b");
            // From the second frame on "c" is already gone, so this also covers removing a key
            // that is not scheduled.
            n2->unschedule("c");
        },
        "b");
    n2->schedule([&](float) { log.push_back("c"); }, "c");
    n2->schedule(
        [&](float) {
            log.push_back("d");
            if (!n2->isScheduled("e")) n2->schedule([&](float) { log.push_back("e"); }, "e");
        },
        "d");
    stepFrames(3);
    // Frame 1 gives a, b, d: c is removed before its turn and e has to wait. Frame 2 gives a, b,
    // d, e, and a removes itself there. Frame 3 gives b, d, e.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d", "a", "b", "d", "e", "b", "d", "e"}));
}

TEST_F(SchedulerTest, ReschedulingTheSameKeyFromItsOwnCallbackReplacesIt) {
    int calls = 0;
    // A named std::function lets the callback schedule itself again, which a lambda held in an
    // auto variable could not do by naming itself.
    std::function<void(float)> again = [&](float) {
        ++calls;
        node->scheduleOnce(again, 0.1f, "chain");
    };
    node->scheduleOnce(again, 0.1f, "chain");
    stepFrames(60);
    // 0.1 s is 6 frames and each call starts a full new wait, so 60 frames give 10 calls. The
    // tenth has already set up the next one, which is why the key is still scheduled below.
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(node->isScheduled("chain"));
}

TEST_F(SchedulerTest, NodeOffStageDoesNotRunAndRemovalStopsForGood) {
    int calls = 0;
    // Our own reference keeps the node alive while it is out of the scene.
    node->retain();
    node->schedule([&](float) { ++calls; }, "k");
    node->removeFromParentAndCleanup(false);  // paused, kept
    stepFrames(5);
    EXPECT_EQ(calls, 0);
    scene->addChild(node);
    stepFrames(5);
    EXPECT_EQ(calls, 5);
    // Cleanup drops the timers for good, so adding the node again does not bring "k" back and
    // calls stays at 5.
    node->removeFromParent();  // with cleanup
    scene->addChild(node);
    stepFrames(5);
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(node->isScheduled("k"));
    node->release();

    // Scheduled before it ever enters the stage: starts when it enters.
    Node* fresh = Node::create();
    fresh->retain();  // the steps below drain the pool
    int freshCalls = 0;
    fresh->schedule([&](float) { ++freshCalls; }, "k");
    stepFrames(3);
    EXPECT_EQ(freshCalls, 0);
    scene->addChild(fresh);
    stepFrames(3);
    EXPECT_EQ(freshCalls, 3);
    fresh->release();
}

TEST_F(SchedulerTest, PauseResumeAndTimeScale) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0.5f, "k");
    node->pause();
    stepFrames(60);
    EXPECT_EQ(calls, 0);
    node->resume();
    Director::getInstance()->getScheduler()->setTimeScale(0.5f);
    // At half speed 0.5 s takes 60 frames, so frame 59 is still too early. Had the 60 paused
    // frames counted, the call would have come right after the resume.
    stepFrames(59);
    EXPECT_EQ(calls, 0);
    stepFrames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunOnTheNextStep) {
    auto* s = Director::getInstance()->getScheduler();
    std::atomic<int> queued{0};
    // A plain int is enough: the workers only queue functions, and the thread that steps runs
    // them.
    int ran = 0;
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            for (int j = 0; j < 25; ++j) {
                s->performFunctionInMainThread([&] { ++ran; });
                ++queued;
            }
        });
    // Once all workers have joined, 4 x 25 = 100 functions are waiting, and a single step has to
    // run them all.
    for (auto& w : workers) w.join();
    EXPECT_EQ(ran, 0);
    stepFrames(1);
    EXPECT_EQ(ran, 100);
    // One queued from inside such a function waits for the following step.
    s->performFunctionInMainThread([&] { s->performFunctionInMainThread([&] { ran = -1; }); });
    stepFrames(1);
    EXPECT_EQ(ran, 100);
    stepFrames(1);
    EXPECT_EQ(ran, -1);
}

TEST_F(SchedulerTest, UpdateCallsTheVirtualUpdate) {
    struct Counter : Node {
        int updates = 0;
        float total = 0;
        void update(float dt) override {
            ++updates;
            total += dt;
        }
    };
    auto* c = new Counter();
    // The pool gives up its reference during the steps, so from then on the scene keeps the node
    // alive.
    c->autorelease();
    scene->addChild(c);
    c->scheduleUpdate();
    stepFrames(30);
    EXPECT_EQ(c->updates, 30);
    // 30 steps of 1/60 s add up to 0.5 s; the tolerance covers the rounding of the float sum.
    EXPECT_NEAR(c->total, 0.5f, 1e-4f);
    c->unscheduleUpdate();
    stepFrames(5);
    EXPECT_EQ(c->updates, 30);
}

}  // namespace
