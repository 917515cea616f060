// The waiting dialog: dim mask, turning spinner, every touch swallowed, and the bounded wait that
// reports and removes the dialog.
#include "kit/ProgressTouchDialogClass.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "kit/UiTestWorld.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "support/TouchBelow.h"

namespace {

// Puts the waiting dialog on a running scene and steps the headless clock to either side of its
// timeout, checking that it reports once and then removes itself. Both pictures, the mask and the
// spinner, have to be written before a dialog is created, because the spinner and the mask exist
// as soon as create returns.
class WaitingDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.writePng("mask9.png", 6, 6);
        world.writePng("circle_progress.png", 64, 64);
    }
    uitest::UiTestWorld world;
};

TEST_F(WaitingDialogTest, RemovesItselfAfterTheTimeoutHavingTurnedTheSpinnerPerTick) {
    ProgressTouchDialogClass* d = ProgressTouchDialogClass::create();
    EXPECT_EQ(d->getTimeoutSeconds(), 10);
    EXPECT_FLOAT_EQ(d->getSpinner()->getPositionX(), 360.0f);
    EXPECT_EQ(d->getSpinner()->getContentSize().width, 64.0f);
    int reports = 0;
    float rotationAtTimeout = 0;
    d->setTimeoutCallback_fuc([&](ProgressTouchDialogClass* who) {
        ++reports;
        rotationAtTimeout = who->getSpinner()->getRotation();
        EXPECT_EQ(who->getParent(), world.scene()) << "reported before it goes";
    });
    world.scene()->addChild(d, 0, "dialog");

    int reachedBelow = 0;
    eng::EventListenerTouchOneByOne* below = trevalon_test::listenBelowEverything(&reachedBelow);
    world.app().tap(10, 10);
    EXPECT_EQ(reachedBelow, 0);

    world.app().step(1.0f);
    const float perSecond = d->getSpinner()->getRotation();
    // The spinner turns 20 degrees per tick, so 160..200 allows 8 to 10 ticks in the first second.
    EXPECT_GE(perSecond, 160.0f);
    EXPECT_LE(perSecond, 200.0f);
    // About 9.8 s in all, just inside the 10 s limit; the 0.6 s step below goes past it.
    world.app().step(8.8f);
    EXPECT_NE(world.scene()->getChildByName("dialog"), nullptr);
    EXPECT_EQ(reports, 0);
    world.app().step(0.6f);
    EXPECT_EQ(world.scene()->getChildByName("dialog"), nullptr);
    EXPECT_EQ(reports, 1);
    // Whole ticks only: the angle has to be a multiple of 20, with at least 85 ticks over the
    // wait.
    EXPECT_EQ(std::fmod(rotationAtTimeout, 20.0f), 0.0f);
    EXPECT_GE(rotationAtTimeout, 20.0f * 85);
    world.app().tap(10, 10);
    EXPECT_EQ(reachedBelow, 1);
    // The fixture has no TearDown, so the listener is removed here, before the world counts what
    // is left alive.
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(below);
}

TEST_F(WaitingDialogTest, ShorterTimeoutAndMaskOpacity) {
    ProgressTouchDialogClass* d = ProgressTouchDialogClass::create();
    d->setTimeoutSeconds(2);
    bool maskFound = false;
    // The mask is found by its type among the dialog's children.
    for (eng::Node* c : d->getChildren()) {
        if (auto* mask = dynamic_cast<eng::Scale9Sprite*>(c)) {
            maskFound = true;
            EXPECT_EQ(mask->getOpacity(), 135);
        }
    }
    EXPECT_TRUE(maskFound);
    world.scene()->addChild(d);
    // 1.8 s is inside the 2 s limit, and 2.3 s is past it.
    world.app().step(1.8f);
    EXPECT_EQ(world.scene()->getChildrenCount(), 1u);
    world.app().step(0.5f);
    EXPECT_EQ(world.scene()->getChildrenCount(), 0u);
}

}  // namespace
