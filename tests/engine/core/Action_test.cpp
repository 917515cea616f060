// Action timing and end states, driven frame by frame like the game loop.
#include <functional>
#include <string>
#include <vector>

#include "core/Actions.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "support/RefLeakCheck.h"

using namespace eng;

namespace {

// Gives each test a running scene with one plain node in it. Both members are raw pointers that
// hold no reference, so a test that removes the node from the scene should not go on using it.
class ActionTest : public trevalon::testsupport::RefLeakTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, before this fixture creates its scene and node.
        RefLeakTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// At 60 frames a second the move takes 12 frames and the delay 30, which puts the call on frame
// 42.
TEST_F(ActionTest, SequenceCallsOnTheFrameItsTimeIsReached) {
    // 0.2 s move + 0.5 s delay: the call belongs to frame 42 (0.7 s), not 41 or 43.
    int calledOnFrame = 0;
    // Declared outside the loop because the callback captures it by reference and reads the number
    // of the frame being stepped.
    int frame = 0;
    node->runAction(Sequence::create({MoveBy::create(0.2f, Vec2(100, 0)), DelayTime::create(0.5f),
                                      CallFunc::create([&] { calledOnFrame = frame; })}));
    for (frame = 1; frame <= 60; ++frame) stepFrames(1);
    EXPECT_EQ(calledOnFrame, 42);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    // A finished sequence is taken off its node without being stopped by hand.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, FrameBoundariesOfChainedTimedActionsTable) {
    struct Case {
        std::vector<float> delays;  // each followed by a call
        std::vector<int> frames;    // frame on which each call must happen
    };
    // Frames are running totals of the delays. In the third row 1/60 s ends on frame 1, the zero
    // delay adds nothing, so its call shares that frame, and 0.25 s adds 15 frames to give 16.
    const Case cases[] = {
        {{0.5f}, {30}},
        {{0.1f, 0.1f, 0.1f}, {6, 12, 18}},
        {{1.0f / 60.0f, 0.0f, 0.25f}, {1, 1, 16}},
        {{0.0f}, {1}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        int frame = 0;
        std::vector<FiniteTimeAction*> steps;
        for (float d : c.delays) {
            steps.push_back(DelayTime::create(d));
            steps.push_back(CallFunc::create([&] { got.push_back(frame); }));
        }
        node->runAction(Sequence::create(steps));
        // The callbacks refer to got and frame, which die with this pass of the loop, so the
        // sequence has to finish within it; 90 frames is well past the longest row, which ends on
        // frame 30.
        for (frame = 1; frame <= 90; ++frame) stepFrames(1);
        EXPECT_EQ(got, c.frames) << "first delay " << c.delays[0];
    }
}

// One round is 6 frames, so 600 frames hold exactly 100 rounds. Losing even one frame per round
// would leave only 85 calls.
TEST_F(ActionTest, RepeatForeverKeepsItsPeriodWithoutDrift) {
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })})));
    stepFrames(600);  // 10 s
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverStartsEachRoundOnTheFrameThePreviousOneEnds) {
    // A call at the start of a 1 s round, in frames that divide the round exactly (0.25 s) and in
    // frames that do not (1/60 s, whose float sum overshoots): either way round n's call comes on
    // the frame that completes round n - 1.
    struct Case {
        float frameSeconds;
        int frames;
        std::vector<int> calls;
    };
    // Four frames of 0.25 s make a round, so calls after the first come on frames 4 and 8; with
    // 1/60 s they come on 60 and 120. Both runs go a few frames on, to catch an extra call.
    const Case cases[] = {
        {0.25f, 9, {1, 4, 8}},
        {1.0f / 60.0f, 125, {1, 60, 120}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        int frame = 0;
        node->runAction(RepeatForever::create(
            Sequence::create({CallFunc::create([&] { got.push_back(frame); }), DelayTime::create(1.0f)})));
        // Steps the director directly, because the frame length varies from case to case.
        for (frame = 1; frame <= c.frames; ++frame) Director::getInstance()->step(c.frameSeconds);
        EXPECT_EQ(got, c.calls) << "frames of " << c.frameSeconds << " s";
        // The action would repeat without end, and its callback refers to locals of this pass, so
        // it must be gone before the next case.
        node->stopAllActions();
    }
}

TEST_F(ActionTest, RepeatForeverMoveCarriesOverTime) {
    node->runAction(RepeatForever::create(MoveBy::create(0.5f, Vec2(10, 0))));
    // Six full rounds give 60 and half a round gives 5 more. Each round moves on from where the
    // last one ended, so the distances add up to 65.
    stepFrames(60 * 3 + 15);  // 3.25 s = 6.5 rounds
    EXPECT_NEAR(node->getPositionX(), 65.0f, 0.01f);
}

TEST_F(ActionTest, RepeatRunsItsActionThatManyTimes) {
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create({MoveBy::create(0.25f, Vec2(0, 4)), CallFunc::create([&] { ++calls; })}), 3));
    // A round lasts 15 frames: after 14 the call is still to come, and the next frame brings it.
    stepFrames(14);
    EXPECT_EQ(calls, 0);
    stepFrames(1);
    EXPECT_EQ(calls, 1);
    // These 60 frames have room for four more rounds, so a count of 3 shows that the limit holds;
    // three moves of 4 make the final 12.
    stepFrames(60);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(node->getPositionY(), 12.0f);
}

