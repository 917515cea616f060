// The game's button driven through headless taps and drags: click-effect timing, cancelled
// presses, only-once, hidden ancestors, the drag test, the touch area and a second finger.
#include "kit/MySprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "kit/UiTestWorld.h"
#include "kit/tukUIKit.h"
#include "support/TouchBelow.h"

namespace {

// A 100 x 60 button centred on (360, 640): it spans x 310..410, y 610..670.
constexpr float kX = 360.0f;
constexpr float kY = 640.0f;

// Buttons come from addButton, whose callback counts clicks in fired. Tests that loop over cases
// reset fired and remove the button at the end of each case, because the next button sits on the
// same spot and an old one would compete for the touch.
class MySpriteTest : public ::testing::Test {
  protected:
    void SetUp() override { world.writePng("btn.png", 100, 60); }

    // A null parent means the running scene. The position is in the parent's coordinates, so a
    // parent has to stay at the origin for touches at (kX, kY) to hit the button.
    MySprite* addButton(int effect, eng::Node* parent = nullptr) {
        MySprite* b = MySprite::create(
            "btn.png", [this](MySprite*) { ++fired; }, effect);
        b->setPosition(kX, kY);
        (parent != nullptr ? parent : world.scene())->addChild(b);
        return b;
    }
    // A listener below every node: it sees a touch only when no button claimed and swallowed it.
    void listenBelow() {
        below = trevalon_test::listenBelowEverything(&reachedBelow);
    }
    void TearDown() override {
        // Null in tests that never called listenBelow. It has to go before the world is destroyed,
        // since the world then checks that no engine object is left.
        if (below != nullptr) eng::Director::getInstance()->getEventDispatcher()->removeEventListener(below);
    }

