// The seven-day sign-in on the staged assets: the tiles of each cycle day, collecting with and
// without the video through the desktop advert simulation, the payout, inert buttons while
// collecting, reopening on the same day, and eight launches on simulated days.
#include "ui/SignInDialogClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/MySelfLabelTTF.h"
#include "hud/CollectRewardDialogClass.h"
#include "render/Sprite.h"
#include "render/Texture2D.h"
#include "support/TestDataDir.h"
#include "ui/HomeBinaryRun.h"
#include "ui/StagedUiWorld.h"

namespace {

// The length check comes first because the subtraction is unsigned: with a tail longer than s it
// would wrap to a huge position and compare would throw. An empty tail matches any string.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Each test gets a fresh fixture, so the world, the pointers and the counters start anew. open()
// has to run before the tile, glow and button helpers, since they look things up by name below the
// panel it stores.
class SignInDialogTest : public ::testing::Test {
  protected:
    // Puts a new dialog where the home scene puts it and lets it pop in.
    void open() {
        // A test may open several dialogs in a row, so the counts are cleared here and belong to
        // the newest dialog alone.
        finished = newStars = 0;
        dialog = SignInDialogClass::create();
        dialog->setFinishCallback([this](eng::Node* n) {
            ++finished;
            EXPECT_EQ(n, nullptr);
        });
        dialog->setNewStarAtcCallback([this](eng::Node*) {
            ++newStars;
            // Both counters start at 0 and this one has just been raised, so they agree at 1 when
            // the finish callback came first. The reverse order would compare 1 with 0 and fail.
            EXPECT_EQ(newStars, finished) << "the new-star callback runs after the finish callback";
        });
        world.scene()->addChild(dialog, 99, "SignInDialogClass");
        world.app().step(0.5f);
        panel = dialog->getChildByName("bg1");
        ASSERT_NE(panel, nullptr);
    }
    // Tiles are numbered from 0 to 6 in their node names. The answer is null when the panel has no
    // such child or the child is not a sprite.
    eng::Sprite* tile(int i) const { return dynamic_cast<eng::Sprite*>(panel->getChildByName("signInSp" + std::to_string(i))); }
    // The tile and its goldSp must exist, as neither is checked on the way. The result may be
    // null: a tile that is not today's has no glow node, and the first test relies on that.
    eng::Node* glowOf(int i) const { return tile(i)->getChildByName("goldSp")->getChildByName("guang"); }
    static std::string picture(const eng::Sprite* s) { return s->getTexture() ? s->getTexture()->getPath() : ""; }
    void tapButton(const char* name) {
        eng::Node* b = panel->getChildByName(name);
        ASSERT_NE(b, nullptr) << name;
        world.tapOn(b);
    }
    // Coins as the store holds them (the protected value), not the in-memory field.
    int storedCoins() { return GameDataClass::getInstance()->loadIntDataByKey_fuc("golds_sec", 0); }
    // Looks at the scene's direct children and answers a separate list, so a caller can remove the
    // payouts from the scene while looping over it. The pointers are borrowed; the list keeps
    // nothing alive.
    std::vector<CollectRewardDialogClass*> payouts() const {
        std::vector<CollectRewardDialogClass*> out;
        for (eng::Node* n : world.scene()->getChildren())
            if (auto* p = dynamic_cast<CollectRewardDialogClass*>(n)) out.push_back(p);
        return out;
    }
    // Starts the simulated video with the given outcome and waits, frame by frame, until the
    // dialog acted on it (collecting) or 6 s went by. Answers the seconds waited.
    float watchVideo(const char* outcome) {
        world.app().step(1.2f);  // the simulated advert has loaded
        // The outcome is chosen before the tap that starts the video.
        EXPECT_TRUE(world.app().video(outcome));
        tapButton("mVideoBtn_n");
        world.app().stepFrames(1);
        EXPECT_NE(world.scene()->getChildByName("mVideoMcSp"), nullptr);
        float waited = 0;
        // Single frames make the loop end on the very frame collecting begins, so a caller can
        // time the payment from there. A canceled video never starts collecting, and the wait then
        // runs its full 6 s, about 360 frames.
        while (!dialog->isCollecting() && waited < 6.0f) {
            world.app().stepFrames(1);
            waited += 1.0f / 60;
        }
        return waited;
    }