TEST_F(ActionTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    bool done = false;
    node->runAction(
        Sequence::create({Spawn::create({MoveTo::create(0.5f, Vec2(50, 50)), ScaleTo::create(1.0f, 2.0f),
                                         RotateBy::create(0.25f, 90)}),
                          CallFunc::create([&] { done = true; })}));
    // At 0.5 s the move has just ended, the scale is half way from 1 to 2, and the rotation, over
    // since frame 15, keeps its 90 degrees. The call has to wait for the scale, the longest of the
    // three.
    stepFrames(30);
    EXPECT_EQ(node->getPosition(), Vec2(50, 50));
    EXPECT_NEAR(node->getScale(), 1.5f, 0.01f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.0f);
    EXPECT_FALSE(done);
    stepFrames(30);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_TRUE(done);
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility) {
    // 1 s, 2 blinks: hidden in the first half of each 0.5 s slice, shown in the second.
    node->runAction(Blink::create(1.0f, 2));
    // Visibility changes around frames 15, 30 and 45. The checks at 0.1, 0.35, 0.6 and 0.85 s stay
    // clear of those edges, so rounding cannot decide them.
    const std::pair<int, bool> checks[] = {{6, false}, {21, true}, {36, false}, {51, true}};
    int at = 0;
    for (auto [frame, visible] : checks) {
        stepFrames(frame - at);
        at = frame;
        EXPECT_EQ(node->isVisible(), visible) << "frame " << frame;
    }
    stepFrames(60 - at);
    EXPECT_TRUE(node->isVisible());

    // Stopped half way while hidden: the original visibility comes back.
    node->runAction(Blink::create(1.0f, 1));
    // With one blink the hidden half lasts 0.5 s, so the node is still hidden at frame 6.
    stepFrames(6);
    EXPECT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, EasingsStartAndEndExactly) {
    using Make = std::function<ActionInterval*(ActionInterval*)>;
    const std::pair<const char*, Make> easings[] = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); }},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2.5f); }},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 3.0f); }},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
    };
    for (const auto& [name, make] : easings) {
        ActionInterval* inner = MoveTo::create(0.5f, Vec2(200, 0));
        ActionInterval* eased = make(inner);
        ASSERT_NE(eased, nullptr) << name;
        ASSERT_FLOAT_EQ(eased->getDuration(), 0.5f) << name;
        // The previous easing left the node at 200, so each case starts again from 0.
        node->setPosition(0, 0);
        node->runAction(eased);
        EXPECT_EQ(node->getPositionX(), 0.0f) << name;
        stepFrames(30);
        // Compared exactly, not within a tolerance: a curve that only comes close to its end would
        // leave the node slightly off its target.
        EXPECT_EQ(node->getPositionX(), 200.0f) << name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << name;
    }
}

TEST_F(ActionTest, EaseBackOutOvershootsBeforeSettling) {
    node->runAction(EaseBackOut::create(MoveTo::create(1.0f, Vec2(100, 0))));
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        stepFrames(1);
        // The peak is tracked on each frame because the final position alone cannot show that the
        // node went past 100.
        peak = std::max(peak, node->getPositionX());
    }
    EXPECT_GT(peak, 105.0f);
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

TEST_F(ActionTest, IntervalActionsReachTheirEndValues) {
    node->setPosition(10, 10);
    node->setRotation(350);
    node->runAction(Spawn::create({JumpBy::create(1.0f, Vec2(30, -10), 40, 2), RotateTo::create(1.0f, 10),
                                   FadeTo::create(1.0f, 128), TintTo::create(1.0f, 10, 20, 30),
                                   ScaleBy::create(1.0f, 3.0f, 0.5f)}));
    stepFrames(15);  // a quarter of the way: the top of the first of two jumps
    // Start 10, a quarter of the -10 drop, and the full jump height of 40: 47.5.
    EXPECT_NEAR(node->getPositionY(), 10 - 2.5f + 40, 0.01f);
    // From 350 to 10 the short way is 20 degrees upwards, and a quarter of that is 5.
    EXPECT_NEAR(node->getRotation(), 355.0f, 0.01f) << "the short way round, up through 360";
    stepFrames(45);
    EXPECT_EQ(node->getPosition(), Vec2(40, 0));
    // The turn passes through 360, yet the node ends on the requested 10 and not on 370.
    EXPECT_FLOAT_EQ(node->getRotation(), 10.0f);
    EXPECT_EQ(node->getOpacity(), 128);
    EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
}

