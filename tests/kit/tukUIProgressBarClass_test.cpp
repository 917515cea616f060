// The two-timer bar: which part of the bar picture shows per direction, animated moves with their
// callbacks, and a bar whose picture is missing.
#include "kit/tukUIProgressBarClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kit/UiTestWorld.h"
#include "render/Sprite.h"

namespace {

class ProgressBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bar is smaller than its background, so the sizes read back later tell which of the
        // two pictures they came from.
        world.writePng("bar.png", 200, 20);
        world.writePng("bg.png", 220, 30);
    }
    // The bar joins the scene so that stepping the app advances its animations.
    tukUIProgressBarClass* makeBar() {
        tukUIProgressBarClass* b = tukUIProgressBarClass::create("bar.png", "bg.png");
        world.scene()->addChild(b);
        return b;
    }
    // The shown part of a timer, in the timer's own space.
    static eng::Rect shown(eng::ProgressTimer* t) {
        // The timer is asked for the vertices it would draw, and their bounding box is the visible
        // part. This checks the drawn result rather than the stored settings.
        std::vector<eng::RenderVertex> v;
        std::vector<int> idx;
        t->buildGeometry(v, idx);
        // With no vertices nothing is shown, and v[0] below would read past the end.
        if (v.empty()) return eng::Rect();
        float left = v[0].x, right = left, bottom = v[0].y, top = bottom;
        for (const eng::RenderVertex& p : v) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
        return eng::Rect(left, bottom, right - left, top - bottom);
    }

    uitest::UiTestWorld world;
};