    uitest::StagedUiWorld world;
    // No reference is held here. The dialog takes itself off the scene after collecting or
    // closing, so a test that looks at it afterwards must retain it first and release it when
    // done.
    SignInDialogClass* dialog = nullptr;
    eng::Node* panel = nullptr;
    int finished = 0, newStars = 0;
};

TEST_F(SignInDialogTest, EveryTileShowsItsStateForEachCycleDay) {
    for (int today = 0; today < 7; ++today) {
        SCOPED_TRACE("cycle day " + std::to_string(today));
        GameDataClass::getInstance()->setCurSignInDay_fuc(today);
        // Day and state are set before open(), because the dialog is judged as it comes up, with
        // nothing refreshing it later.
        GameDataClass::getInstance()->setSignInState_fuc(true);
        open();
        EXPECT_EQ(dialog->getDayReward(), SignInDialogClass::kSchedule[today]);
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE("tile " + std::to_string(i));
            ASSERT_NE(tile(i), nullptr);
            // On cycle day 3, tiles 0 to 2 show qiandao_2, tile 3 shows qiandao_3, and tiles 4 and
            // 5 show qiandao_1. Tile 6 has two pictures of its own and needs none for a past day,
            // since no cycle day follows it.
            std::string want = i == 6 ? (today == 6 ? "qiandao_chang3.png" : "qiandao_chang.png")
                                      : i == today ? "qiandao_3.png"
                                      : i < today  ? "qiandao_2.png"
                                                   : "qiandao_1.png";
            EXPECT_TRUE(endsWith(picture(tile(i)), "sorvak/sgin/" + want)) << picture(tile(i));
            EXPECT_EQ(tile(i)->getChildByName("gou") != nullptr, i < today);
            EXPECT_EQ(glowOf(i) != nullptr, i == today);
            auto* reward = dynamic_cast<MySelfLabelTTF*>(tile(i)->getChildByName("goldLabel"));
            ASSERT_NE(reward, nullptr);
            EXPECT_EQ(reward->getString(), "x" + std::to_string(SignInDialogClass::kSchedule[i]));
            auto* day = dynamic_cast<MySelfLabelTTF*>(tile(i)->getChildByName("dayLabel"));
            ASSERT_NE(day, nullptr);
            EXPECT_EQ(day->getString(), "Day " + std::to_string(i + 1));
        }
        EXPECT_TRUE(glowOf(today)->isVisible());
        EXPECT_TRUE(tile(today)->getChildByName("niudan")->isVisible());
        EXPECT_FLOAT_EQ(glowOf(today)->getScale(), today == 6 ? 1.5f : 1.0f);
        // Seven tiles: the wide one spans the row of three above it.
        EXPECT_GT(tile(6)->getContentSize().width, 2 * tile(0)->getContentSize().width);
        EXPECT_NE(panel->getChildByName("mGetBtn"), nullptr);
        EXPECT_NE(panel->getChildByName("mVideoBtn_n"), nullptr);
        // The close button exists but stays hidden while a reward is waiting; the two collecting
        // buttons stand in its place.
        EXPECT_FALSE(panel->getChildByName("close")->isVisible());
        dialog->removeFromParent();
    }
}

