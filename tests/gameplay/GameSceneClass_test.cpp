// Whole runs on the play scene, driven by input scripts (tests/gameplay/scripts): the revive
// offer and its outcomes, the rules that withhold it, the end of a run (once), stars, hearts and
// backgrounds, the best score and the rating prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/Integer.h"
#include "core/NotificationCenter.h"
#include "gameplay/BoardTestWorld.h"
#include "gameplay/GameOverClass.h"
#include "gameplay/GameReliveDialogClass.h"
#include "gameplay/PlaySceneTestWorld.h"
#include "hud/TopBarLayerClass.h"
#include "render/Label.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"
#include "services/AudioEngine.h"
#include "services/UserDefault.h"
#include "ui/HomeSceneClass.h"

namespace {

using playscene_test::dumped;
using playscene_test::findDumped;
using playscene_test::PlaySceneWorld;
using playscene_test::Player;

// Needs a live play scene, since the scene pointer is used unchecked. A null result means that no
// revive offer is up.
GameReliveDialogClass* reviveDialog(PlaySceneWorld& world) {
    return dynamic_cast<GameReliveDialogClass*>(world.scene()->getChildByName("GameReliveDialogClass"));
}
// Also works once the play scene is gone, giving null then just as it does while no settlement is
// up.
GameOverClass* settlement(PlaySceneWorld& world) {
    return world.scene() != nullptr ? dynamic_cast<GameOverClass*>(world.scene()->getChildByName("overPrompt"))
                                    : nullptr;
}

bool atHome() {
    return dynamic_cast<HomeSceneClass*>(eng::Director::getInstance()->getRunningScene()) != nullptr;
}

// Starts the run with the first touch (the video has had time to load, unless videoLoaded is
// false) and waits until the board reports it lost and the scene either offers the revive or
// settles.
void loseTheRun(PlaySceneWorld& world, bool videoLoaded = true) {
    world.app().step(1.5f);
    if (!videoLoaded) {
        ASSERT_TRUE(world.app().video("unavailable"));
    }
    std::string error;
    ASSERT_TRUE(world.runScript("start_run.script", &error)) << error;
    ASSERT_TRUE(world.stepUntil([&] { return reviveDialog(world) != nullptr || settlement(world) != nullptr; }, 60))
        << "the run was never lost";
}

// After a revive: the next touch resumes the run, and without further input it is lost again.
void playOnUntilLost(PlaySceneWorld& world) {
    ASSERT_TRUE(world.stepUntil([&] { return reviveDialog(world) == nullptr; }, 1));
    world.app().tap(360, 200);
    ASSERT_TRUE(world.board()->getIsStarted()) << "the touch did not resume the run";
    ASSERT_TRUE(world.stepUntil([&] { return reviveDialog(world) != nullptr || settlement(world) != nullptr; }, 60))
        << "the revived run was never lost";
}

// The y of the highest row on the board (0 without rows).
float topRowY(const BlocksLayerClass* board) {
    float top = 0.0f;
    for (const BlockRowClass* row : board->getRows()) top = std::max(top, row->getPositionY());
    return top;
}

// A new player's first song as a player plays it: the finger follows the tiles and then the
// coin shower's coins, until the run ends. False (with the frame named) when a revive is offered
// at any frame or the song never ends.
bool playTheFirstSongThrough(PlaySceneWorld& world) {
    world.app().step(0.5f);
    BlocksLayerClass* board = world.board();
    board_test::Finger finger(world.app(), board);
    finger.down();
    for (int frame = 0; frame < 60 * 300 && settlement(world) == nullptr; ++frame) {
        const float x = playscene_test::aimX(board);
        if (x >= 0) finger.aimAt(x);
        world.app().stepFrames(1);
        if (reviveDialog(world) != nullptr) {
            ADD_FAILURE() << "a revive was offered at frame " << frame;
            return false;
        }
    }
    finger.up();
    return settlement(world) != nullptr;
}

// The settlement takes input: its plain button (which pops in 2.2 s after it opens when there are
// crowns) pays and leads home.
bool settlementLeadsHome(PlaySceneWorld& world) {
    GameOverClass* over = settlement(world);
    if (over == nullptr) return false;
    world.app().step(2.8f);
    eng::Node* button = playscene_test::findNamed(over, "goldReceiveSp");
    if (button == nullptr) button = playscene_test::findNamed(over, "homeReceiveSp");
    if (button == nullptr) return false;
    world.tapNode(button);
    return world.stepUntil(atHome, 8.0f);
}

// A node that is missing, or that has no picture, gives an empty string, so a comparison fails
// with a readable message instead of ending the test run.
std::string picture(const rapidjson::Value& doc, const std::string& name) {
    const rapidjson::Value* n = findDumped(doc["scene"], name);
    return n != nullptr && n->HasMember("picture") ? (*n)["picture"].GetString() : "";
}

// Loses a run by real play, then answers the offer through one script per row. A viewed video
// resumes the run, a declined offer settles it, and a canceled video settles only after the rest
// of the countdown has passed.
TEST(GameSceneClassTest, ALostRunOffersTheReviveAndEachAnswerEndsWhereItShould) {
    struct Case {
        const char* script;
        bool revived;          // the run goes on with three hearts
        bool settledByScript;  // the settlement is up when the script ends
    };
    const Case cases[] = {
        {"revive_video_viewed.script", true, false},
        {"revive_video_canceled.script", false, false},
        {"revive_declined.script", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        PlaySceneWorld world;
        loseTheRun(world);
        ASSERT_NE(reviveDialog(world), nullptr);
        EXPECT_EQ(settlement(world), nullptr);
        // The offer comes with no hearts left and before any settlement exists, which makes the
        // three hearts after a revive a real change.
        EXPECT_EQ(world.board()->getLifeVal_fuc(), 0);
        std::string error;
        ASSERT_TRUE(world.runScript(c.script, &error)) << error;
        // The values found by findDumped point into this document, so it has to outlive them. It
        // is a snapshot: later steps of the world do not show in it.
        rapidjson::Document doc = dumped(world.app());
        ASSERT_TRUE(doc.IsObject());
        GameDataClass* data = GameDataClass::getInstance();
        if (c.revived) {
            EXPECT_EQ(findDumped(doc["scene"], "GameReliveDialogClass"), nullptr);
            EXPECT_EQ(findDumped(doc["scene"], "overPrompt"), nullptr);
            // The board's own count and the three heart pictures are checked separately, because
            // one could be refilled without the other.
            EXPECT_EQ(world.board()->getLifeVal_fuc(), 3);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(picture(doc, "Life" + std::to_string(i)), "sorvak/bg/aixin1.png") << i;
            }
            // Revive count, video count and click event all go up by one for a viewed video. The
            // two other answers leave all three at zero, as checked further down.
            EXPECT_EQ(world.scene()->getReviveCount(), 1);
            EXPECT_EQ(data->getShowVideoNum_fuc(), 1);
            EXPECT_EQ(world.count("Player_Click_AD_Revive"), 1);
            EXPECT_TRUE(SongRecordManagerClass::getInstance()->getIsGamePlaying());
            continue;
        }
        EXPECT_EQ(world.scene()->getReviveCount(), 0);
        EXPECT_EQ(data->getShowVideoNum_fuc(), 0);
        EXPECT_EQ(world.count("Player_Click_AD_Revive"), 0);
        if (!c.settledByScript) {
            // The canceled video brought the countdown back where it stopped.
            GameReliveDialogClass* dialog = reviveDialog(world);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(findDumped(doc["scene"], "overPrompt"), nullptr);
            const float left = dialog->getRemainingSeconds();
            // The wide bounds only say that the countdown was neither used up nor restarted from
            // five seconds. The time left is then stepped with a small margin: 3.2 s left means
            // stepping 3.3 s.
            EXPECT_GT(left, 0.5f);
            EXPECT_LT(left, 4.5f);
            world.app().step(left + 0.1f);
        }
        EXPECT_NE(settlement(world), nullptr);
        // The settlement is already up at this point, while the dialog is given another 0.3 s to
        // leave the scene.
        world.app().step(0.3f);
        EXPECT_EQ(reviveDialog(world), nullptr);
        EXPECT_FALSE(SongRecordManagerClass::getInstance()->getIsGamePlaying());
    }
}

TEST(GameSceneClassTest, NoReviveDialogWhereTheRulesWithholdIt) {
    struct Case {
        const char* what;
        bool firstGame;
        bool firstGameAnalytics;
        int stars;
        bool videoLoaded;
        bool offered;
    };
    const Case cases[] = {
        {"a plain loss", false, false, 1, true, true},
        {"no video loaded", false, false, 1, false, false},
        {"first game, two stars", true, true, 2, true, true},
        {"first game, its events already sent", true, false, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player player;
        player.firstGame = c.firstGame;
        player.firstGameAnalytics = c.firstGameAnalytics;
        PlaySceneWorld world(player);
        world.app().step(1.5f);
        if (!c.videoLoaded) {
            ASSERT_TRUE(world.app().video("unavailable"));
        }
        world.scene()->onGameOver_fuc(eng::Integer::create(c.stars));
        world.app().step(0.2f);
        EXPECT_EQ(reviveDialog(world) != nullptr, c.offered);
        EXPECT_EQ(settlement(world) == nullptr, c.offered);
    }
}

// Revives are counted per run: two watched videos bring the run back twice, each time with three
// hearts and falling tiles, and the loss after the second goes straight to the settlement.
TEST(GameSceneClassTest, ReviveUpToTheLimitThenTheNextLossSettles) {
    PlaySceneWorld world;
    loseTheRun(world);
    std::string error;
    for (int revive = 1; revive <= 2; ++revive) {
        SCOPED_TRACE(revive);
        ASSERT_NE(reviveDialog(world), nullptr) << "a lost run with revives left offers one";
        EXPECT_EQ(world.board()->getLifeVal_fuc(), 0);
        ASSERT_TRUE(world.runScript("revive_video_viewed.script", &error)) << error;
        EXPECT_EQ(world.scene()->getReviveCount(), revive);
        EXPECT_EQ(world.board()->getLifeVal_fuc(), 3);
        const float top = topRowY(world.board());
        playOnUntilLost(world);
        EXPECT_NE(topRowY(world.board()), top) << "the tiles did not fall after the revive";
    }
    EXPECT_EQ(reviveDialog(world), nullptr);
    EXPECT_NE(settlement(world), nullptr) << "the limit is reached: the loss settles at once";
    EXPECT_EQ(world.count("Player_Click_AD_Revive"), 2);
}

// Whatever ends a run, the player is left on a screen that takes input: the settlement's button
// leads home, or (revived) the next touch plays on.
TEST(GameSceneClassTest, EveryEndOfARunReachesAScreenThatTakesInput) {
    enum class End { Lost, Won, Revived, Declined, TimedOut, PauseHome, RevivedWithNothingLeft };
    const struct Case {
        const char* what;
        End end;
    } cases[] = {
        {"lost, no video to offer", End::Lost},
        {"a new player's first song won", End::Won},
        {"revived by a video", End::Revived},
        {"revive declined", End::Declined},
        {"revive timed out", End::TimedOut},
        {"pause, then game over", End::PauseHome},
        {"a revive watched when nothing is left to play", End::RevivedWithNothingLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player player;
        player.firstGame = player.firstGameAnalytics = c.end == End::Won;
        player.newDay = c.end == End::Won;  // a day the rating prompt is due, but not for a first game
        PlaySceneWorld world(player);
        std::string error;
        switch (c.end) {
            case End::Lost:
                loseTheRun(world, false);
                break;
            case End::Won:
                if (!playTheFirstSongThrough(world)) continue;
                EXPECT_EQ(settlement(world)->getCrownCount(), 3);
                world.app().step(1.5f);
                EXPECT_EQ(world.scene()->getChildByName("mEvaluationDialog"), nullptr);
                break;
            case End::Revived:
                loseTheRun(world);
                ASSERT_TRUE(world.runScript("revive_video_viewed.script", &error)) << error;
                break;
            case End::Declined:
                loseTheRun(world);
                ASSERT_TRUE(world.runScript("revive_declined.script", &error)) << error;
                break;
            case End::TimedOut:
                loseTheRun(world);
                world.app().step(5.5f);
                break;
            case End::PauseHome:
                ASSERT_TRUE(world.runScript("pause_then_game_over.script", &error)) << error;
                break;
            case End::RevivedWithNothingLeft:
                // The offer over a board whose run did not end by losing its hearts.
                world.app().step(1.5f);
                world.scene()->onGameOver_fuc(eng::Integer::create(1));
                world.app().step(0.2f);
                ASSERT_NE(reviveDialog(world), nullptr);
                ASSERT_TRUE(world.runScript("revive_video_viewed.script", &error)) << error;
                break;
        }
        EXPECT_EQ(reviveDialog(world), nullptr);
        if (c.end == End::Revived) {
            EXPECT_EQ(settlement(world), nullptr);
            const float top = topRowY(world.board());
            world.app().tap(360, 200);
            world.app().step(0.5f);
            EXPECT_TRUE(world.board()->getIsStarted()) << "the touch did not resume the run";
            EXPECT_LT(topRowY(world.board()), top) << "the tiles did not fall";
            continue;
        }
        EXPECT_TRUE(settlementLeadsHome(world)) << "the settlement never led home";
    }
}

// The pause layer's mask on the play scene (the rating prompt's blocker has the name too, but
// only over a settlement, whose own test is apart).
bool pauseLayerShowing(PlaySceneWorld& world) { return world.scene()->getChildByName("mBgLayer") != nullptr; }

// On a computer Back (Escape) stands for the pause button during a run, and in the pause layer
// for "Continue"; the next touch resumes the run where it stopped, with the music.
TEST(GameSceneClassTest, BackDuringARunPausesItAndBackInThePauseLayerContinues) {
    PlaySceneWorld world;
    world.app().step(0.5f);
    BlocksLayerClass* board = world.board();
    auto* audio = eng::AudioEngine::getInstance();
    board_test::Finger finger(world.app(), board);
    auto play = [&](float seconds) {  // the finger down, following the tiles
        finger.down();
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            const float x = playscene_test::aimX(board);
            if (x >= 0) finger.aimAt(x);
            world.app().stepFrames(1);
        }
        finger.up();
    };
    play(1.0f);
    ASSERT_TRUE(board->getIsStarted());
    for (int pause = 1; pause <= 2; ++pause) {
        SCOPED_TRACE(pause);
        ASSERT_TRUE(world.app().key("back"));
        EXPECT_TRUE(pauseLayerShowing(world));
        EXPECT_FALSE(board->getIsStarted());
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        const float stoppedAt = board->getPlayTime();
        world.app().step(1.0f);
        EXPECT_FLOAT_EQ(board->getPlayTime(), stoppedAt) << "the board moved on under the pause layer";
        ASSERT_TRUE(world.app().key("back"));  // "Continue"
        EXPECT_FALSE(pauseLayerShowing(world));
        EXPECT_FALSE(board->getIsStarted()) << "the board waits for a touch";
        play(0.5f);
        EXPECT_TRUE(board->getIsStarted());
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        EXPECT_NEAR(board->getPlayTime(), stoppedAt + 0.5f, 0.05f) << "resumed where it stopped";
        EXPECT_NEAR(audio->getMusicPosition(), board->getPlayTime(), 0.02) << "the music is with the tiles";
    }
    EXPECT_EQ(board->getLifeVal_fuc(), 3);
    // Where the run is over or a dialog is up, Back opens no pause layer.
    loseTheRun(world);
    ASSERT_NE(reviveDialog(world), nullptr);
    world.app().key("back");
    EXPECT_FALSE(pauseLayerShowing(world));
    world.app().step(5.5f);
    ASSERT_NE(settlement(world), nullptr);
    world.app().key("back");
    EXPECT_FALSE(pauseLayerShowing(world));
}

// Ends the run through the pause layer, then calls the same ending twice more and compares
// everything it could have changed: the settlement, the scene's children, the stored song record
// and the coins.
TEST(GameSceneClassTest, GameOverFromThePauseLayerEndsTheRunOnceAndTheFirstGame) {
    for (bool firstGame : {false, true}) {
        SCOPED_TRACE(firstGame ? "first game" : "later game");
        Player player;
        player.firstGame = firstGame;
        player.firstGameAnalytics = firstGame;
        PlaySceneWorld world(player);
        std::string error;
        ASSERT_TRUE(world.runScript("pause_then_game_over.script", &error)) << error;
        GameOverClass* first = settlement(world);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(world.scene()->getChildByName("mBgLayer"), nullptr) << "the pause mask stayed";
        EXPECT_FALSE(SongRecordManagerClass::getInstance()->getIsGamePlaying());
        EXPECT_FALSE(GameDataClass::getInstance()->getIsFirstGame_fuc());
        EXPECT_FALSE(GameDataClass::getInstance()->getFirstGameFirbase());
        const std::string before = eng::UserDefault::getInstance()->getStringForKey("song_record_1");
        // The child count catches a second settlement added under the same name, which a lookup by
        // name could miss by returning the first one.
        const size_t children = world.scene()->getChildrenCount();
        const int coins = GameDataClass::getInstance()->getGoldNum_n();

        // Home from the pause layer after the run has ended changes nothing.
        world.scene()->gameOverCallBack_fuc();
        world.scene()->gameOverCallBack_fuc();
        // Compares pointers, so a settlement that was removed and built again would fail even if
        // it looked the same.
        EXPECT_EQ(settlement(world), first);
        EXPECT_EQ(world.scene()->getChildrenCount(), children);
        EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("song_record_1"), before);
        EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), coins);
    }
}

