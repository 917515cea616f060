// The framed dialog base: its panel, close button, subclass content, confirm/dismiss rules and
// the touches it swallows.
#include "kit/NinePNGBaseDialog.h"

#include <gtest/gtest.h>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "kit/MySprite.h"
#include "kit/UiTestWorld.h"
#include "render/Sprite.h"
#include "support/TouchBelow.h"

namespace {

// The base builds its panel, close button and content when the dialog enters the running scene, so
// the size, set in create here, and the close picture have to be chosen before addChild.
// ContentDialog fills the content hook and records how often it ran and whether the close button
// already existed. The fixture supplies the close picture and a listener beneath every node that
// counts escaped touches.
class ContentDialog : public NinePNGBaseDialog {
  public:
    static ContentDialog* create() {
        auto* d = new ContentDialog();
        d->setBgSize(eng::Size(400, 300));
        d->autorelease();
        return d;
    }
    // Runs during addChild, once the panel exists, so content can be attached to getBgNode()
    // directly.
    void initView_fuc() override {
        ++built;
        closeButtonAtBuild = getCloseButton() != nullptr;
        getBgNode()->addChild(eng::Node::create(), 0, "content");
    }
    int built = 0;
    bool closeButtonAtBuild = false;
};

class NinePNGBaseDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.writePng("sorvak/language/guanbi.png", 40, 40);
        below = trevalon_test::listenBelowEverything(&reachedBelow);
    }
    void TearDown() override {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(below);
    }

    uitest::UiTestWorld world;
    eng::EventListenerTouchOneByOne* below = nullptr;
    int reachedBelow = 0;
};

TEST_F(NinePNGBaseDialogTest, BuildsPanelCloseButtonAndContentOnEntering) {
    ContentDialog* d = ContentDialog::create();
    world.scene()->addChild(d);
    EXPECT_EQ(d->built, 1);
    EXPECT_TRUE(d->closeButtonAtBuild);
    eng::Sprite* bg = d->getBgNode();
    ASSERT_NE(bg, nullptr);
    EXPECT_FLOAT_EQ(bg->getPositionX(), 360.0f);
    EXPECT_FLOAT_EQ(bg->getPositionY(), 1280.0f * 0.54f);
    EXPECT_EQ(bg->getContentSize().width, 400.0f);
    EXPECT_NE(bg->getChildByName("content"), nullptr);
    // The panel pops in: scale 1.05 at 0.15 s, back to 1 at 0.3 s. Tests that tap by window
    // coordinates wait this out first, since a scaled panel shifts its children.
    world.app().step(0.15f);
    EXPECT_NEAR(bg->getScale(), 1.05f, 0.01f);
    world.app().step(0.15f);
    EXPECT_FLOAT_EQ(bg->getScale(), 1.0f);

    MySprite* close = d->getCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getParent(), bg);
    // Panel width less half of the 40-point picture less a 10-point margin: 400 - 20 - 10 = 370.
    EXPECT_FLOAT_EQ(close->getPositionX(), 400.0f - 20.0f - 10.0f);
    EXPECT_FLOAT_EQ(close->getPositionY(), 300.0f - 20.0f - 10.0f);
    EXPECT_EQ(close->getTouchAreaSize().width, 80.0f);
    EXPECT_TRUE(close->getIsOnlyOnceClick());

    // Every touch stops at the dialog.
    world.app().tap(100, 100);
    // This point lies on the panel, which spans x 160..560 and y 541.2..841.2; the tap before it
    // lies outside.
    world.app().tap(360, 640);
    EXPECT_EQ(reachedBelow, 0);
}

TEST_F(NinePNGBaseDialogTest, ConfirmNeedsACallbackAndTheCloseButtonAlwaysCloses) {
    ContentDialog* d = ContentDialog::create();
    world.scene()->addChild(d);
    world.app().step(0.3f);

    d->onConfirmClick(nullptr);
    EXPECT_EQ(d->getParent(), world.scene()) << "no confirm callback: stays open";

    int dismissed = 0;
    d->setDismissCallback([&](NinePNGBaseDialog* who) {
        EXPECT_EQ(who, d);
        ++dismissed;
    });
    // The close button's centre in the window: panel origin (160, 541.2) + (370, 270); the doubled
    // touch area reaches 40 points around it.
    world.app().tap(530.0f + 35.0f, 811.2f);
    // The tap landed 35 points right of the close button's centre, beyond the picture's half width
    // of 20, so only the doubled area can catch it. The click comes after the release and removes
    // the dialog, so d is not used again.
    world.app().step(0.1f);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(world.scene()->getChildrenCount(), 0u);

    ContentDialog* confirmed = ContentDialog::create();
    world.scene()->addChild(confirmed);
    int confirms = 0;
    confirmed->setConfirmCallback([&](NinePNGBaseDialog*) { ++confirms; });
    // With a callback set, confirming reports once and removes the dialog within the call; no
    // frame is stepped before the checks.
    confirmed->onConfirmClick(nullptr);
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(world.scene()->getChildrenCount(), 0u);
}

TEST_F(NinePNGBaseDialogTest, NoCancelPictureNoCloseButton) {
    ContentDialog* d = ContentDialog::create();
    // Has to come before addChild, which is when the button would be built. The content is still
    // built without it.
    d->setCancelPNG("");
    world.scene()->addChild(d);
    EXPECT_EQ(d->getCloseButton(), nullptr);
    EXPECT_EQ(d->built, 1);
}

}  // namespace
