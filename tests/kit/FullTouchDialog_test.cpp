// The advert blocker: invisible mask, every touch swallowed, one timeout report after 5 s, and
// removal left to its owner.
#include "kit/FullTouchDialog.h"

#include <gtest/gtest.h>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "kit/UiTestWorld.h"
#include "render/Scale9Sprite.h"
#include "support/TouchBelow.h"

namespace {

// Each test puts the dialog on a running scene, advances the headless clock and counts timeout
// reports. A listener beneath every node counts the touches the dialog lets through in
// reachedBelow. mask9.png must be written before a dialog is created, and the listener must be
// gone before the world's destructor counts the engine objects still alive.
class BlockerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.writePng("mask9.png", 6, 6);
        below = trevalon_test::listenBelowEverything(&reachedBelow);
    }
    void TearDown() override {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(below);
    }

    uitest::UiTestWorld world;
    eng::EventListenerTouchOneByOne* below = nullptr;
    int reachedBelow = 0;
};

TEST_F(BlockerTest, ReportsOnceAfterFiveSecondsAndStaysUntilRemoved) {
    FullTouchDialog* d = FullTouchDialog::create();
    auto* mask = dynamic_cast<eng::Scale9Sprite*>(d->getChildByName("bg"));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getOpacity(), 0);
    EXPECT_EQ(mask->getLocalZOrder(), -1);
    EXPECT_EQ(mask->getContentSize().height, 1280.0f);
    int reports = 0;
    d->setTimeoutCallback_fuc([&](FullTouchDialog* who) {
        EXPECT_EQ(who, d);
        ++reports;
    });
    world.scene()->addChild(d);

    world.app().tap(50, 50);
    EXPECT_EQ(reachedBelow, 0);
    // 4.8 s stops just short of the 5 s limit, and the next 0.4 s carries the total to about 5.2
    // s, so the report has to fall in that second step.
    world.app().step(4.8f);
    EXPECT_EQ(reports, 0);
    world.app().step(0.4f);
    EXPECT_EQ(reports, 1);
    // Two more seconds would expose a timer that keeps reporting.
    world.app().step(2.0f);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(d->getParent(), world.scene());
    world.app().tap(50, 50);
    EXPECT_EQ(reachedBelow, 0);

    d->removeFromParent();
    world.app().tap(50, 50);
    EXPECT_EQ(reachedBelow, 1);
}

TEST_F(BlockerTest, RemovedEarlyNeverReports) {
    FullTouchDialog* d = FullTouchDialog::create();
    int reports = 0;
    d->setTimeoutCallback_fuc([&](FullTouchDialog*) { ++reports; });
    world.scene()->addChild(d);
    world.app().step(1.0f);
    d->removeFromParent();
    // About 7 s in all, well past the limit. The scene gave up its reference above, so d must not
    // be used from here on.
    world.app().step(6.0f);
    EXPECT_EQ(reports, 0);
}

}  // namespace