TEST_F(ActionTest, InstantActionsInOrder) {
    node->setVisible(false);
    std::vector<std::string> seen;
    node->runAction(Sequence::create(
        {Show::create(), CallFunc::create([&] { seen.push_back(node->isVisible() ? "shown" : "hidden"); }),
         Place::create(Vec2(7, 8)), Hide::create(), CallFuncN::create([&](Node* n) {
             seen.push_back(n == node && !n->isVisible() ? "target hidden" : "?");
         })}));
    // None of these actions takes time, so a single frame runs the whole sequence in order.
    stepFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"shown", "target hidden"}));
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
}

TEST_F(ActionTest, RemoveSelfInsideASequenceStopsTheRest) {
    bool after = false;
    node->runAction(Sequence::create(
        {DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; })}));
    // Removal is due on frame 6; the frames after it give the last call time to run if it had not
    // been cancelled.
    stepFrames(10);
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_FALSE(after) << "removal cleans up the node's actions, the rest of the sequence included";
}

TEST_F(ActionTest, StoppingFromInsideAnActionSkipsTheRestAndFreesIt) {
    int a = 0, b = 0;
    node->runAction(Sequence::create({CallFunc::create([&] {
                                          ++a;
                                          // Stops the sequence while its own callback is still
                                          // running, so the action must outlive the call that
                                          // removes it.
                                          node->stopAllActions();
                                      }),
                                      CallFunc::create([&] { ++b; })}));
    Node* other = Node::create();
    scene->addChild(other);
    // An action that starts another on its own node: the new one takes its first step next frame.
    int started = 0, stepsOfNew = 0;
    other->runAction(CallFunc::create([&] {
        ++started;
        other->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(0.0f), CallFunc::create([&] { ++stepsOfNew; })})));
    }));
    stepFrames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(stepsOfNew, 0);
    stepFrames(2);
    // Each round has zero length, and the repeat runs one round per frame instead of looping
    // endlessly within one.
    EXPECT_EQ(stepsOfNew, 2);
}

TEST_F(ActionTest, TaggedActionsAndPauseWithTheNode) {
    Action* move = node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    move->setTag(7);
    EXPECT_EQ(node->getActionByTag(7), move);
    // The move covers 1 unit per frame, so 30 paused frames must leave x at 0 and the 30 after
    // resuming bring it to 30: paused time is not made up.
    node->pause();
    stepFrames(30);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    node->resume();
    stepFrames(30);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 0.01f);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    // Stopping leaves the node where it was, half way, and does not jump it to the end value of
    // 60.
    stepFrames(30);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 0.01f);
}

TEST_F(ActionTest, TimeScaleSpeedsActionsUp) {
    Director::getInstance()->getScheduler()->setTimeScale(2.0f);
    node->runAction(MoveTo::create(1.0f, Vec2(100, 0)));
    // At double speed 30 frames count as a full second, so the move is complete.
    stepFrames(30);
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

// A node standing in for a sprite: records the frames an animation shows.
class FrameNode : public Node {
  public:
    static FrameNode* create() {
        auto* n = new FrameNode();
        n->autorelease();
        return n;
    }
    // Keeps every call in order, repeats included, so a test can see how often a frame was set as
    // well as which one.
    void setAnimationFrame(Ref* f) override { shown.push_back(f); }
    Ref* getAnimationFrame() const override { return shown.empty() ? nullptr : shown.back(); }
    std::vector<Ref*> shown;
};

TEST_F(ActionTest, AnimateShowsEachFrameForItsDelay) {
    FrameNode* sprite = FrameNode::create();
    scene->addChild(sprite);
    // Plain nodes can serve as frames here because the test only compares pointers.
    std::vector<Ref*> frames = {Node::create(), Node::create(), Node::create()};
    Animation* anim = Animation::createWithSpriteFrames(frames, 0.1f, 2);
    sprite->runAction(Animate::create(anim));
    stepFrames(5);  // 0.083 s: still the first frame
    // Exactly one entry after five steps: the frame is set when it changes, not again on every
    // step.
    ASSERT_EQ(sprite->shown.size(), 1u);
    stepFrames(1);  // 0.1 s
    ASSERT_EQ(sprite->shown.size(), 2u);
    // Three frames of 0.1 s played twice take 36 steps, and 5 + 1 + 30 reaches just that. The six
    // entries show that the second loop starts over from the first frame.
    stepFrames(30);
    std::vector<Ref*> expected = {frames[0], frames[1], frames[2], frames[0], frames[1], frames[2]};
    EXPECT_EQ(sprite->shown, expected);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

}  // namespace
