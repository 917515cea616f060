// The top bar: its labels follow "gold_up" and "star_up" on every bar, hiding it disables the
// coin button, the coin button opens one free-coins offer, and the manager never hands out a
// bar that is gone.
#include "hud/TopBarLayerClass.h"

#include <gtest/gtest.h>

#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "gameplay/PlaySceneTestWorld.h"
#include "hud/BgTxDialogClass.h"
#include "hud/RewardCoinsClass.h"
#include "hud/TopBarManagerClass.h"
#include "kit/MySprite.h"
#include "render/Label.h"
#include "render/Sprite.h"

namespace {

using playscene_test::PlaySceneWorld;
using playscene_test::noRun;
using playscene_test::Player;

// Puts top bars on a running scene and checks that notifications refresh them, that the coin
// button respects visibility and an offer already open, and that the manager follows bars as they
// enter and are destroyed. Stored data and the manager are shared singletons, so bars are linked
// through them and through notifications, not directly. The last case covers the background drift,
// whose blocks are sent on a timer that must run only on stage.
eng::Scene* running() { return eng::Director::getInstance()->getRunningScene(); }

TEST(TopBarLayerClassTest, EveryBarOnStageFollowsTheCoinsAndStars) {
    PlaySceneWorld world(noRun(7));
    TopBarLayerClass* a = TopBarLayerClass::create();
    TopBarLayerClass* b = TopBarLayerClass::create();
    running()->addChild(a);
    running()->addChild(b);
    EXPECT_EQ(a->getGoldLabel()->getString(), "7");
    GameDataClass* data = GameDataClass::getInstance();
    // Storing a value does not refresh a label by itself; whoever changes the coins or stars has
    // to post the notification as well.
    data->setGoldNum_fuc(1234);
    data->setSaveGetStarCount(5);
    EXPECT_EQ(a->getGoldLabel()->getString(), "7") << "refreshed without a notification";
    eng::NotificationCenter::getInstance()->postNotification("gold_up");
    eng::NotificationCenter::getInstance()->postNotification("star_up");
    for (TopBarLayerClass* bar : {a, b}) {
        EXPECT_EQ(bar->getGoldLabel()->getString(), "1234");
        EXPECT_EQ(bar->getStarLabel()->getString(), std::to_string(data->getSaveGetStarCount()));
    }
}

TEST(TopBarLayerClassTest, TheCoinButtonOpensOneOfferAndNoneWhileTheBarIsHidden) {
    PlaySceneWorld world(noRun(7));
    TopBarLayerClass* bar = TopBarLayerClass::create();
    bar->setPosition(eng::Vec2(0, 1200));
    running()->addChild(bar, 5);
    // Taken once while the bar is visible, so the hidden and the visible case tap exactly the same
    // point.
    const eng::Vec2 button = playscene_test::worldCentre(bar->getCoinButton());

    bar->setShowRewardCoins_fuc(false);
    EXPECT_FALSE(bar->isVisible());
    world.app().tap(button.x, button.y);
    world.app().step(0.1f);
    EXPECT_EQ(running()->getChildByName("coins"), nullptr);

    bar->setShowRewardCoins_fuc(true);
    EXPECT_TRUE(bar->isVisible());
    world.app().tap(button.x, button.y);
    world.app().step(0.1f);
    eng::Node* offer = running()->getChildByName("coins");
    ASSERT_NE(dynamic_cast<RewardCoinsClass*>(offer), nullptr);
    EXPECT_EQ(offer->getLocalZOrder(), 110);
    // Called directly, because the open offer lies above the bar and could take a tap before the
    // button gets it.
    bar->onCoinButton_fuc();
    int offers = 0;
    // Counted over all children, since a lookup by name returns a single match and would not
    // reveal a second offer.
    for (eng::Node* child : running()->getChildren()) offers += child->getName() == "coins" ? 1 : 0;
    EXPECT_EQ(offers, 1);
}

TEST(TopBarLayerClassTest, TheManagerPointsAtTheLastEnteredBarAndNeverAtAGoneOne) {
    PlaySceneWorld world(noRun(7));
    TopBarManagerClass* manager = TopBarManagerClass::getInstance();
    // The manager outlives each test, so it is cleared here to make the case without a bar
    // certain.
    manager->setTopBarLayer(nullptr);
    EXPECT_EQ(manager->getGoldIconGlobalPos_fuc(), eng::Vec2());

    TopBarLayerClass* first = TopBarLayerClass::create();
    running()->addChild(first);
    TopBarLayerClass* templ = TopBarLayerClass::create();
    // Must be set before the bar is added: registration happens on entering the stage, and a
    // template bar has to leave the first one registered.
    templ->setIsTemplateTopbar(true);
    running()->addChild(templ);
    EXPECT_EQ(manager->getTopBarLayer(), first);
    // Moved after it was registered, which shows that the icon position is worked out at the time
    // of the call and not kept from entry.
    first->setPosition(eng::Vec2(10, 1000));
    const eng::Vec2 icon = playscene_test::worldCentre(first->getGoldIcon());
    EXPECT_EQ(manager->getGoldIconGlobalPos_fuc(), icon);

    TopBarLayerClass* second = TopBarLayerClass::create();
    running()->addChild(second);
    EXPECT_EQ(manager->getTopBarLayer(), second);
    // Leaving the stage keeps the bar registered; destroying it clears the manager.
    second->retain();
    second->removeFromParent();
    EXPECT_FALSE(second->getIsOnEntered());
    EXPECT_EQ(manager->getTopBarLayer(), second);
    second->release();
    world.app().stepFrames(1);  // the pool lets go of it
    // The first bar is still on stage, yet the manager does not fall back to it.
    EXPECT_EQ(manager->getTopBarLayer(), nullptr);
    EXPECT_EQ(manager->getGoldIconGlobalPos_fuc(), eng::Vec2());
    EXPECT_EQ(manager->getPsIconGlobalPos_fuc(), eng::Vec2());
}

TEST(BgTxDialogClassTest, BlocksHoldTheirPicturesAndTheDriftStopsOffStage) {
    PlaySceneWorld world(noRun(7));
    // Repeated because the number, kinds and scales of the pictures may differ from block to
    // block.
    for (int round = 0; round < 30; ++round) {
        eng::Node* block = BgTxDialogClass::addTxBlockNode();
        const size_t n = block->getChildrenCount();
        ASSERT_GE(n, 14u);
        ASSERT_LE(n, 20u);
        size_t kindOne = 0;
        for (eng::Node* p : block->getChildren()) {
            kindOne += p->getName() == "sorvak/bg/wenli_1.png" ? 1 : 0;
            EXPECT_GE(p->getScale(), 0.3f);
            EXPECT_LT(p->getScale(), 1.4f);
        }
        // Integer division rounds down, so a block of 15 may hold at most 7 of this kind.
        EXPECT_LE(kindOne, n / 2);
    }
    BgTxDialogClass* drift = BgTxDialogClass::create();
    running()->addChild(drift);
    EXPECT_EQ(drift->getChildrenCount(), 2u);
    // The next block follows after at least 36 s (0.6 x 60 s) and at most 51 s (0.6 x 85 s).
    world.app().step(35.0f);
    EXPECT_EQ(drift->getChildrenCount(), 2u);
    // The clock reaches 52 s, past the longest wait of 51 s but before 72 s, the earliest time for
    // a second new block, so exactly one is added.
    world.app().step(17.0f);
    EXPECT_EQ(drift->getChildrenCount(), 3u);
    drift->retain();
    drift->removeFromParent();
    // 60 s is longer than the longest wait, so a timer still running off stage would have added a
    // block by now.
    world.app().step(60.0f);
    EXPECT_EQ(drift->getChildrenCount(), 3u) << "a block was sent while off stage";
    drift->release();
}

}  // namespace