    uitest::UiTestWorld world;
    int fired = 0;
    int reachedBelow = 0;
    eng::EventListenerTouchOneByOne* below = nullptr;
};

TEST_F(MySpriteTest, EachClickEffectHasItsFeedbackAndTiming) {
    struct Case {
        int effect;
        eng::Color3B pressedColor;
        float pressedScale;  // after 0.1 s held
        // Only grey fires inside the release call itself; the other effects fire one frame later.
        bool firesAtRelease;
    };
    const eng::Color3B white = eng::Color3B::WHITE;
    const Case cases[] = {
        {kClickEffectNone, white, 1.0f, false},
        {kClickEffectGray, eng::Color3B{166, 166, 166}, 1.0f, true},
        {kClickEffectScale, white, 0.95f, false},
        {kClickEffectScaleToo, white, 0.95f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        fired = 0;
        MySprite* b = addButton(c.effect);
        std::vector<eng::Vec2> touchedAt;
        b->setTouchOnCallback([&touchedAt](const eng::Vec2& p) { touchedAt.push_back(p); });

        // Pressing 5 points off the centre shows that the touch callback receives the finger's
        // position and not the button's.
        world.app().press(kX + 5, kY - 5);
        world.app().step(0.1f);
        EXPECT_TRUE(b->isPressed());
        // Red alone tells the two colours apart: 166 when greyed, 255 when white.
        EXPECT_EQ(b->getColor().r, c.pressedColor.r);
        EXPECT_NEAR(b->getScaleX(), c.pressedScale, 1e-3);
        ASSERT_EQ(touchedAt.size(), 1u);
        EXPECT_FLOAT_EQ(touchedAt[0].x, kX + 5);

        world.app().release(kX + 5, kY - 5);
        EXPECT_EQ(fired, c.firesAtRelease ? 1 : 0) << "at the release itself";
        EXPECT_EQ(b->getColor().r, 255);
        // One frame is about 0.017 s, longer than the 0.01 s wait, so the delayed effects have
        // fired by now, and grey must not have fired a second time.
        world.app().stepFrames(1);
        EXPECT_EQ(fired, 1) << "0.01 s after the release";
        // The button counts as pressed until its scale-back ends, so it gets two more frames
        // before the flag and the scale are checked.
        world.app().stepFrames(2);
        EXPECT_FALSE(b->isPressed());
        EXPECT_NEAR(b->getScaleX(), 1.0f, 1e-3);
        EXPECT_EQ(b->getCallbackActiveTimes(), 1);
        b->removeFromParent();
    }
}

TEST_F(MySpriteTest, CalledOnBeginFiresOnceAfterTheDelayNotAtRelease) {
    MySprite* b = addButton(kClickEffectScale);
    // Ties the click to the press instead of the release. The checks place it between 0.033 s and
    // 0.067 s after the press, while the finger is still down.
    b->setCalledBegin();
    world.app().press(kX, kY);
    world.app().stepFrames(2);  // 0.033 s
    EXPECT_EQ(fired, 0);
    world.app().stepFrames(2);  // 0.067 s
    EXPECT_EQ(fired, 1);
    world.app().release(kX, kY);
    // Long enough for a second, release-driven click to show up if there were one.
    world.app().step(0.2f);
    EXPECT_EQ(fired, 1);
}

TEST_F(MySpriteTest, APressThatIsCancelledNeverFires) {
    struct Case {
        const char* what;
        int effect;
        bool leaveAndReturn;  // else the touch is cancelled by the system
    };
    const Case cases[] = {
        {"leaves the rectangle and comes back, grey", kClickEffectGray, true},
        {"leaves the rectangle and comes back, scale", kClickEffectScale, true},
        {"cancelled, grey", kClickEffectGray, false},
        {"cancelled, scale", kClickEffectScale, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fired = 0;
        MySprite* b = addButton(c.effect);
        world.app().press(kX, kY);
        world.app().step(0.1f);
        if (c.leaveAndReturn) {
            // x = 420 against an edge at 410. Leaving ends the press for good: coming back inside
            // and releasing there must not count as a click.
            world.app().move(kX + 60, kY);  // just beyond the right edge
            EXPECT_EQ(b->getColor().r, 255) << "release feedback at once";
            world.app().stepFrames(1);
            world.app().move(kX, kY);
            world.app().release(kX, kY);
        } else {
            // Cancels the finger that is holding the button. Unlike a release, this restores the
            // scale and clears the pressed state without waiting for a frame, and the release that
            // follows must find nothing left to click.
            eng::Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(0, eng::Vec2(kX, kY));
            EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f) << "scale restored at once";
            EXPECT_FALSE(b->isPressed());
            world.app().release(kX, kY);
        }
        world.app().step(0.2f);
        EXPECT_EQ(fired, 0);
        EXPECT_FALSE(b->isPressed());
        EXPECT_EQ(b->getColor().r, 255);
        EXPECT_NEAR(b->getScaleX(), 1.0f, 1e-3);
        // The button still works afterwards.
        world.app().tap(kX, kY);
        // The scale effect fires only after the release, so the click needs this time before it is
        // counted.
        world.app().step(0.1f);
        EXPECT_EQ(fired, 1);
        b->removeFromParent();
    }
}

TEST_F(MySpriteTest, OnlyOnceButtonFiresOnTheFirstTapOnly) {
    MySprite* b = addButton(kClickEffectScale);
    b->setIsOnlyOnceClick(true);
    listenBelow();
    for (int i = 0; i < 3; ++i) {
        world.app().tap(kX, kY);
        world.app().step(0.1f);
    }
    EXPECT_EQ(fired, 1);
    // Of three taps the first is claimed and swallowed, which leaves 3 - 1 = 2 for the listener
    // beneath.
    EXPECT_EQ(reachedBelow, 2) << "later taps are not even claimed";
}

TEST_F(MySpriteTest, HiddenAncestorsAndHidingTheButtonStopIt) {
    eng::Node* grandparent = eng::Node::create();
    eng::Node* parent = eng::Node::create();
    grandparent->addChild(parent);
    world.scene()->addChild(grandparent);
    MySprite* b = addButton(kClickEffectNone, parent);

    // Only the top of the chain is hidden; the parent and the button keep their own visible flags.
    // A check of just the button or its direct parent would let this tap through.
    grandparent->setVisible(false);
    world.app().tap(kX, kY);
    world.app().step(0.1f);
    EXPECT_EQ(fired, 0) << "hidden grandparent";

    grandparent->setVisible(true);
    // Hiding the button also disables it, and showing it again enables it, so callers need no
    // separate call for either.
    b->setVisible(false);
    EXPECT_FALSE(b->isEnabled());
    world.app().tap(kX, kY);
    world.app().step(0.1f);
    EXPECT_EQ(fired, 0) << "hidden button";

    b->setVisible(true);
    EXPECT_TRUE(b->isEnabled());
    world.app().tap(kX, kY);
    world.app().step(0.1f);
    EXPECT_EQ(fired, 1);
}

TEST_F(MySpriteTest, DragTestOfANonSwallowingButtonWatchesOneAxis) {
    struct Case {
        bool swallow;
        bool vertical;
        float dx, dy;
        bool fires;
        // Defaults to no effect, so only the last two cases have to name one.
        int effect = kClickEffectNone;
    };
    // The limit is 10 points along the watched axis: 10 still clicks, 11 does not. The shrunk
    // button shows why the distance is taken on the screen: 10 points measured inside a node
    // scaled to 0.95 would be 10 / 0.95 = 10.5 and would wrongly cancel the click.
    const Case cases[] = {
        {false, true, 0, 11, false},                               // a list's vertical drag takes the touch
        {false, true, 0, -11, false}, {false, true, 0, 10, true},  // 10 points is still a tap
        {false, true, 11, 0, true},                                // the other axis is not watched
        {false, false, 11, 0, false}, {false, false, 0, 11, true},
        {true, true, 0, 11, true},  // a swallowing button keeps the touch
        // Points on the screen, though the pressed button has shrunk to 0.95.
        {false, true, 0, 10, true, kClickEffectScale},
        {false, true, 0, 11, false, kClickEffectScale},
    };
    listenBelow();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "swallow " << c.swallow << " vertical " << c.vertical << " d("
                                        << c.dx << ", " << c.dy << ") effect " << c.effect);
        fired = 0;
        reachedBelow = 0;
        MySprite* b = addButton(c.effect);
        b->setIsSwallowTouch(c.swallow);
        b->setIsSwallowVertical(c.vertical);
        world.app().drag(kX, kY, kX + c.dx, kY + c.dy, 0.1f);
        world.app().step(0.1f);
        EXPECT_EQ(fired, c.fires ? 1 : 0);
        // Holds for clicks as well as drags: a non-swallowing button can fire while the listener
        // beneath still receives the same touch.
        EXPECT_EQ(reachedBelow, c.swallow ? 0 : 1)
            << "the list beneath sees a touch the button does not swallow";
        b->removeFromParent();
    }
}

