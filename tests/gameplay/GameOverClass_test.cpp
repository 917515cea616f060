// The settlement at the end of a run on the play scene: which buttons it shows, what each path
// pays (exact coins in the store), when the home scene replaces the play scene, and the
// analytics of a new player's first settlement.
#include "gameplay/GameOverClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Director.h"
#include "gameplay/BoardTestWorld.h"
#include "gameplay/PlaySceneTestWorld.h"
#include "kit/MySprite.h"
#include "render/Label.h"
#include "ui/HomeSceneClass.h"

namespace {

using playscene_test::PlaySceneWorld;
using playscene_test::Player;

// Every expected balance is this start plus the payment, so a 60-coin payout must read exactly
// 1060, and a path that pays nothing must still read 1000.
constexpr int kStartCoins = 1000;

GameOverClass* settlement(PlaySceneWorld& world) {
    return world.scene() != nullptr ? dynamic_cast<GameOverClass*>(world.scene()->getChildByName("overPrompt"))
                                    : nullptr;
}
bool atHome() {
    return dynamic_cast<HomeSceneClass*>(eng::Director::getInstance()->getRunningScene()) != nullptr;
}
eng::Node* button(PlaySceneWorld& world, const char* name) {
    return playscene_test::findNamed(settlement(world), name);
}
std::string buttonLabel(PlaySceneWorld& world, const char* name) {
    eng::Node* b = button(world, name);
    auto* label = b != nullptr ? dynamic_cast<eng::Label*>(b->getChildByName("label")) : nullptr;
    return label != nullptr ? label->getString() : "";
}

// Ends a run of `score` points and `crowns` crowns on the play scene.
void settle(PlaySceneWorld& world, int score, int crowns) { world.endRun(score, crowns); }

// Each row plays a fresh world: settle the run, press buttons through a script, then step until
// the home scene runs while noting when the payout flight starts. Time and coins are compared only
// after that wait.
TEST(GameOverClassTest, EachPathPaysItsCoinsAndGoesHomeAfterItsDelay) {
    struct Case {
        const char* what;
        int score, crowns;
        const char* script;
        int paid;           // coins added by the settlement; -1: it stays up
        float homeAfter;    // seconds from the press (or from the rewarded video's payout)
        bool payoutFlight;  // the coins fly (the home button pays them at once)
    };
    // The plain reward is 30 per crown, so two crowns pay 60. The video pays a flat 200 in its
    // place: the three-crown row expects 200, not 90 and not 290.
    const Case cases[] = {
        {"score 9, two crowns: home pays 60", 9, 2, "settle_home_low_score.script", 60, 0.7f, false},
        {"score 9, no crown: home pays nothing", 9, 0, "settle_home_low_score.script", 0, 0.7f, false},
        {"score 10, no crown: home", 10, 0, "settle_home_no_crown.script", 0, 0.7f, false},
        {"score 10, no crown: video", 10, 0, "settle_video_no_crown.script", 200, 2.2f, true},
        {"score 10, no crown: canceled video", 10, 0, "settle_video_no_crown_canceled.script", -1, 0, false},
        {"score 10, two crowns: average reward", 10, 2, "settle_plain_reward.script", 60, 2.7f, true},
        {"score 10, two crowns: video instead", 10, 2, "settle_video_reward.script", 200, 2.7f, true},
        {"score 10, three crowns: video instead", 10, 3, "settle_video_reward.script", 200, 2.7f, true},
        {"score 10, two crowns: canceled video", 10, 2, "settle_video_reward_canceled.script", -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player player;
        player.coins = kStartCoins;
        PlaySceneWorld world(player);
        settle(world, c.score, c.crowns);
        ASSERT_NE(settlement(world), nullptr);
        EXPECT_EQ(settlement(world)->getPlainReward(), c.crowns * 30);
        std::string error;
        ASSERT_TRUE(world.runScript(c.script, &error)) << error;
        eng::Scene* play = world.scene();
        play->retain();  // replaced by the home scene inside the wait; kept alive to be looked at
        // Time is counted in frames from here, the end of the script. If a payout flight shows up,
        // the start moves to the frame where it was first seen.
        unsigned long long from = eng::Director::getInstance()->getTotalFrames();
        bool flew = false;
        const bool home = world.stepUntil(
            [&] {
                // The flew flag lets the start move only once. The "collectReward" node may stay
                // for many frames, and resetting on each of them would shrink the measured delay.
                if (!flew && play->getChildByName("collectReward") != nullptr) {
                    flew = true;
                    from = eng::Director::getInstance()->getTotalFrames();
                }
                return atHome();
            },
            7.0f);
        // Balances the retain above, and comes before the ASSERT lines because a failing ASSERT
        // leaves the test at once and would skip it.
        play->release();
        // Converts frames at 60 per second: 42 frames are 0.7 s. The tolerance of 0.05 s used
        // below allows three frames either way.
        const float seconds = static_cast<float>(eng::Director::getInstance()->getTotalFrames() - from) / 60.0f;
        // For a canceled video the wait has run its full 7 s, so these checks say that the
        // settlement neither left, paid nor started a flight in all that time.
        if (c.paid < 0) {
            EXPECT_FALSE(home);
            EXPECT_FALSE(flew);
            EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), kStartCoins);
            continue;
        }
        ASSERT_TRUE(home);
        EXPECT_EQ(flew, c.payoutFlight);
        EXPECT_NEAR(seconds, c.homeAfter, 0.05f);
        EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), kStartCoins + c.paid);
        // Nothing more is paid once home.
        world.app().step(2.0f);
        EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), kStartCoins + c.paid);
    }
}