// Calls the scene's star handler directly for a chosen star. This separates its effects from the
// board: the star flies to its mark, the background moves on by one, and star 2 of a first game
// brings in the hearts.
TEST(GameSceneClassTest, StarsChangeTheBackgroundAndTheSecondStarOfTheFirstGameGivesThreeHearts) {
    struct Case {
        const char* what;
        bool firstGame;
        int background;
        int star;
        bool heartsFlyIn;
        int backgroundAfter;
    };
    // Backgrounds run from 1 to 4 and wrap around: 3 becomes 4, and 4 becomes 1.
    const Case cases[] = {
        {"first game, star 1", true, 1, 1, false, 2},
        {"first game, star 2", true, 2, 2, true, 3},
        {"later game, star 2", false, 3, 2, false, 4},
        {"background 4, then a star", false, 4, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player player;
        player.firstGame = c.firstGame;
        player.background = c.background;
        PlaySceneWorld world(player);
        world.app().step(1.0f);
        GameSceneClass* scene = world.scene();
        // A first game opens without hearts while a later game has them from the start, which is
        // why only the first game can show them flying in.
        EXPECT_EQ(scene->getChildByName("Life0") != nullptr, !c.firstGame);
        scene->addStartx_fuc(c.star);
        // Long enough for the star, the hearts and the change of background to finish; the checks
        // below read final positions, not ones along the way.
        world.app().step(1.2f);
        rapidjson::Document doc = dumped(world.app());
        EXPECT_EQ(picture(doc, "mLoadingLogo"), "sorvak/bg/bj_" + std::to_string(c.backgroundAfter) + ".jpg");
        // The new picture must have ended up on "mLoadingLogo", with no "newBg" node left over it.
        EXPECT_EQ(findDumped(doc["scene"], "newBg"), nullptr);
        EXPECT_EQ(GameDataClass::getInstance()->getGameSceneBgIdx(), c.backgroundAfter);
        const rapidjson::Value* star = findDumped(doc["scene"], "newStar" + std::to_string(c.star));
        const rapidjson::Value* mark = findDumped(doc["scene"], "mStar" + std::to_string(c.star));
        ASSERT_NE(star, nullptr);
        ASSERT_NE(mark, nullptr);
        // The star that was won and its mark are separate nodes, so equal positions show that the
        // flight ended on the right mark.
        EXPECT_NEAR((*star)["x"].GetFloat(), (*mark)["x"].GetFloat(), 0.5f);
        EXPECT_NEAR((*star)["y"].GetFloat(), (*mark)["y"].GetFloat(), 0.5f);
        // The first game ends with the hearts of star 2; otherwise the phase stays as it was.
        EXPECT_EQ(GameDataClass::getInstance()->getIsFirstGame_fuc(), c.firstGame && !c.heartsFlyIn);
        // Hearts are expected in two cases: they have just flown in, or the game is a later one
        // and had them already. The remaining case, star 1 of a first game, must still have none.
        if (c.heartsFlyIn || !c.firstGame) {
            for (int i = 0; i < 3; ++i) {
                const rapidjson::Value* heart = findDumped(doc["scene"], "Life" + std::to_string(i));
                ASSERT_NE(heart, nullptr) << i;
                // The tags 300, 301 and 302 follow the heart's index, so a heart that flew in can
                // be found by tag like one that was there from the start.
                EXPECT_EQ((*heart)["tag"].GetInt(), 300 + i);
                EXPECT_EQ((*heart)["opacity"].GetInt(), 255);
                EXPECT_NEAR((*heart)["scaleX"].GetFloat(), 0.85f, 0.01f);
                EXPECT_GT((*heart)["y"].GetFloat(), 1100.0f) << "a heart is not in its slot";
            }
        } else {
            EXPECT_EQ(findDumped(doc["scene"], "Life0"), nullptr);
        }
    }
}

// Sets score and progress on the board, ends the run, and follows the score of 4321 through the
// settlement, the record in memory, the stored text and the label on screen.
TEST(GameSceneClassTest, ANewBestScoreIsStoredBeforeTheSettlementWhichShowsIt) {
    PlaySceneWorld world;
    world.app().step(1.0f);
    SongRecordModel* record = SongRecordManagerClass::getInstance()->getCurPlaySong();
    ASSERT_NE(record, nullptr);
    // One tile past a third: 100 tiles give 34, which is above 33 and well below 66, so exactly
    // one crown is earned.
    const int tiles = record->getTilesNum() / 3 + 1;  // one crown
    BoardAccess::setLevelAndScore(world.board(), 0, 4321);
    BoardAccess::setProgress(world.board(), tiles, record->getTilesNum());
    world.scene()->gameOverCallBack_fuc();
    GameOverClass* over = settlement(world);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getScoredNum(), 4321);
    EXPECT_EQ(over->getBestScore(), 4321);
    EXPECT_EQ(over->getCrownCount(), 1);
    EXPECT_EQ(record->getBestScore(), 4321);
    // Reads the stored text back into a separate record. The live record above could hold the new
    // score without it having been written.
    SongRecordModel stored;
    stored.applyStoredText_fuc(eng::UserDefault::getInstance()->getStringForKey("song_record_1"));
    EXPECT_EQ(stored.getBestScore(), 4321);
    world.app().step(0.5f);
    rapidjson::Document doc = dumped(world.app());
    const rapidjson::Value* shown = findDumped(doc["scene"], "scoreLabel");
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ((*shown)["text"].GetString(), "4321");
    // One crown was earned in this run, and the count of new stars is one as well.
    EXPECT_EQ(GameDataClass::getInstance()->getGetNewStarCount(), 1);
}