TEST_F(MySpriteTest, TouchAreaIsCentredAndScalesFromTheContentSize) {
    struct Case {
        float scale;
        float x, y;
        bool fires;
    };
    // The area is 100 x 60 times the scale, around the fixed centre (360, 640). Scale 2 gives 200
    // x 120, so x runs 260..460 and y 580..700; scale 0.5 gives x 335..385, so 380 hits and 390
    // misses. Each pair of points lies on either side of an edge.
    const Case cases[] = {
        {1.0f, 312, kY, true},     {1.0f, 305, kY, false},      // left edge at 310
        {2.0f, 262, kY, true},     {2.0f, 258, kY, false},      // half the width beyond: 260
        {2.0f, 458, kY, true},     {2.0f, 462, kY, false},      // right: 460
        {2.0f, kX, 698, true},     {2.0f, kX, 702, false},      // top: 670 + 30
        {2.0f, kX, 582, true},     {2.0f, kX, 578, false},      // bottom: 610 - 30
        {0.5f, kX + 20, kY, true}, {0.5f, kX + 30, kY, false},  // shrunk to 50 x 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at (" << c.x << ", " << c.y << ")");
        fired = 0;
        MySprite* b = addButton(kClickEffectNone);
        b->setTouchAreaSizeScale(c.scale);
        world.app().tap(c.x, c.y);
        world.app().step(0.1f);
        EXPECT_EQ(fired, c.fires ? 1 : 0);
        b->removeFromParent();
    }
}