TEST_F(SignInDialogTest, CollectingPaysTheDayAfterItsDelayAndMovesTheCycleOn) {
    struct Case {
        int today;
        bool video;
        int coins;
        float payDelay;
    };
    // The store is not reset between cases, so this is a running total: 50, 150, 1350, 3750 and at
    // last 3950.
    int expectedCoins = 0;
    for (const Case& c : std::vector<Case>{{0, false, 50, 0.5f},
                                           {0, true, 100, 0.5f},
                                           {6, false, 1200, 0.3f},
                                           {6, true, 2400, 0.3f},
                                           {3, false, 200, 0.5f}}) {
        SCOPED_TRACE("cycle day " + std::to_string(c.today) + (c.video ? " with the video" : ""));
        GameDataClass::getInstance()->setCurSignInDay_fuc(c.today);
        GameDataClass::getInstance()->setSignInState_fuc(true);
        open();
        const eng::Vec2 tileCentre = uitest::StagedUiWorld::centreOf(tile(c.today));
        dialog->retain();
        if (c.video) {
            const float waited = watchVideo("viewed");
            // The advert runs its 3 s; its outcome is seen by the next 0.5 s check.
            EXPECT_GE(waited, DesktopToolkit::kVideoSeconds - 0.05f);
            // With the 3 s video the wait must lie between 2.95 and 3.6 s: up to 0.5 s until the
            // next check, and 0.1 s to spare for whole frames.
            EXPECT_LE(waited, DesktopToolkit::kVideoSeconds + 0.6f);
            EXPECT_EQ(world.scene()->getChildByName("mVideoMcSp"), nullptr);
            EXPECT_EQ(GameDataClass::getInstance()->getVideoCallbackNum_fuc(), -1);
        } else {
            tapButton("mGetBtn");
            world.app().stepFrames(1);
        }
        EXPECT_TRUE(dialog->isCollecting());
        // Stops 0.05 s short of the payment, and the 0.1 s step further down crosses it. For a
        // delay of 0.5 s the two looks fall at about 0.45 and 0.55 s. The glow must already be
        // gone at the first.
        world.app().step(c.payDelay - 0.05f);
        EXPECT_FALSE(glowOf(c.today)->isVisible());
        EXPECT_FALSE(tile(c.today)->getChildByName("niudan")->isVisible());
        EXPECT_EQ(storedCoins(), expectedCoins) << "nothing is paid before the delay";
        EXPECT_TRUE(payouts().empty());
        world.app().step(0.1f);
        expectedCoins += c.coins;
        EXPECT_EQ(storedCoins(), expectedCoins);
        EXPECT_FALSE(GameDataClass::getInstance()->getSignInState_fuc());
        // The fallbacks here and on the next line are values the test rejects, so a key that was
        // never written fails as well.
        EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("mSignInState_n", true));
        EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("mCurSignInDay_n", -1), (c.today + 1) % 7);
        const auto flying = payouts();
        // Must be fatal, as the lines below index the first entry.
        ASSERT_EQ(flying.size(), 1u);
        EXPECT_EQ(flying[0]->getRewardType(), 2);
        EXPECT_EQ(flying[0]->getRewardCount(), c.coins);
        EXPECT_EQ(flying[0]->getInitPos(), tileCentre);
        EXPECT_EQ(flying[0]->getLocalZOrder(), 1000);
        EXPECT_EQ(finished, 0);

        // This is about 0.9 s after the payment: the tick has finished appearing, yet the dialog
        // is still open.
        world.app().step(0.85f);
        EXPECT_EQ(tile(c.today)->getChildByName("gou")->getOpacity(), 255);
        EXPECT_FLOAT_EQ(tile(c.today)->getChildByName("gou")->getScale(), 1.0f);
        EXPECT_EQ(finished, 0);
        world.app().step(0.1f);  // the dialog closes 1 s after the payment
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(newStars, 1);
        EXPECT_EQ(dialog->getParent(), nullptr);
        // Balances the retain above. The dialog may be destroyed here, so nothing below reads it.
        dialog->release();
        // When the coins land they are announced, not paid a second time.
        world.app().step(0.6f);
        EXPECT_TRUE(payouts().empty());
        EXPECT_EQ(storedCoins(), expectedCoins);
    }
}

// A fresh world opens on cycle day 0 with its 50 coins waiting. The extra taps come about 0.05 and
// 0.25 s after the first, inside the 0.5 s before payment, when a second payout or a video could
// still slip in.
TEST_F(SignInDialogTest, AcceptedTapLeavesBothButtonsInert) {
    open();
    tapButton("mGetBtn");
    world.app().step(0.05f);
    tapButton("mGetBtn");
    tapButton("mVideoBtn_n");
    world.app().step(0.2f);
    tapButton("mGetBtn");
    world.app().step(0.3f);
    EXPECT_EQ(payouts().size(), 1u);
    world.app().step(2.0f);
    EXPECT_EQ(storedCoins(), 50);
    EXPECT_TRUE(payouts().empty());
    EXPECT_EQ(world.scene()->getChildByName("mVideoMcSp"), nullptr);
    EXPECT_EQ(finished, 1);
}