// The star total (which unlocks songs) counts the stars a stored record earns as the run ends,
// not when the home scene shows them arriving: a settlement left any way keeps them. A run
// played again on the same scene counts only what it adds.
TEST(GameSceneClassTest, TheStarsARunEarnsCountInTheTotalAsItEnds) {
    PlaySceneWorld world;
    world.app().step(1.0f);
    GameDataClass* data = GameDataClass::getInstance();
    SongRecordModel* record = SongRecordManagerClass::getInstance()->getCurPlaySong();
    const int n = record->getTilesNum();
    struct Run {
        int score, tiles;
        int total;  // stars in the store after the run
    };
    int score = 100;
    for (const Run r : {Run{score, 2 * (n / 3), 2}, Run{score += 100, 2 * (n / 3), 2}, Run{score += 100, n, 3}}) {
        SCOPED_TRACE(::testing::Message() << r.tiles << " tiles");
        BoardAccess::setLevelAndScore(world.board(), 0, r.score);
        BoardAccess::setProgress(world.board(), r.tiles, n);
        world.scene()->gameOverCallBack_fuc();
        ASSERT_NE(settlement(world), nullptr);
        EXPECT_EQ(data->getSaveGetStarCount(), r.total);
        EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("mSaveGetStarCount"), r.total);
        world.scene()->startCallback_fuc(nullptr);
    }
}