TEST_F(MySpriteTest, SecondFingerIsRefusedWhileTheButtonIsPressed) {
    MySprite* b = addButton(kClickEffectScale);
    listenBelow();
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();

    // While the first finger holds the button.
    world.app().press(kX, kY);
    // Finger 1 lands on the button while finger 0 holds it. The button refuses it, so the touch
    // falls through to the listener beneath although the button swallows the touches it claims.
    events->dispatchTouchBegan(1, eng::Vec2(kX, kY));
    EXPECT_EQ(reachedBelow, 1);
    events->dispatchTouchEnded(1, eng::Vec2(kX, kY));

    // After the release, while the 0.01 s scale-back has not finished.
    world.app().stepFrames(3);
    world.app().release(kX, kY);
    // No frame has run since the release, so the scale-back is still pending and the button still
    // counts as pressed. If this did not hold, the next touch would test nothing.
    ASSERT_TRUE(b->isPressed());
    events->dispatchTouchBegan(2, eng::Vec2(kX, kY));
    EXPECT_EQ(reachedBelow, 2);
    events->dispatchTouchEnded(2, eng::Vec2(kX, kY));
    world.app().step(0.1f);
    EXPECT_EQ(fired, 1) << "only the first finger's click";

    // Once it is over, a new press is taken.
    world.app().tap(kX, kY);
    world.app().step(0.1f);
    EXPECT_EQ(fired, 2);
    // Unchanged, because the button claimed and swallowed this last tap.
    EXPECT_EQ(reachedBelow, 2);
}

TEST_F(MySpriteTest, LeavingTheStageMidPressLeavesAWorkingButton) {
    MySprite* b = addButton(kClickEffectScale);
    // Removing the button drops the scene's reference; without this one it could be destroyed
    // before it is added again.
    b->retain();
    world.app().press(kX, kY);
    world.app().stepFrames(1);
    world.app().release(kX, kY);  // the scale-back and the click are still pending
    b->removeFromParent();
    // Plenty of time for the pending click, had it survived the removal.
    world.app().step(0.1f);
    EXPECT_EQ(fired, 0) << "a removed button's pending click does not run";

    world.scene()->addChild(b);
    // Balances the retain above, and only after the scene holds the button again. A missing
    // release would show up as an engine object left behind.
    b->release();
    // Leaving the stage must clear the pressed state as well as the scale. A flag left set would
    // make the button refuse each later touch, just as it refuses a second finger.
    EXPECT_FALSE(b->isPressed());
    EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
    world.app().tap(kX, kY);
    world.app().step(0.1f);
    EXPECT_EQ(fired, 1);
}

TEST_F(MySpriteTest, CreationPathsAndMissingPictures) {
    // An empty name, a missing file and an unknown frame name all give nullptr instead of a blank
    // button, and tuk_CreateMySprite passes that on, so callers have to check the result.
    EXPECT_EQ(MySprite::create("", nullptr, kClickEffectNone), nullptr);
    EXPECT_EQ(MySprite::create("missing.png", nullptr, kClickEffectNone), nullptr);
    EXPECT_EQ(tuk_CreateMySprite("missing.png", nullptr), nullptr);
    EXPECT_EQ(MySprite::createWithSpriteFrameName("no_frame", nullptr, kClickEffectNone), nullptr);

    MySprite* fromFile = tuk_CreateMySprite(
        "btn.png", [](MySprite*) {}, kClickEffectScale);
    ASSERT_NE(fromFile, nullptr);
    // The picture's name becomes the node's name, so the button can be looked up by it.
    EXPECT_EQ(fromFile->getName(), "btn.png");
    EXPECT_EQ(fromFile->getTouchAreaSize().width, 100.0f);
    EXPECT_TRUE(fromFile->isEnabled());
    EXPECT_TRUE(fromFile->getIsSwallowTouch());
    EXPECT_EQ(fromFile->getClickEffect(), kClickEffectScale);

    // With no picture to measure, the given size serves as both the content size and the touch
    // area.
    MySprite* empty = MySprite::createEmpty(
        eng::Size(40, 30), [](MySprite*) {}, kClickEffectNone);
    EXPECT_EQ(empty->getContentSize().width, 40.0f);
    EXPECT_EQ(empty->getTouchAreaSize().height, 30.0f);
    EXPECT_EQ(empty->getAnchorPoint().x, 0.5f);
}

}  // namespace