// Below 10 points only the home button shows, even with three crowns. From 10 points on, no crown
// gives home plus a video button, while one crown or more gives the video and plain reward buttons
// without home.
TEST(GameOverClassTest, ButtonsFollowScoreAndCrowns) {
    struct Case {
        int score, crowns;
        bool home, goldAd, ad, gold;
    };
    // The scores 9 and 10 stand on either side of the limit, and 0 and 1 crowns on either side of
    // the other choice.
    const Case cases[] = {
        {0, 0, true, false, false, false},  {9, 3, true, false, false, false},
        {10, 0, true, true, false, false},  {10, 1, false, false, true, true},
        {250, 3, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " points, " + std::to_string(c.crowns) + " crowns");
        PlaySceneWorld world;
        settle(world, c.score, c.crowns);
        EXPECT_EQ(button(world, "homeReceiveSp") != nullptr, c.home);
        EXPECT_EQ(button(world, "goldReceiveSpAd") != nullptr, c.goldAd);
        EXPECT_EQ(button(world, "adReceiveSp") != nullptr, c.ad);
        EXPECT_EQ(button(world, "goldReceiveSp") != nullptr, c.gold);
        // The video reward depends on the score alone: 9 points with three crowns still give 0.
        EXPECT_EQ(settlement(world)->getVideoReward(), c.score >= 10 ? 200 : 0);
        EXPECT_EQ(buttonLabel(world, "goldReceiveSpAd"), c.goldAd ? "+200" : "");
        EXPECT_EQ(buttonLabel(world, "adReceiveSp"), c.ad ? "+200" : "");
        eng::Node* coinLabel = settlement(world)->getChildByName("overPrompt")->getChildByName("sNode")->getChildByName(
            "jbLabel");
        ASSERT_NE(coinLabel, nullptr);
        EXPECT_EQ(static_cast<eng::Label*>(coinLabel)->getString(), "+" + std::to_string(settlement(world)->getPlainReward()));
        if (c.gold) {
            // "average reward" cannot be seen or pressed before it pops in 2.2 s after the settlement.
            world.app().step(2.1f);
            // The two steps look at 2.1 s and 2.7 s, on both sides of the pop-in. Scale and
            // enabled state are checked together, since a button scaled to zero could otherwise
            // still take a press.
            EXPECT_FLOAT_EQ(button(world, "goldReceiveSp")->getScale(), 0.0f);
            EXPECT_FALSE(static_cast<MySprite*>(button(world, "goldReceiveSp"))->isEnabled());
            world.app().step(0.6f);
            EXPECT_NEAR(button(world, "goldReceiveSp")->getScale(), 1.0f, 0.01f);
            EXPECT_TRUE(static_cast<MySprite*>(button(world, "goldReceiveSp"))->isEnabled());
        }
    }
}

// Leaving, the content goes up and every button down, so that nothing of the settlement hangs
// on the screen while the home scene is made.
TEST(GameOverClassTest, LeavingTakesTheContentUpAndEachButtonDown) {
    struct Case {
        int crowns;
        std::vector<const char*> buttons;
    };
    const Case cases[] = {{0, {"homeReceiveSp", "goldReceiveSpAd"}}, {2, {"adReceiveSp", "goldReceiveSp"}}};
    const float height = eng::Director::getInstance()->getVisibleSize().height;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.crowns) + " crowns");
        PlaySceneWorld world;
        settle(world, 10, c.crowns);
        world.app().step(3.0f);  // every button has popped in
        GameOverClass* over = settlement(world);
        eng::Node* content = playscene_test::findNamed(over, "sNode");
        ASSERT_NE(content, nullptr);
        const float contentFrom = playscene_test::worldCentre(content).y;
        std::vector<float> from;
        for (const char* name : c.buttons) {
            ASSERT_NE(button(world, name), nullptr) << name;
            from.push_back(playscene_test::worldCentre(button(world, name)).y);
        }
        over->delayHomeCallback_fuc(0.0f);
        world.app().step(0.6f);  // the home scene comes at 0.7 s
        ASSERT_EQ(settlement(world), over);
        EXPECT_GT(playscene_test::worldCentre(content).y, contentFrom + height * 0.5f);
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            SCOPED_TRACE(c.buttons[i]);
            const float y = playscene_test::worldCentre(button(world, c.buttons[i])).y;
            EXPECT_LT(y, from[i] - height * 0.5f) << "the button hangs on the screen";
        }
    }
}