// The prompt comes some time after the settlement, behind a temporary touch blocker. Each row ends
// a run with a given number of crowns and looks just before and just after that moment.
TEST(GameSceneClassTest, TheRatingPromptOpensAfterTheSettlementOnlyByItsRule) {
    struct Case {
        const char* what;
        bool firstTwoStar;
        bool newDay;
        bool rated;
        int crowns;
        bool opens;
    };
    // A player who has rated never gets the prompt. While the first two-star flag is up, two
    // crowns are required, and even a new day does not help with one. Once the flag is down, a new
    // day is enough with no crown at all.
    const Case cases[] = {
        {"first two-star run", true, false, false, 2, true},
        {"first flag, one crown", true, true, false, 1, false},
        {"a new day", false, true, false, 0, true},
        {"same day", false, false, false, 3, false},
        {"already rated", false, true, true, 2, false},
        {"already rated, first two-star run", true, false, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player player;
        player.firstTwoStar = c.firstTwoStar;
        player.newDay = c.newDay;
        player.rated = c.rated;
        PlaySceneWorld world(player);
        world.app().step(1.0f);
        SongRecordModel* record = SongRecordManagerClass::getInstance()->getCurPlaySong();
        const int n = record->getTilesNum();
        // The number of crowns picks the progress: with 90 tiles, 0, 30, 60 or 90 of them.
        const int tiles[] = {0, n / 3, 2 * (n / 3), n};
        BoardAccess::setProgress(world.board(), tiles[c.crowns], n);
        world.scene()->gameOverCallBack_fuc();
        // If the progress gave another number of crowns, the row would test a different rule, so
        // it stops here.
        ASSERT_EQ(settlement(world)->getCrownCount(), c.crowns);
        world.app().step(1.2f);
        EXPECT_EQ(world.scene()->getChildByName("mEvaluationDialog"), nullptr);
        // Together with the step above this fixes the moment: nothing at 1.2 s after the run
        // ended, the prompt by 1.3 s.
        world.app().step(0.1f);
        EXPECT_EQ(world.scene()->getChildByName("mEvaluationDialog") != nullptr, c.opens);
        // The touch blocker in front of the prompt has gone either way.
        EXPECT_EQ(world.scene()->getChildByName("mBgLayer"), nullptr);
        // Opening the prompt also uses up the new day.
        if (c.opens) {
            EXPECT_FALSE(GameDataClass::getInstance()->getCurDayIsNew());
        }
        // Two crowns take the flag down even when no prompt opens, as in the last row, where the
        // player has already rated.
        if (c.firstTwoStar && c.crowns >= 2) {
            EXPECT_FALSE(GameDataClass::getInstance()->getIsFirstTowStar());
        }
    }
}

}  // namespace