TEST_F(SignInDialogTest, AVideoWithoutRewardLeavesTheDialogAsItWas) {
    open();
    dialog->retain();
    // Waits the full 6 s, long enough for the canceled outcome to have been noticed.
    watchVideo("canceled");
    EXPECT_FALSE(dialog->isCollecting());
    EXPECT_EQ(world.scene()->getChildByName("mVideoMcSp"), nullptr);
    EXPECT_TRUE(glowOf(0)->isVisible());
    EXPECT_EQ(storedCoins(), 0);
    // A refused overlay (another video flow running) makes the button do nothing.
    GameDataClass::getInstance()->setIsVideoMcArmed(false);
    tapButton("mVideoBtn_n");
    world.app().step(1.0f);
    EXPECT_FALSE(dialog->isCollecting());
    // Armed again before the normal collection, so the refusal covers just the one tap above.
    GameDataClass::getInstance()->setIsVideoMcArmed(true);
    // Collecting normally still works.
    tapButton("mGetBtn");
    world.app().step(2.0f);
    EXPECT_EQ(storedCoins(), 50);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

TEST_F(SignInDialogTest, ReopeningTheSameDayShowsTheNextDayWithoutGlowAndACloseButton) {
    struct Case {
        int collectedDay;
        int next;
    };
    for (const Case& c : std::vector<Case>{{0, 1}, {4, 5}, {6, 0}}) {
        SCOPED_TRACE("collected cycle day " + std::to_string(c.collectedDay));
        GameDataClass::getInstance()->setCurSignInDay_fuc(c.collectedDay);
        GameDataClass::getInstance()->setSignInState_fuc(true);
        open();
        dialog->retain();  // it removes itself once collected; kept alive to be looked at
        tapButton("mGetBtn");
        world.app().step(2.0f);
        ASSERT_EQ(dialog->getParent(), nullptr);
        dialog->release();
        for (CollectRewardDialogClass* p : payouts()) p->removeFromParent();

        // Nothing is set by hand in between, so this dialog shows what the collection itself left
        // behind.
        open();
        EXPECT_FALSE(dialog->isRewardWaiting());
        EXPECT_EQ(panel->getChildByName("mGetBtn"), nullptr);
        EXPECT_EQ(panel->getChildByName("mVideoBtn_n"), nullptr);
        EXPECT_TRUE(panel->getChildByName("close")->isVisible());
        const std::string lit = c.next == 6 ? "qiandao_chang3.png" : "qiandao_3.png";
        EXPECT_TRUE(endsWith(picture(tile(c.next)), lit)) << picture(tile(c.next));
        // The next day's tile has its lit picture, but its glow node is present and hidden, as
        // nothing can be collected yet.
        EXPECT_FALSE(glowOf(c.next)->isVisible());
        EXPECT_FALSE(tile(c.next)->getChildByName("niudan")->isVisible());
        int checked = 0;
        for (int i = 0; i < 7; ++i) checked += tile(i)->getChildByName("gou") != nullptr;
        // The ticks match the next day's index: 1 after day 0 and 5 after day 4. After day 6 the
        // cycle restarts at 0 and no tile is ticked.
        EXPECT_EQ(checked, c.next);

        // Drops the sounds of the earlier taps, so the single effect counted below is the close
        // button's.
        world.effects().clear();
        dialog->retain();
        world.tapOn(panel->getChildByName("close"));
        world.app().step(0.1f);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(newStars, 1);
        EXPECT_EQ(dialog->getParent(), nullptr);
        ASSERT_EQ(world.effects().size(), 1u);
        EXPECT_NE(world.effects()[0].find("sorvak/mp3/btn"), std::string::npos);
        dialog->release();
    }
}

// Eight launches of the program on simulated calendar days across a month's end, one day missed.
// The day check only asks whether the day of the month changed, so the missed day keeps the
// cycle where it was; the cycle starts again after its seventh day.
TEST_F(SignInDialogTest, EightSimulatedDaysWalkTheCycleAndWrap) {
    // cycleDay is the expected position in the cycle, counted from 0. It is compared with what the
    // launch works out, never set.
    struct Day {
        int dayOfMonth;
        bool video;
        int cycleDay;
    };
    const std::vector<Day> days = {{28, false, 0}, {29, false, 1}, {30, true, 2}, /* 31 missed */
                                   {1, false, 3},  {2, false, 4},  {3, false, 5}, {4, false, 6},
                                   {5, false, 0}};
    GameDataClass::getInstance()->setIsFirstGame_fuc(false);
    int coins = 0;
    for (const Day& d : days) {
        SCOPED_TRACE("day of month " + std::to_string(d.dayOfMonth));
        world.newLaunchOnDay(d.dayOfMonth);
        ASSERT_TRUE(GameDataClass::getInstance()->getSignInState_fuc());
        ASSERT_EQ(GameDataClass::getInstance()->getCurSignInDay_fuc(), d.cycleDay);
        open();
        if (d.video) {
            watchVideo("viewed");
        } else {
            tapButton("mGetBtn");
        }
        // Long enough for the payment delay of at most 0.5 s and the 1 s until the dialog closes.
        world.app().step(2.0f);
        // The running totals are 50, 150, 450, 650, 950, 1550, 2750 and 2800; the 300 of the third
        // launch is 150 doubled by the video.
        coins += SignInDialogClass::kSchedule[d.cycleDay] * (d.video ? 2 : 1);
        EXPECT_EQ(storedCoins(), coins);
        for (CollectRewardDialogClass* p : payouts()) p->removeFromParent();

        // A second start on the same day finds nothing waiting.
        world.newLaunchOnDay(d.dayOfMonth);
        EXPECT_FALSE(GameDataClass::getInstance()->getSignInState_fuc());
        EXPECT_EQ(GameDataClass::getInstance()->getCurSignInDay_fuc(), (d.cycleDay + 1) % 7);
    }
    // Written out as numbers so that a changed schedule fails here, although the loop, which reads
    // kSchedule itself, would follow the change.
    EXPECT_EQ(coins, 50 + 100 + 300 + 200 + 300 + 600 + 1200 + 50);
}

}  // namespace