// The coins of a choice are the player's from the press, and a settlement that leaves the stage
// without a choice (the window closed on it) pays what its home button pays: whenever the game
// ends, the store holds the settlement's payment exactly once.
TEST(GameOverClassTest, WhenTheGameEndsOnTheSettlementItsPaymentIsInTheStoreOnce) {
    struct Case {
        const char* what;
        int score, crowns;
        const char* script;  // before the game ends; null: no choice made
        float afterScript;   // seconds between the script and the end
        int paid;
    };
    const Case cases[] = {
        {"no choice, two crowns", 10, 2, nullptr, 0.0f, 60},
        {"no choice, no crown", 10, 0, nullptr, 0.0f, 0},
        {"average reward, its coins still flying", 10, 2, "settle_plain_reward.script", 0.3f, 60},
        {"rewarded video, its coins still flying", 10, 2, "settle_video_reward.script", 3.6f, 200},
        {"a canceled video, then no choice", 10, 2, "settle_video_reward_canceled.script", 4.0f, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player player;
        player.coins = kStartCoins;
        PlaySceneWorld world(player);
        settle(world, c.score, c.crowns);
        std::string error;
        if (c.script != nullptr) {
            ASSERT_TRUE(world.runScript(c.script, &error)) << error;
        }
        world.app().step(c.afterScript);
        ASSERT_FALSE(atHome());
        // The game ends: the play scene (with the settlement) leaves the stage.
        eng::Director::getInstance()->replaceScene(eng::Scene::create());
        world.app().step(3.0f);
        EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), kStartCoins + c.paid);
    }
}

// A canceled video must leave the same settlement usable: the balance stays at 1000 through a 3 s
// wait, then the second script takes the plain reward and brings it to 1060.
TEST(GameOverClassTest, AFailedVideoLeavesThePlainRewardToChoose) {
    Player player;
    player.coins = kStartCoins;
    PlaySceneWorld world(player);
    settle(world, 10, 2);
    std::string error;
    ASSERT_TRUE(world.runScript("settle_video_reward_canceled.script", &error)) << error;
    world.app().step(3.0f);
    EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), kStartCoins);
    ASSERT_TRUE(world.runScript("settle_plain_after_failed_video.script", &error)) << error;
    ASSERT_TRUE(world.stepUntil(atHome, 4.0f));
    EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), kStartCoins + 60);
}

// The script presses the plain reward and then the video button. Paying both would give 1260; the
// test expects 1060 and no video click event.
TEST(GameOverClassTest, OnceARewardIsPaidNoOtherButtonPaysAgain) {
    Player player;
    player.coins = kStartCoins;
    PlaySceneWorld world(player);
    settle(world, 10, 2);
    std::string error;
    ASSERT_TRUE(world.runScript("settle_plain_then_video.script", &error)) << error;
    ASSERT_TRUE(world.stepUntil(atHome, 6.0f));
    // Steps on after the home scene has taken over, so that a late second payment would still show
    // in the balance.
    world.app().step(4.0f);
    EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), kStartCoins + 60);
    EXPECT_EQ(world.count("Player_Click_AD_Settlement"), 0);
}

// A new player's choice is sent under a name of its own, one for the plain reward and one for the
// video. Other players' video presses go to the general click event.
TEST(GameOverClassTest, ANewPlayersFirstSettlementSendsOneOfItsTwoEvents) {
    struct Case {
        const char* script;
        int crowns;
        bool newPlayer;
        int back, adNew, adClick;
    };
    const Case cases[] = {
        {"settle_plain_reward.script", 2, true, 1, 0, 0},
        {"settle_video_reward.script", 2, true, 0, 1, 0},
        {"settle_video_reward.script", 2, false, 0, 0, 1},
        {"settle_video_no_crown.script", 0, false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + (c.newPlayer ? " (new player)" : ""));
        Player player;
        player.firstGameAnalytics = c.newPlayer;
        PlaySceneWorld world(player);
        settle(world, 10, c.crowns);
        std::string error;
        ASSERT_TRUE(world.runScript(c.script, &error)) << error;
        ASSERT_TRUE(world.stepUntil(atHome, 7.0f));
        // All three counters are compared in each row, zeros included, so an event sent in
        // addition to the right one fails too.
        EXPECT_EQ(world.count("NewPlayer_Back_Settlement"), c.back);
        EXPECT_EQ(world.count("NewPlayer_AD_Settlement"), c.adNew);
        EXPECT_EQ(world.count("Player_Click_AD_Settlement"), c.adClick);
        // Both first-game flags are down after the settlement, whichever button was pressed and
        // whether or not the player was new.
        EXPECT_FALSE(GameDataClass::getInstance()->getFirstGameFirbase());
        EXPECT_FALSE(GameDataClass::getInstance()->getIsFirstGame_fuc());
    }
}

}  // namespace