namespace {

// Plays a song with a finger that follows the board's target until endless play begins. Short
// effects are noted while the frames pass; lasting results are read from a dump at the end.
TEST(GameSceneClassTest, AWholeRunShowsItsScoreStarsCoinsAndTheEndlessBanner) {
    Player player;
    player.coins = 10;
    PlaySceneWorld world(player);
    world.app().step(0.5f);
    GameSceneClass* scene = world.scene();
    BlocksLayerClass* board = world.board();
    board_test::Finger finger(world.app(), board);
    finger.down();
    // The finger going down is what starts the board, so without this the long loop below would
    // run to its limit for nothing.
    ASSERT_TRUE(board->getIsStarted());
    bool banner = false, pulsed = false, flash = false, coinFlew = false, guideGone = false;
    float glowMax = 0.0f;
    // Taken after the start and compared in each frame, so the coin flag rises with the first coin
    // counted during play.
    const int coinsBefore = GameDataClass::getInstance()->getGoldNum_n();
    // At most 36000 frames, which is 600 s at 60 per second. Endless play alone does not end the
    // loop: the coin shower's reward must no longer be pending either, or its coins would be cut
    // off.
    for (int frame = 0; frame < 60 * 600 && !(board->getIsEndless() && !board->getIsRewardPending()); ++frame) {
        // During the coin shower the finger follows the lowest coin.
        const float x = playscene_test::aimX(board);
        // A negative aim means that there is no target now; the finger then stays where it is.
        if (x >= 0) finger.aimAt(x);
        world.app().stepFrames(1);
        // From here on, each flag keeps its value once true. The banner, the pulse and the flash
        // are gone again long before the run ends, so a check after the loop could not see them.
        banner = banner || scene->getChildByName("endlessBanner") != nullptr;
        pulsed = pulsed || scene->getChildByName("scoredLable_n")->getScale() > 1.2f;
        eng::Node* hit = scene->getChildByName("touchPrompt11");
        flash = flash || (hit != nullptr && hit->getOpacity() > 100);
        coinFlew = coinFlew || GameDataClass::getInstance()->getGoldNum_n() > coinsBefore;
        guideGone = guideGone || scene->getChildByName("mGuideBg")->getOpacity() == 0;
        if (eng::Node* glow = scene->getChildByName("topSp")) {
            // Only a fully opaque glow counts, so a position it has while hidden or fading cannot
            // raise the maximum.
            if (glow->getOpacity() == 255) glowMax = std::max(glowMax, glow->getPositionX());
        }
    }
    // Tells the two ways out of the loop apart: at the frame limit the board would not be endless.
    ASSERT_TRUE(board->getIsEndless());
    world.app().step(5.0f);
    // The banner may come up only after the loop has ended, so it is looked for once more after
    // the extra 5 s.
    banner = banner || scene->getChildByName("endlessBanner") != nullptr;
    finger.up();

    rapidjson::Document doc = dumped(world.app());
    const rapidjson::Value* score = findDumped(doc["scene"], "scoredLable_n");
    ASSERT_NE(score, nullptr);
    // Label and board are read with no frame stepped in between, so the two scores belong to the
    // same moment.
    EXPECT_EQ(std::string((*score)["text"].GetString()), std::to_string(board->getCurScore()));
    EXPECT_TRUE(pulsed);
    EXPECT_TRUE(flash);
    EXPECT_TRUE(guideGone);
    EXPECT_TRUE(banner);
    EXPECT_GT(glowMax, 360.0f) << "the glow did not follow the progress";
    for (int s = 1; s <= 3; ++s) {
        const rapidjson::Value* won = findDumped(doc["scene"], "newStar" + std::to_string(s));
        const rapidjson::Value* mark = findDumped(doc["scene"], "mStar" + std::to_string(s));
        ASSERT_NE(won, nullptr) << s;
        EXPECT_NEAR((*won)["x"].GetFloat(), (*mark)["x"].GetFloat(), 0.5f);
    }
    const rapidjson::Value* bar = findDumped(doc["scene"], "scoredProgressBar");
    ASSERT_NE(bar, nullptr);
    // The bar's second child is the part that carries the percentage, and it must be full once the
    // song is done.
    EXPECT_FLOAT_EQ((*bar)["children"][1]["percentage"].GetFloat(), 100.0f);
    // Three stars, three background changes and the board's one at the song's end.
    EXPECT_EQ(GameDataClass::getInstance()->getGameSceneBgIdx(), 1);
    // The coin shower's coins jumped and were counted one by one.
    EXPECT_TRUE(coinFlew);
    EXPECT_GT(GameDataClass::getInstance()->getGoldNum_n(), coinsBefore);
    // Reaching endless play is not the end of the run, so no settlement may be up.
    EXPECT_EQ(findDumped(doc["scene"], "overPrompt"), nullptr);
}

// What the board shows of a song's completion ("CLEAR!" from the reward on, "PERFECT" from the
// end of the shower), or null when nothing is left of it.
eng::Node* songCompleteAnimation(BlocksLayerClass* board) {
    for (const char* name : {"fa_gameover", "perfect", "songCompleteLeaving"}) {
        if (eng::Node* n = board->getChildByName(name)) return n;
    }
    return nullptr;
}

// Endless play and the settlement are not played under a wall of text: the song-complete
// animation leaves as endless play starts (and as the settlement opens), the endless banner
// after its entrance.
TEST(GameSceneClassTest, NothingOfTheSongsCompletionStaysOverEndlessPlayOrTheSettlement) {
    {
        SCOPED_TRACE("endless play");
        PlaySceneWorld world;
        world.app().step(0.5f);
        BlocksLayerClass* board = world.board();
        board_test::Finger finger(world.app(), board);
        finger.down();
        bool celebrated = false;
        for (int frame = 0; frame < 60 * 300 && !(board->getIsEndless() && !board->getIsRewardPending()); ++frame) {
            const float x = playscene_test::aimX(board);
            if (x >= 0) finger.aimAt(x);
            world.app().stepFrames(1);
            celebrated = celebrated || songCompleteAnimation(board) != nullptr;
        }
        ASSERT_TRUE(board->getIsEndless());
        EXPECT_TRUE(celebrated) << "the song's completion was never shown";
        struct Moment {
            float after;  // seconds into endless play
            bool banner;
        };
        float at = 0.0f;
        for (const Moment m : {Moment{1.0f, false}, Moment{2.0f, true}, Moment{2.6f, false}, Moment{10.0f, false}}) {
            SCOPED_TRACE(::testing::Message() << m.after << " s into endless play");
            for (; at < m.after; at += 1.0f / 60.0f) {
                const float x = playscene_test::aimX(board);
                if (x >= 0) finger.aimAt(x);
                world.app().stepFrames(1);
            }
            const eng::Node* banner = world.scene()->getChildByName("endlessBanner");
            EXPECT_EQ(banner != nullptr && banner->getOpacity() > 0, m.banner);
            if (m.after >= 2.0f) {
                EXPECT_EQ(songCompleteAnimation(board), nullptr);
            }
        }
        EXPECT_TRUE(board->getIsStarted()) << "endless play was lost under the text";
        finger.up();
    }
    {
        SCOPED_TRACE("the first game's settlement");
        Player player;
        player.firstGame = player.firstGameAnalytics = true;
        PlaySceneWorld world(player);
        ASSERT_TRUE(playTheFirstSongThrough(world));
        world.app().step(0.4f);
        EXPECT_EQ(songCompleteAnimation(world.board()), nullptr);
        EXPECT_EQ(world.board()->getChildByName("p3"), nullptr) << "the reward's stars over the settlement";
    }
}

// After the first touch nothing steers any more, so the run is lost by misses. The test counts how
// often the miss sprite appears until the revive offer comes.
TEST(GameSceneClassTest, MissesShowTheMissSpriteAndEmptyTheHearts) {
    PlaySceneWorld world;
    world.app().step(1.5f);
    std::string error;
    ASSERT_TRUE(world.runScript("start_run.script", &error)) << error;
    int missesSeen = 0;
    bool wasShown = false;
    ASSERT_TRUE(world.stepUntil(
        [&] {
            const bool shown = world.scene()->getChildByName("miss") != nullptr;
            // Counts appearances, not frames: shown, shown, hidden, shown makes two. Two misses
            // whose sprites follow without a gap count as one.
            missesSeen += shown && !wasShown ? 1 : 0;
            wasShown = shown;
            return reviveDialog(world) != nullptr;
        },
        60));
    EXPECT_GE(missesSeen, 3);
    rapidjson::Document doc = dumped(world.app());
    // Each miss must also have emptied a heart on screen, so by the time of the offer all three
    // slots show the other picture.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(picture(doc, "Life" + std::to_string(i)), "sorvak/bg/aixin2.png") << i;
}

}  // namespace