namespace {

// The same walk through the game binary: each day is a new start of the program with --day, on
// one data folder; the home scene opens the dialog by itself and a script collects.
TEST(SignInJourney, EightLaunchesOfTheGameOnSimulatedDays) {
    struct Day {
        int dayOfMonth;
        bool video;
        int cycleDay;
    };
    const std::vector<Day> days = {{28, false, 0}, {29, false, 1}, {30, true, 2}, /* 31 missed */
                                   {1, false, 3},  {2, false, 4},  {3, false, 5}, {4, false, 6},
                                   {5, false, 0}};
    uitest::HomeBinaryRun run(trevalon_test::testDataDir());
    int coins = 0;
    for (const Day& d : days) {
        SCOPED_TRACE("day of month " + std::to_string(d.dayOfMonth));
        const std::vector<std::string> day = {"--day", std::to_string(d.dayOfMonth)};
        ASSERT_EQ(run.play(d.video ? "signin_video.script" : "signin_collect.script", day), 0) << run.output();
        // The pointers found below point into the opened document. They must not be used once it
        // is read again for the second start.
        rapidjson::Document opened, collected;
        ASSERT_TRUE(run.read("opened.json", &opened));
        const rapidjson::Value* dialog = uitest::HomeBinaryRun::find(opened["scene"], "SignInDialogClass");
        ASSERT_NE(dialog, nullptr) << "the home scene opens the waiting sign-in";
        const rapidjson::Value* today =
            uitest::HomeBinaryRun::find(*dialog, "signInSp" + std::to_string(d.cycleDay));
        ASSERT_NE(today, nullptr);
        EXPECT_TRUE(endsWith((*today)["picture"].GetString(),
                             d.cycleDay == 6 ? "qiandao_chang3.png" : "qiandao_3.png"));
        // This state was saved before collecting, so the coins still equal the total of the
        // earlier days.
        EXPECT_EQ(uitest::HomeBinaryRun::coins(opened), coins);

        ASSERT_TRUE(run.read("collected.json", &collected));
        coins += SignInDialogClass::kSchedule[d.cycleDay] * (d.video ? 2 : 1);
        EXPECT_EQ(uitest::HomeBinaryRun::coins(collected), coins);
        // Settings are compared as text, hence "false" and to_string.
        EXPECT_EQ(uitest::HomeBinaryRun::setting(collected, "mSignInState_n"), "false");
        EXPECT_EQ(uitest::HomeBinaryRun::setting(collected, "mCurSignInDay_n"), std::to_string((d.cycleDay + 1) % 7));
        EXPECT_EQ(uitest::HomeBinaryRun::find(collected["scene"], "SignInDialogClass"), nullptr);

        // Starting again the same day opens nothing and pays nothing.
        ASSERT_EQ(run.play("signin_same_day.script", day), 0) << run.output();
        // The second start's state replaces the first in the same document, which ends the use of
        // dialog and today.
        ASSERT_TRUE(run.read("opened.json", &opened));
        EXPECT_EQ(uitest::HomeBinaryRun::find(opened["scene"], "SignInDialogClass"), nullptr);
        EXPECT_EQ(uitest::HomeBinaryRun::coins(opened), coins);
    }
    EXPECT_EQ(coins, 50 + 100 + 300 + 200 + 300 + 600 + 1200 + 50);
}

}  // namespace
