// The payout flight: what it pays (once, whatever the number of pictures), where the pictures
// go, the burst offsets they use, when it ends, and that nothing below it can be touched.
#include "hud/CollectRewardDialogClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Integer.h"
#include "core/NotificationCenter.h"
#include "gameplay/PlaySceneTestWorld.h"
#include "hud/TopBarLayerClass.h"
#include "hud/TopBarManagerClass.h"
#include "render/Sprite.h"
#include "support/TouchBelow.h"

namespace {

using playscene_test::PlaySceneWorld;
using playscene_test::noRun;
using playscene_test::Player;

// Drives a coin payout on a real scene with simulated time and checks what it pays, where its
// pictures land and what it blocks. The spy collects the amounts posted as "gold_up", while the
// finish callback counts endings and notes picture positions. The payout steers for the coin icon
// of the bar held by the top bar manager, so where landing points matter the bar enters the scene
// first. The clock is then stepped to just before and just after the last landing, which pins the
// end of the flight to a narrow window.
struct GoldUpSpy {
    GoldUpSpy() {
        eng::NotificationCenter::getInstance()->addObserver(
            this,
            [this](eng::Ref* o) {
                // A post without a boxed integer is stored as -1, so it still takes a place in the
                // list and breaks the comparison with {50}.
                auto* boxed = dynamic_cast<eng::Integer*>(o);
                values.push_back(boxed != nullptr ? boxed->getValue() : -1);
            },
            "gold_up");
    }
    // The observer captures this spy, and each round makes a new one; left registered, the next
    // round's post would write into a destroyed vector.
    ~GoldUpSpy() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }
    std::vector<int> values;
};

TEST(CollectRewardDialogClassTest, PaysTheCountOnceHoweverManyPicturesFly) {
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "save on" : "save off");
        PlaySceneWorld world(noRun(100));
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        TopBarLayerClass* bar = TopBarLayerClass::create();
        bar->setPosition(eng::Vec2(0, 1200));
        scene->addChild(bar, 5);
        const eng::Vec2 target = TopBarManagerClass::getInstance()->getGoldIconGlobalPos_fuc();
        // The manager gives a zero vector when it has no bar, so this also proves that the new bar
        // was registered before its icon serves as the target.
        ASSERT_GT(target.y, 1200.0f);

        std::set<int> pictureCounts;
        // The world outlives the rounds, so the saved coins add up from the starting 100 instead
        // of beginning again each time.
        int expected = 100;
        for (int round = 0; round < 20; ++round) {
            GoldUpSpy spy;
            int finished = 0;
            std::vector<eng::Vec2> landed;
            auto* payout = CollectRewardDialogClass::create(kLotteryRewardCoins, 50);
            payout->retain();  // it removes itself when done; kept alive to be looked at
            payout->setNeedSaveRewardResult(save);
            payout->setInitPos(eng::Vec2(360, 500));
            payout->setFinishCallback_fuc([&](CollectRewardDialogClass* d) {
                ++finished;
                // Positions are read at the moment the payout reports its end; the name check
                // leaves out children that are not flying coins.
                for (eng::Node* child : d->getChildren()) {
                    if (dynamic_cast<eng::Sprite*>(child) != nullptr && child->getName() == "sorvak/home/jinbi.png") {
                        landed.push_back(child->getPosition());
                    }
                }
            });
            scene->addChild(payout, 1000);
            const int pictures = payout->getCoinPictureCount();
            ASSERT_GE(pictures, 6);
            ASSERT_LE(pictures, 8);
            pictureCounts.insert(pictures);
            // Each offset of the burst table at most once.
            std::vector<eng::Vec2> used = payout->getUsedOffsets();
            for (size_t i = 0; i < used.size(); ++i) {
                const auto& table = CollectRewardDialogClass::burstOffsets();
                EXPECT_NE(std::find(table.begin(), table.end(), used[i]), table.end());
                // Exact float comparison is enough here, because a used offset has to equal a
                // table entry exactly.
                for (size_t j = 0; j < i; ++j) EXPECT_FALSE(used[i] == used[j]) << i << " " << j;
            }
            // With 6 pictures this steps 0.9 + 5 x 0.07 = 1.25 s and with 8 it steps 1.39 s, in
            // both cases about 0.03 s short of the last landing.
            world.app().step(0.9f + 0.07f * static_cast<float>(pictures - 1));
            EXPECT_EQ(finished, 0) << "ended before the last picture landed";
            world.app().step(0.1f);
            ASSERT_EQ(finished, 1);
            // Without saving the stored coins stay as they were, yet "gold_up" still has to carry
            // 50.
            if (save) expected += 50;
            EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), expected);
            // One entry with the full amount shows that the payout is announced once and not split
            // over the pictures.
            EXPECT_EQ(spy.values, std::vector<int>{50});
            ASSERT_EQ(landed.size(), static_cast<size_t>(pictures));
            for (const eng::Vec2& p : landed) {
                EXPECT_NEAR(p.x, target.x, 0.5f);
                EXPECT_NEAR(p.y, target.y, 0.5f);
            }
            EXPECT_EQ(payout->getParent(), nullptr);
            payout->release();
            // Another second after the end shows that nothing left running calls the callback
            // again; it captures locals of this round, which are still alive here.
            world.app().step(1.0f);
            EXPECT_EQ(finished, 1);
        }
        // Gathered over all 20 rounds, the set shows that the count varies between payouts and
        // reaches both ends of its range.
        EXPECT_EQ(pictureCounts, (std::set<int>{6, 7, 8}));
        EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), save ? 100 + 20 * 50 : 100);
    }
}

TEST(CollectRewardDialogClassTest, WaitsItsDelayAndBlocksTouchesWhileItFlies) {
    PlaySceneWorld world(noRun(0));
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    int below = 0;
    eng::EventListenerTouchOneByOne* listener = trevalon_test::listenBelowEverything(&below);
    int finished = 0;
    auto* payout = CollectRewardDialogClass::create(kLotteryRewardCoins, 10);
    // The delay is set before the payout joins the scene, so it already holds when the flight is
    // started.
    payout->setDelayTimes(0.5f);
    payout->setFinishCallback_fuc([&](CollectRewardDialogClass*) { ++finished; });
    scene->addChild(payout, 1000);
    world.app().tap(100, 100);
    world.app().step(0.4f);
    // Both taps come before the 0.5 s delay is over, so touches have to be blocked from the moment
    // the payout is added.
    world.app().tap(600, 1200);
    EXPECT_EQ(below, 0);
    // Two taps of one frame each and 0.4 s have passed; the last picture lands 0.5 s (delay)
    // + 0.07 s per earlier picture + 0.93 s after the start.
    world.app().step(0.5f + 0.9f + 0.07f * static_cast<float>(payout->getCoinPictureCount() - 1) - 0.4f - 2.0f / 60.0f);
    // With 6 pictures the last landing is due at 0.5 + 0.35 + 0.93 = 1.78 s and the clock now
    // stands at 1.75 s; the next 0.1 s passes it.
    EXPECT_EQ(finished, 0);
    world.app().step(0.1f);
    EXPECT_EQ(finished, 1);
    // Saving was not switched on here, so this also shows that a payout stores its coins by
    // default.
    EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), 10);
    world.app().tap(100, 100);
    EXPECT_EQ(below, 1);
    // The listener counts into a local variable, so it must leave the shared dispatcher before
    // that variable goes.
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

}  // namespace