namespace {

// Drives the scene's heart and coin handlers directly with sprites placed on the board, and checks
// that the gain is shown when the sprite arrives and not when it sets off.
TEST(GameSceneClassTest, ACollectedHeartRefillsTheEmptiedSlotAndACoinCountsOne) {
    Player player;
    player.coins = 40;
    PlaySceneWorld world(player);
    world.app().step(1.0f);
    GameSceneClass* scene = world.scene();
    // The number of lives left is also the index of the slot just emptied: with 2 left, "Life2"
    // goes empty. Collecting a heart passes 3, the new total, and fills that same slot, so the
    // next round starts from full hearts.
    for (int lives : {2, 1}) {
        SCOPED_TRACE(lives);
        scene->deleteGameLife(lives);
        rapidjson::Document doc = dumped(world.app());
        EXPECT_EQ(picture(doc, "Life" + std::to_string(lives)), "sorvak/bg/aixin2.png");
        eng::Sprite* heart = eng::Sprite::create("sorvak/bg/aixin1.png");
        heart->setPosition(eng::Vec2(300, 400));
        world.board()->addChild(heart, 5);
        // The handler takes the heart off its parent at the end of the flight; this reference lets
        // the test look at it after that.
        heart->retain();
        scene->mLifeShowAc_fuc(heart, lives + 1);
        // Looks at 0.3 s and again at 0.7 s after the heart was collected: the slot is still empty
        // at the first look and filled at the second.
        world.app().step(0.3f);
        EXPECT_EQ(picture(dumped(world.app()), "Life" + std::to_string(lives)), "sorvak/bg/aixin2.png");
        world.app().step(0.4f);
        EXPECT_EQ(picture(dumped(world.app()), "Life" + std::to_string(lives)), "sorvak/bg/aixin1.png");
        EXPECT_EQ(heart->getParent(), nullptr);
        heart->release();
    }
    int posted = 0;
    // The counter's address serves as the observer's key. The handler refers to this local
    // variable, so it has to be removed before the test returns.
    eng::NotificationCenter::getInstance()->addObserver(&posted, [&](eng::Ref*) { ++posted; }, "gold_up");
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* coin = eng::Sprite::create("sorvak/home/jinbi.png");
        coin->setPosition(eng::Vec2(200 + 100 * i, 400));
        world.board()->addChild(coin, 5);
        // Only the first coin passes true, yet the balance rises by one for each of the three: the
        // flag does not change what a coin is worth.
        scene->mGoldShowAc_fuc(coin, i == 0);
    }
    // After 0.35 s the balance is still 40, and by 0.55 s it is 43, so coins are counted at the
    // end of their flight.
    world.app().step(0.35f);
    EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), 40);
    world.app().step(0.2f);
    EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), 43);
    // One "gold_up" notice per coin, not one for the group; the label in the top bar has followed
    // to 43 as well.
    EXPECT_EQ(posted, 3);
    eng::Node* bar = scene->getChildByName("mTopBarLayer_n");
    EXPECT_EQ(static_cast<TopBarLayerClass*>(bar)->getGoldLabel()->getString(), "43");
    eng::NotificationCenter::getInstance()->removeAllObservers(&posted);
}