TEST_F(ProgressBarTest, HalfABarShowsTheHalfOnTheDirectionsSide) {
    struct Case {
        int direction;
        eng::Rect half;  // in the 200 x 20 bar picture
    };
    // The y axis points up, so a bar filling from the top shows y 10..20 at one half, and one
    // filling from the bottom shows y 0..10.
    const Case cases[] = {
        {kProgressLeftToRight, eng::Rect(0, 0, 100, 20)},
        {kProgressRightToLeft, eng::Rect(100, 0, 100, 20)},
        {kProgressTopToBottom, eng::Rect(0, 10, 200, 10)},
        {kProgressBottomToTop, eng::Rect(0, 0, 200, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        tukUIProgressBarClass* b = makeBar();
        // The widget takes its size from the 220 wide background, not from the 200 wide bar.
        EXPECT_EQ(b->getContentSize().width, 220.0f);
        EXPECT_EQ(b->getPercentage(), 0.0f);
        // Left to right is the default, so that case leaves the setter out and checks the
        // direction of a newly created bar.
        if (c.direction != kProgressLeftToRight) b->setDirection_fuc(c.direction);
        b->setPercentage(50);
        const eng::Rect r = shown(b->getBarTimer());
        EXPECT_FLOAT_EQ(r.origin.x, c.half.origin.x);
        EXPECT_FLOAT_EQ(r.origin.y, c.half.origin.y);
        EXPECT_FLOAT_EQ(r.size.width, c.half.size.width);
        EXPECT_FLOAT_EQ(r.size.height, c.half.size.height);
        // The background stays whole.
        const eng::Rect bg = shown(b->getBgTimer());
        EXPECT_FLOAT_EQ(bg.size.width, 220.0f);
        EXPECT_FLOAT_EQ(bg.size.height, 30.0f);
        // The direction is applied to both timers, although the whole background looks the same
        // either way.
        EXPECT_EQ(b->getBgTimer()->getMidpoint().x, b->getBarTimer()->getMidpoint().x);
        // The bar is taken out so that the next case starts with a new one at 0 percent.
        b->removeFromParent();
    }
}

TEST_F(ProgressBarTest, AnimationsMoveTheBarThenRunTheirCallback) {
    tukUIProgressBarClass* b = makeBar();
    b->setPercentage(20);
    int done = 0;
    b->animToVal_fuc(1.0f, 80.0f, [&done]() { ++done; });
    world.app().step(0.5f);
    // Half way through the second the bar stands at 20 + 60 * 0.5 = 50; the tolerance allows for
    // frame steps.
    EXPECT_NEAR(b->getPercentage(), 50.0f, 2.0f);
    EXPECT_EQ(done, 0);
    world.app().step(0.6f);
    EXPECT_FLOAT_EQ(b->getPercentage(), 80.0f);
    EXPECT_EQ(done, 1);

    eng::Node* got = nullptr;
    // The callback may also take a node, and it is then handed the bar itself.
    b->animToVal_fuc(0.2f, 10.0f, [&got](eng::Node* n) { got = n; });
    world.app().step(0.3f);
    EXPECT_EQ(got, b);
    EXPECT_FLOAT_EQ(b->getPercentage(), 10.0f);

    // A new move stops the old one: its callback never runs.
    b->animFromValToVal_fuc(1.0f, 0.0f, 100.0f, [&done]() { done += 10; });
    // The first move has run only 0.2 of its 1 s when the next one replaces it.
    world.app().step(0.2f);
    b->animFromValToVal_fuc(0.2f, 30.0f, 40.0f);
    // 1.5 s is longer than the rest of the stopped move. Had it survived, it would have carried
    // the bar to 100 and raised done to 11.
    world.app().step(1.5f);
    EXPECT_FLOAT_EQ(b->getPercentage(), 40.0f);
    EXPECT_EQ(done, 1);

    b->animToVal_fuc(1.0f, 100.0f);
    world.app().step(0.2f);
    b->stopAllActions();
    // The value is read after the stop and compared half a second later, so the test need not know
    // where between 40 and 100 the move was halted.
    const float stopped = b->getPercentage();
    world.app().step(0.5f);
    EXPECT_FLOAT_EQ(b->getPercentage(), stopped);
}

TEST_F(ProgressBarTest, WithoutABarPictureAnimationsStillCallBack) {
    // A missing bar picture still gives a usable widget with its background; only the bar timer is
    // null.
    tukUIProgressBarClass* b = tukUIProgressBarClass::create("missing.png", "bg.png");
    world.scene()->addChild(b);
    EXPECT_EQ(b->getBarTimer(), nullptr);
    b->setPercentage(60);
    // There is no timer to hold the percentage, so it reads 0 whatever was set.
    EXPECT_EQ(b->getPercentage(), 0.0f);
    // The colour and direction setters have to accept the missing timer; getting past these two
    // calls is the check.
    b->setProgressColor_fuc(eng::Color3B{1, 2, 3});
    b->setDirection_fuc(kProgressTopToBottom);
    int done = 0;
    b->animToVal_fuc(0.5f, 100.0f, [&done]() { ++done; });
    // The callback keeps its time although nothing moves: not yet at 0.3 s, but done by 0.6 s,
    // after the 0.5 s asked for.
    world.app().step(0.3f);
    EXPECT_EQ(done, 0);
    world.app().step(0.3f);
    EXPECT_EQ(done, 1);
}

TEST_F(ProgressBarTest, ReplacingTimersKeepsDirectionAndPercentage) {
    tukUIProgressBarClass* b = makeBar();
    // Direction, percentage and anchor are set before the swap, since the new timer has to take
    // them over from the old state.
    b->setDirection_fuc(kProgressRightToLeft);
    b->setPercentage(30);
    b->setAnchorPoint(eng::Vec2(0, 0.5f));
    world.writePng("bar2.png", 100, 10);
    b->setProgress_fuc(eng::Sprite::create("bar2.png"));
    ASSERT_NE(b->getBarTimer(), nullptr);
    EXPECT_EQ(b->getBarTimer()->getContentSize().width, 100.0f);
    EXPECT_FLOAT_EQ(b->getPercentage(), 30.0f);
    // A midpoint x of 1 is the right edge, from which a right-to-left bar grows.
    EXPECT_EQ(b->getBarTimer()->getMidpoint().x, 1.0f);
    EXPECT_EQ(b->getBarTimer()->getAnchorPoint().x, 0.0f);
    // Null takes the background away for good. The single child left is the new bar timer, which
    // also shows that the replaced timer was detached.
    b->setProgressBg_fuc(nullptr);
    EXPECT_EQ(b->getBgTimer(), nullptr);
    EXPECT_EQ(b->getChildrenCount(), 1u);
}

}  // namespace
