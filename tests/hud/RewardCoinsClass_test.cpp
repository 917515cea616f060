// The advert coin reward: when an outside tap closes it, what a watched or a failed video does,
// and that it cannot be closed while the coins fly.
#include "hud/RewardCoinsClass.h"

#include <gtest/gtest.h>

#include "core/Director.h"
#include "gameplay/PlaySceneTestWorld.h"
#include "kit/MySprite.h"
#include "render/Sprite.h"

namespace {

using playscene_test::PlaySceneWorld;
using playscene_test::noRun;
using playscene_test::Player;

// Plays the advert reward dialog through simulated taps and a chosen video outcome, then reads the
// result from the scene and the stored coins. Every case opens the dialog under the name "coins"
// and takes the presence of that name as the sign that it is open. The outcome is set before the
// get button is tapped, since the tap is what starts the video.
eng::Scene* running() { return eng::Director::getInstance()->getRunningScene(); }

// The scene owns the returned dialog and nothing here retains it, so the pointer may be used only
// while the dialog is open. Once it may have closed, look it up by name.
RewardCoinsClass* open(PlaySceneWorld& world) {
    world.app().step(1.5f);  // the simulated device has a video loaded by now
    RewardCoinsClass* dialog = RewardCoinsClass::create();
    running()->addChild(dialog, 110, std::string("coins"));
    return dialog;
}

TEST(RewardCoinsClassTest, AnOutsideTapClosesItOnlyOnceItHasPoppedIn) {
    PlaySceneWorld world(noRun(5));
    RewardCoinsClass* dialog = open(world);
    ASSERT_NE(dialog->getPanel(), nullptr);
    world.app().tap(40, 60);  // during the 0.22 s pop-in
    EXPECT_NE(running()->getChildByName("coins"), nullptr);
    // Together with the frame of the tap this passes the 0.22 s pop-in, after which the dialog
    // counts as ready.
    world.app().step(0.3f);
    EXPECT_TRUE(dialog->isReady());
    const eng::Vec2 inside = playscene_test::worldCentre(dialog->getPanel());
    world.app().tap(inside.x, inside.y + 60);
    EXPECT_NE(running()->getChildByName("coins"), nullptr) << "a tap on the panel closed it";
    // The same point as the first tap, which had no effect; only the finished pop-in makes the
    // difference.
    world.app().tap(40, 60);
    world.app().stepFrames(1);
    EXPECT_EQ(running()->getChildByName("coins"), nullptr);
}

TEST(RewardCoinsClassTest, AWatchedVideoPays200AndTheDialogClosesWhenTheCoinsLand) {
    PlaySceneWorld world(noRun(5));
    RewardCoinsClass* dialog = open(world);
    world.app().step(1.0f);
    ASSERT_TRUE(world.app().video("viewed"));
    const eng::Vec2 get = playscene_test::worldCentre(dialog->getGetButton());
    world.app().tap(get.x, get.y);
    world.app().step(0.1f);
    EXPECT_EQ(world.count("Player_Click_AD_Award_Dailog_GetBtn"), 1);
    // The time the video takes is not fixed here, so the clock runs until collecting begins, for 5
    // s at most.
    ASSERT_TRUE(world.stepUntil([&] { return dialog->isCollecting(); }, 5.0f));
    EXPECT_NE(dialog->getChildByName("collectReward"), nullptr);
    EXPECT_EQ(running()->getChildByName("mVideoMcSp"), nullptr);
    world.app().tap(40, 60);
    world.app().stepFrames(1);
    EXPECT_NE(running()->getChildByName("coins"), nullptr) << "closed while the coins fly";
    // The coins are still in the air: the stored amount changes on landing, not when the video
    // ends.
    EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), 5);
    // The condition asks the scene by name, because the dialog may be destroyed during these
    // steps.
    ASSERT_TRUE(world.stepUntil([] { return running()->getChildByName("coins") == nullptr; }, 2.0f));
    EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), 205);
}

TEST(RewardCoinsClassTest, AFailedVideoLeavesThePanelOpen) {
    PlaySceneWorld world(noRun(5));
    RewardCoinsClass* dialog = open(world);
    world.app().step(1.0f);
    ASSERT_TRUE(world.app().video("canceled"));
    const eng::Vec2 get = playscene_test::worldCentre(dialog->getGetButton());
    world.app().tap(get.x, get.y);
    // A failure leaves no change to wait for, so a fixed 3 s gives a wrong close or payout time to
    // show.
    world.app().step(3.0f);
    EXPECT_NE(running()->getChildByName("coins"), nullptr);
    EXPECT_FALSE(dialog->isCollecting());
    EXPECT_EQ(running()->getChildByName("mVideoMcSp"), nullptr);
    EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), 5);
    // It can be tried again: the next video is watched.
    world.app().video("viewed");
    // The button centre from before still holds, because the panel has stayed open in its place.
    world.app().tap(get.x, get.y);
    // The limit covers both waits of the successful case in one, 5 s for the video and 2 s for the
    // flight.
    ASSERT_TRUE(world.stepUntil([] { return running()->getChildByName("coins") == nullptr; }, 7.0f));
    // 5 + 200: the failed attempt added nothing and the second one paid once.
    EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), 205);
}

}  // namespace