// A picture first loaded in a play frame costs that frame its decode (a background 4-6 ms): the
// play scene's preload must cover everything it shows from the first touch through the
// stars, the background changes, the song's end and its coin shower, to endless play.
TEST(GameSceneClassTest, APlayedSongOnThePlaySceneLoadsNoPictureAfterItsFirstTouch) {
    playscene_test::PlaySceneWorld world;
    BlocksLayerClass* board = world.board();
    ASSERT_NE(board, nullptr);
    world.app().step(0.5f);  // the scene takes touches after its opening
    board_test::Finger finger(world.app(), board);
    finger.down();
    // The baseline is taken after the first touch, so pictures loaded by the opening or by the
    // touch itself are already in it.
    const std::size_t loaded = eng::TextureCache::getInstance()->getTextureCount();
    bool endless = false, coinCaught = false;
    const int coinsAtStart = GameDataClass::getInstance()->getGoldNum_n();
    for (int i = 0; i < 60 * 600 && !endless; ++i) {
        const float x = playscene_test::aimX(board);  // catch the shower's coins too
        if (x >= 0) finger.aimAt(x);
        world.app().stepFrames(1);
        // Checked after each single frame, so a failure names the first frame in which the count
        // changed and the test stops there.
        ASSERT_EQ(eng::TextureCache::getInstance()->getTextureCount(), loaded) << "a picture loaded in frame " << i;
        // Waits for the pending reward too, so that the coin shower is part of the frames being
        // checked.
        endless = board->getIsEndless() && !board->getIsRewardPending();
        coinCaught = coinCaught || GameDataClass::getInstance()->getGoldNum_n() > coinsAtStart;
    }
    finger.up();
    // This and the next check keep the test from passing emptily: a song that stalled, or a shower
    // without a caught coin, would load no new picture either.
    EXPECT_TRUE(endless) << "the song did not reach endless play";
    EXPECT_TRUE(coinCaught) << "no coin was caught, so the coin pictures were not tried";
}

}  // namespace
