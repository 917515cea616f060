// Whole runs of a shipped song on the headless world: an autoplayed run, a run without input,
// music and tiles staying together (also across stops during the reward and a finished
// download), the last life among two misses, and the same seed and input giving the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/NotificationCenter.h"
#include "gameplay/BoardTestWorld.h"

namespace {

using board_test::BoardHost;
using board_test::Finger;
using board_test::StagedBoardWorld;

constexpr int kSong = 1;
constexpr float kFrame = 1.0f / 60.0f;

// Starts the run with one tap and plays no more input until the board reports the run lost
// (at most two minutes of frames).
void startAndLoseTheRun(StagedBoardWorld& world, BoardHost& host) {
    world.app().tap(360, 200);
    for (int i = 0; i < 60 * 120 && host.gameOverStars.empty(); ++i) {
        world.app().stepFrames(1);
    }
}

// Plays frames with the crosshair kept under the next unplayed tile; stops after maxFrames or
// when until() holds. Answers the frames played.
template <typename Until>
int autoplay(StagedBoardWorld& world, BoardHost& host, Finger& finger, int maxFrames, Until until) {
    int frames = 0;
    for (; frames < maxFrames && !until(); ++frames) {
        const float x = board_test::nextTileX(host.board);
        if (x >= 0) {
            finger.aimAt(x);
        }
        world.app().stepFrames(1);
    }
    return frames;
}

TEST(BlocksLayerPlayTest, AutoplayScoresEveryTileAndGoesThroughTheRewardIntoEndlessPlay) {
    StagedBoardWorld world(kSong, false);
    ASSERT_NE(world.song(), nullptr);
    BoardHost host;
    host.build();
    Finger finger(world.app(), host.board);
    finger.down();
    ASSERT_TRUE(host.board->getIsStarted());
    EXPECT_EQ(host.starts, 1);

    autoplay(world, host, finger, 60 * 600, [&] { return host.board->getIsEndless(); });
    ASSERT_TRUE(host.board->getIsEndless()) << "the song never completed";

    // Every tile of the song was scored by a shot, none was missed.
    EXPECT_EQ(host.scene.named("updateScoreLabelNumber").size(),
              static_cast<size_t>(world.song()->getTilesNum()));
    EXPECT_EQ(host.board->getCurScore(), world.song()->getFullScore());
    EXPECT_TRUE(host.scene.named("deleteGameLife").empty());
    EXPECT_EQ(host.misses, 0);
    EXPECT_EQ(host.board->getLifeVal_fuc(), 3);
    EXPECT_EQ(host.board->getStars(), 3);
    for (int s : {1, 2, 3}) {
        EXPECT_TRUE(host.scene.has("addStartx_fuc(" + std::to_string(s) + ")")) << s;
    }
    EXPECT_TRUE(host.scene.has("setScoredProgressBarRercentage(100)"));
    EXPECT_EQ(host.board->getGameMode_fuc(), EGAME_MODE_PLAY);
    EXPECT_EQ(host.newBackgrounds, 1);
    EXPECT_TRUE(host.scene.has("showBestScore_fuc()"));

    // The reward: 50 coins, then the song again as endless play.
    autoplay(world, host, finger, 60 * 20, [&] { return !host.board->getIsRewardPending(); });
    ASSERT_FALSE(host.board->getIsRewardPending()) << "the reward never ended";
    EXPECT_EQ(host.board->getRewardCoinsLeft(), 0);
    EXPECT_TRUE(host.scene.has("showLife_old()"));
    EXPECT_EQ(host.endlessAnnouncements, 1);
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_FALSE(host.board->getRows().empty());

    // Endless play scores on.
    const int before = host.board->getCurPlayedBlockCount();
    autoplay(world, host, finger, 60 * 10, [] { return false; });
    EXPECT_GT(host.board->getCurPlayedBlockCount(), before);
    EXPECT_EQ(host.board->getLifeVal_fuc(), 3);
    finger.up();
}

TEST(BlocksLayerPlayTest, EveryPackagedSongCanBePlayedToTheEndWithoutAMiss) {
    std::vector<int> ids;
    {
        StagedBoardWorld world(kSong, false);
        for (int i = 0; i < SongManagerClass::getInstance()->getSongCount(); ++i) {
            SongModel* song = SongManagerClass::getInstance()->getSongList_fuc()[static_cast<size_t>(i)];
            if (!song->getIsBottom() && song->getIsDownload() == 0) {
                ids.push_back(song->getID());
            }
        }
    }
    ASSERT_GT(ids.size(), 3u);
    for (int id : ids) {
        StagedBoardWorld world(id, false);
        BoardHost host;
        host.build();
        Finger finger(world.app(), host.board);
        finger.down();
        autoplay(world, host, finger, 60 * 900, [&] { return host.board->getIsEndless(); });
        EXPECT_TRUE(host.board->getIsEndless()) << "song " << id;
        EXPECT_EQ(host.scene.named("updateScoreLabelNumber").size(),
                  static_cast<size_t>(world.song()->getTilesNum()))
            << "song " << id;
        EXPECT_EQ(host.board->getCurScore(), world.song()->getFullScore()) << "song " << id;
        EXPECT_EQ(host.misses, 0) << "song " << id;
        EXPECT_EQ(host.board->getStars(), 3) << "song " << id;
        finger.up();
    }
}

TEST(BlocksLayerPlayTest, WithoutInputTheRunLosesThreeLivesAndReportsOneSecondAfterTheLast) {
    StagedBoardWorld world(kSong, false);
    BoardHost host;
    host.build();
    world.app().tap(360, 200);
    ASSERT_TRUE(host.board->getIsStarted());

    for (int i = 0; i < 60 * 120 && host.gameOverStars.empty(); ++i) {
        world.app().stepFrames(1);
    }
    ASSERT_EQ(host.gameOverStars.size(), 1u);
    // Every miss is reported; a miss within a second of a lost life costs nothing and is
    // reported with the same count.
    std::vector<board_test::RecordingScene::Call> lost;
    for (const auto& call : host.scene.named("deleteGameLife")) {
        if (lost.empty() || lost.back().text != call.text) lost.push_back(call);
    }
    ASSERT_EQ(lost.size(), 3u);
    EXPECT_EQ(lost[0].text, "deleteGameLife(2)");
    EXPECT_EQ(lost.back().text, "deleteGameLife(0)");
    // Each life went at least a second after the one before.
    EXPECT_GE(lost[1].frame - lost[0].frame, 60u);
    EXPECT_GE(lost[2].frame - lost[1].frame, 60u);
    // Game over is reported one second of frames after the last life.
    EXPECT_EQ(host.gameOverFrames[0] - lost.back().frame, 60u);
    EXPECT_EQ(host.gameOverStars[0], host.board->getStars());
    EXPECT_TRUE(host.board->getisGameOver());
    EXPECT_FALSE(host.board->getIsStarted());
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());

    // Lost: touches are refused until a revive.
    world.app().tap(360, 200);
    EXPECT_FALSE(host.board->getIsStarted());
}

TEST(BlocksLayerPlayTest, MusicAndTilesStayWithinAFrameAlsoAfterStopAndResume) {
    StagedBoardWorld world(kSong, false);
    BoardHost host;
    host.build();
    Finger finger(world.app(), host.board);
    finger.down();
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    double worst = 0;
    int compared = 0;
    bool stopped = false;
    for (int i = 0; i < 60 * 600 && !host.board->getIsEndless(); ++i) {
        if (i == 60 * 20 && !stopped) {
            // The pause button stops the run; two seconds later a touch resumes it.
            stopped = true;
            finger.up();
            host.board->stopGame_fuc(nullptr);
            world.app().stepFrames(120);
            EXPECT_FALSE(host.board->getIsStarted());
            finger.down();
            ASSERT_TRUE(host.board->getIsStarted());
        }
        const float x = board_test::nextTileX(host.board);
        if (x >= 0) {
            finger.aimAt(x);
        }
        world.app().stepFrames(1);
        if (audio->isBackgroundMusicPlaying()) {
            worst = std::max(worst, std::fabs(audio->getMusicPosition() - host.board->getPlayTime()));
            ++compared;
        }
    }
    EXPECT_TRUE(stopped);
    EXPECT_GT(compared, 60 * 30);
    EXPECT_LT(worst, kFrame);
    finger.up();
}

TEST(BlocksLayerPlayTest, ReviveGivesThreeLivesClearsTheTilesBelowTheLineAndTheNextTouchResumes) {
    StagedBoardWorld world(kSong, false);
    BoardHost host;
    host.build();
    startAndLoseTheRun(world, host);
    ASSERT_EQ(host.gameOverStars.size(), 1u);

    // The play scene's revive, in its order.
    host.board->rectifyBlocks_fuc();
    host.board->updateLowerBpmNew();
    host.board->reliveGame_fuc(true);
    EXPECT_EQ(host.board->getLifeVal_fuc(), 3);
    EXPECT_TRUE(host.scene.has("reliveGameLife(1)"));
    EXPECT_FALSE(host.board->getisGameOver());
    EXPECT_FALSE(host.board->getIsStarted()) << "waits for a touch";
    for (BlockRowClass* row : host.board->getRows()) {
        if (row->getPositionY() < host.board->getCrosshairLine()) {
            EXPECT_FALSE(row->firstTile()->isVisible());
            EXPECT_TRUE(row->getIsPlayed());
        }
    }

    Finger finger(world.app(), host.board);
    finger.down();
    ASSERT_TRUE(host.board->getIsStarted());
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    const size_t livesLost = host.scene.named("deleteGameLife").size();
    double worst = 0;
    autoplay(world, host, finger, 60 * 10, [&] {
        worst = std::max(worst, std::fabs(audio->getMusicPosition() - host.board->getPlayTime()));
        return false;
    });
    EXPECT_LT(worst, kFrame);
    EXPECT_EQ(host.scene.named("deleteGameLife").size(), livesLost) << "an autoplayed revive loses nothing";
    finger.up();
}

TEST(BlocksLayerPlayTest, RestartAfterALostRunPlaysTheSongAfreshFromItsStart) {
    StagedBoardWorld world(kSong, false);
    BoardHost host;
    host.build();
    startAndLoseTheRun(world, host);
    ASSERT_EQ(host.gameOverStars.size(), 1u);
    host.board->overHide(false);

    // The play scene's restart on the same scene.
    SongManagerClass::getInstance()->reset_fuc();
    host.board->reset_fuc();
    host.board->setGameMode_fuc(EGAME_MODE_PLAY);
    host.board->addFirstBlock_fuc();
    host.board->addBlock_fuc();
    EXPECT_EQ(host.board->getLifeVal_fuc(), 3);
    EXPECT_EQ(host.board->getStars(), 0);
    EXPECT_TRUE(host.board->getCrosshair()->isVisible());
    ASSERT_FALSE(host.board->getRows().empty());

    Finger finger(world.app(), host.board);
    finger.down();
    ASSERT_TRUE(host.board->getIsStarted());
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    EXPECT_NEAR(audio->getMusicPosition(), 0.0, 1e-6) << "the song starts again";
    double worst = 0;
    autoplay(world, host, finger, 60 * 10, [&] {
        worst = std::max(worst, std::fabs(audio->getMusicPosition() - host.board->getPlayTime()));
        return false;
    });
    EXPECT_LT(worst, kFrame);
    EXPECT_GT(host.board->getCurPlayedBlockCount(), 5);
    EXPECT_EQ(host.board->getLifeVal_fuc(), 3);
    finger.up();
}

TEST(BlocksLayerPlayTest, ASecondCompletionInEndlessPlayRestartsTheSongWithoutAReward) {
    StagedBoardWorld world(kSong, false);
    BoardHost host;
    host.build();
    Finger finger(world.app(), host.board);
    finger.down();
    autoplay(world, host, finger, 60 * 900, [&] { return host.newBackgrounds >= 2; });
    ASSERT_EQ(host.newBackgrounds, 2) << "the endless lap never completed";
    EXPECT_EQ(host.scene.named("showBestScore_fuc").size(), 2u) << "best score at the reward and after it";
    EXPECT_EQ(host.endlessAnnouncements, 1);
    EXPECT_FALSE(host.board->getIsRewardPending());
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_FALSE(host.board->getRows().empty());
    // The second lap's rows scroll faster than the song's own tempo.
    EXPECT_GT(host.board->getRows().back()->getBlocksFromMultiple(), 1.5f);
    finger.up();
}

TEST(BlocksLayerPlayTest, FirstGameCostsNoLifeAndEndsAfterTheRewardWithThreeStars) {
    StagedBoardWorld world(kSong, true);
    BoardHost host;
    host.build();
    world.app().tap(360, 200);
    world.app().step(8);
    EXPECT_GT(host.misses, 0);
    EXPECT_EQ(host.board->getLifeVal_fuc(), 3) << "no miss costs a life in the first game";
    EXPECT_EQ(host.scene.named("deleteGameLife").size(), static_cast<size_t>(host.misses));

    Finger finger(world.app(), host.board);
    finger.down();
    autoplay(world, host, finger, 60 * 600, [&] { return !host.gameOverStars.empty(); });
    ASSERT_EQ(host.gameOverStars.size(), 1u) << "the first game never ended";
    EXPECT_EQ(host.gameOverStars[0], 3);
    EXPECT_TRUE(host.board->getIsCelebration());
    EXPECT_FALSE(host.board->getIsEndless());
    EXPECT_EQ(host.endlessAnnouncements, 0);
    EXPECT_EQ(host.board->getRewardCoinsLeft(), 0);
    finger.up();
}

// The hit sequence (score after each scored tile, with the frame) of an autoplayed minute.
std::vector<std::string> scriptedRun(uint32_t seed) {
    StagedBoardWorld world(kSong, false, seed);
    BoardHost host;
    host.build();
    Finger finger(world.app(), host.board);
    finger.down();
    autoplay(world, host, finger, 60 * 60, [] { return false; });
    std::vector<std::string> hits;
    for (const auto& call : host.scene.named("updateScoreLabelNumber")) {
        hits.push_back(call.text + "@" + std::to_string(call.frame));
    }
    hits.push_back("score " + std::to_string(host.board->getCurScore()));
    finger.up();
    return hits;
}

// The window changes shape mid-run, taller, wider and back: the board is laid out on each canvas
// as if dealt on it (the line at 30 % of its height, the crosshair over the same place across)
// while the run stands stopped, every row still reaches the line at its moment of the song,
// every picture keeps its size, a long column not yet shot spans its note on the new cells, and
// nothing of the run is lost. Played on, the tiles stay with the music and none is missed.
TEST(BlocksLayerPlayTest, ANewCanvasMidRunKeepsTheTilesInShapeAndInTimeWithTheMusic) {
    StagedBoardWorld world(kSong, false);
    BoardHost host;
    host.build();
    BlocksLayerClass* board = host.board;
    Finger finger(world.app(), board);
    finger.down();
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    double worst = 0;
    const auto playFor = [&](int frames) {
        autoplay(world, host, finger, frames, [] { return false; });
    };
    playFor(60 * 8);

    // Each picture of a tile, its size on the screen and its column's span (head bottom to top).
    struct Seen {
        float toLine;                  // seconds until the row reaches the line
        float acrossShare;             // the head's centre as a share of the board's width
        float width, height, span;     // the head's size on the screen; the long column's span
        bool longUnshot;
    };
    const auto look = [&] {
        std::vector<Seen> seen;
        const float v = GameDataClass::getInstance()->getBlockMoveSpeed();
        for (BlockRowClass* row : board->getRows()) {
            BlockNodeClass* tile = row->firstTile();
            eng::Node* head = tile == nullptr ? nullptr : tile->getChildByTag(BlockNodeClass::kHeadTag);
            if (head == nullptr) continue;
            const eng::Size s = head->getContentSize();
            const eng::Vec2 a = head->convertToWorldSpace(eng::Vec2(0, 0));
            const eng::Vec2 b = head->convertToWorldSpace(eng::Vec2(s.width, s.height));
            float top = b.y;
            const int n = tile->getNormalTileNum();
            if (n > 0) {
                eng::Node* cap = tile->getChildByTag(BlockNodeClass::kHeadTag + std::max(1, n - 2));
                if (cap != nullptr) {
                    const eng::Size c = cap->getContentSize();
                    top = cap->convertToWorldSpace(eng::Vec2(c.width, c.height)).y;
                }
            }
            seen.push_back({(row->getPositionY() - board->getCrosshairLine()) / (v * row->getBlocksFromMultiple()),
                            (a.x + b.x) / 2 / board->getContentSize().width, b.x - a.x, b.y - a.y, top - a.y,
                            n > 0 && !tile->getIsPlayed()});
        }
        return seen;
    };

    const std::vector<eng::Size> canvases = {{720, 1600}, {960, 1280}, {720, 1280}};
    int longColumns = 0;
    for (const eng::Size& canvas : canvases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(canvas.width)) + "x" + std::to_string(static_cast<int>(canvas.height)));
        finger.up();
        board->stopGame_fuc(nullptr);  // a resize stops the run
        const std::vector<Seen> before = look();
        ASSERT_GT(before.size(), 3u);
        const float ky = canvas.height / board->getContentSize().height;
        const float across = board->getCrosshair()->getPositionX() / board->getContentSize().width;
        const int score = board->getCurScore(), lives = board->getLifeVal_fuc(), played = board->getCurPlayedBlockCount();
        const float progress = board->getCurPercent(), playTime = board->getPlayTime();

        board->layoutForCanvas_fuc(canvas);

        EXPECT_EQ(board->getContentSize(), canvas);
        EXPECT_FLOAT_EQ(board->getCrosshairLine(), 0.3f * canvas.height);
        EXPECT_FLOAT_EQ(board->getCrosshair()->getPositionY(), 0.3f * canvas.height);
        EXPECT_NEAR(board->getCrosshair()->getPositionX() / canvas.width, across, 1e-4f);
        EXPECT_FLOAT_EQ(board->getUnitHeight(), canvas.height / 4);
        const std::vector<Seen> after = look();
        ASSERT_EQ(after.size(), before.size()) << "no row came or went";
        for (size_t i = 0; i < after.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            EXPECT_NEAR(after[i].toLine, before[i].toLine, 1e-4f) << "the row's moment on the line";
            EXPECT_NEAR(after[i].acrossShare, before[i].acrossShare, 1e-4f);
            EXPECT_NEAR(after[i].width, before[i].width, 0.01f) << "the tile keeps its shape";
            EXPECT_NEAR(after[i].height, before[i].height, 0.01f) << "the tile keeps its shape";
            if (before[i].longUnshot) {
                ++longColumns;
                // Whole segments: the column follows its note's length to within two of them.
                EXPECT_NEAR(after[i].span, before[i].span * ky, 2.0f * before[i].height) << "the column spans its note";
            }
        }
        EXPECT_EQ(board->getCurScore(), score);
        EXPECT_EQ(board->getLifeVal_fuc(), lives);
        EXPECT_EQ(board->getCurPlayedBlockCount(), played);
        EXPECT_EQ(board->getCurPercent(), progress);
        EXPECT_EQ(board->getPlayTime(), playTime);
        EXPECT_FALSE(board->getIsStarted()) << "still stopped";

        world.app().stepFrames(30);
        EXPECT_EQ(board->getPlayTime(), playTime) << "nothing moves while stopped";
        finger.down();
        ASSERT_TRUE(board->getIsStarted()) << "a touch plays on";
        for (int f = 0; f < 60 * 6; ++f) {
            playFor(1);
            if (audio->isBackgroundMusicPlaying())
                worst = std::max(worst, std::fabs(audio->getMusicPosition() - board->getPlayTime()));
        }
    }
    EXPECT_GT(longColumns, 0) << "the song put no long tile on the board to look at";
    EXPECT_LT(worst, kFrame);
    autoplay(world, host, finger, 60 * 600, [&] { return board->getIsEndless(); });
    EXPECT_TRUE(board->getIsEndless()) << "the song played on to its end";
    EXPECT_EQ(host.misses, 0) << "every tile could be shot on the new canvases";
    finger.up();
}

TEST(BlocksLayerPlayTest, SameSeedAndInputGiveTheSameRun) {
    const std::vector<std::string> first = scriptedRun(5u);
    ASSERT_GT(first.size(), 20u);
    EXPECT_EQ(scriptedRun(5u), first);
}

}  // namespace

// The app leaves the foreground during the end-of-song reward (the notification stops the run).
// Case "back_during_reward": a touch comes back while the coins still fall. Case
// "away_until_it_ends": the shower ends while the run is stopped. Either way the rows stay put
// during the reward, nothing plays on while the run is stopped, and endless play begins in step
// with the music once a touch resumes it.
TEST(BlocksLayerPlayTest, AStopDuringTheRewardHoldsTheRowsUntilEndlessPlayIsResumed) {
    struct StopCase {
        const char* name;
        bool touchDuringShower;
    };
    for (const StopCase& c : {StopCase{"back_during_reward", true}, StopCase{"away_until_it_ends", false}}) {
        StagedBoardWorld world(kSong, false);
        BoardHost host;
        host.build();
        Finger finger(world.app(), host.board);
        finger.down();
        autoplay(world, host, finger, 60 * 600, [&] { return host.board->getIsEndless(); });
        ASSERT_TRUE(host.board->getIsRewardPending()) << c.name;
        finger.up();
        world.app().stepFrames(30);
        eng::NotificationCenter::getInstance()->postNotification("stopGame_fuc");
        ASSERT_FALSE(host.board->getIsStarted()) << c.name;
        ASSERT_FALSE(host.board->getRows().empty()) << c.name;
        const float rowY = host.board->getRows().front()->getPositionY();
        const float playTime = host.board->getPlayTime();
        if (c.touchDuringShower) {
            world.app().stepFrames(30);
            finger.down();
            world.app().stepFrames(60);
            EXPECT_TRUE(host.board->getIsRewardPending()) << c.name << ": the shower is still on";
            EXPECT_FLOAT_EQ(host.board->getRows().front()->getPositionY(), rowY) << c.name;
            EXPECT_FLOAT_EQ(host.board->getPlayTime(), playTime) << c.name;
            autoplay(world, host, finger, 60 * 20, [&] { return !host.board->getIsRewardPending(); });
        } else {
            for (int i = 0; i < 60 * 20 && host.board->getIsRewardPending(); ++i) {
                world.app().stepFrames(1);
            }
            ASSERT_FALSE(host.board->getIsRewardPending()) << c.name;
            world.app().stepFrames(120);
            EXPECT_FALSE(host.board->getIsStarted()) << c.name;
            EXPECT_FLOAT_EQ(host.board->getRows().front()->getPositionY(), rowY)
                << c.name << ": nothing scrolls while the run is stopped";
            EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying()) << c.name;
            finger.down();
        }
        ASSERT_FALSE(host.board->getIsRewardPending()) << c.name;
        EXPECT_TRUE(host.board->getIsStarted()) << c.name;
        eng::AudioEngine* audio = eng::AudioEngine::getInstance();
        double worst = 0;
        autoplay(world, host, finger, 60 * 10, [&] {
            if (audio->isBackgroundMusicPlaying()) {
                worst = std::max(worst, std::fabs(audio->getMusicPosition() - host.board->getPlayTime()));
            }
            return false;
        });
        EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << c.name;
        EXPECT_LT(worst, kFrame) << c.name;
        EXPECT_EQ(host.misses, 0) << c.name;
        finger.up();
    }
}

namespace {

// The last life goes on one of two tiles missed in the same frame: that row blinks and the run
// is lost; the other miss is reported but loses nothing more and does not lose the run again.
TEST(BlocksLayerPlayTest, ASecondMissInTheFrameOfTheLastLifeChangesNothingMore) {
    board_test::SongBoardWorld world("c[K],d[K],e[K]");
    BoardHost host;
    host.build();
    const auto& rows = host.board->getRows();
    ASSERT_GE(rows.size(), 2u);
    BoardAccess::setLives(host.board, 1);
    const float below = host.board->getCrosshairLine() - 200;
    BlockRowClass* first = rows[1];  // the update walks the rows from the top
    BlockRowClass* second = rows[0];
    first->setPositionY(below);
    second->setPositionY(below);
    const unsigned actionsBefore = second->getNumberOfRunningActions();
    host.board->updateOne_fuc(0);
    EXPECT_TRUE(host.board->getisGameOver());
    EXPECT_EQ(host.board->getLifeVal_fuc(), 0);
    EXPECT_EQ(host.misses, 2);
    EXPECT_GT(first->getNumberOfRunningActions(), 0u) << "the row of the last life blinks";
    EXPECT_EQ(second->getNumberOfRunningActions(), actionsBefore) << "the second miss changes nothing";
}

}  // namespace

namespace {

// A song whose audio must be fetched first: the first touch opens the download screen and is
// refused; when the download finishes the music is set up and paused (the game-start callback
// has run) and the next touch resumes the run from the song's start with the music playing.
TEST(BlocksLayerPlayTest, AFinishedDownloadSetsTheMusicUpPausedAndTheNextTouchPlays) {
    int id = -1;
    {
        StagedBoardWorld probe(kSong, false);
        for (SongModel* song : SongManagerClass::getInstance()->getSongList_fuc()) {
            if (song->getIsDownload() == 1) {
                id = song->getID();
                break;
            }
        }
    }
    ASSERT_GE(id, 0) << "no packaged song is fetched on demand";
    StagedBoardWorld world(id, false);
    ASSERT_TRUE(GameDataClass::getInstance()->IsNeedDownLoad_fuc(id));
    BoardHost host;
    host.build();
    std::function<void()> finish;
    std::string requested;
    host.board->setDownloadScreenFactory_fuc(
        [&](const std::string& name, int songId, std::function<void()> done) {
            requested = name + "#" + std::to_string(songId);
            finish = std::move(done);
            return eng::Node::create();
        });
    world.app().tap(360, 200);
    EXPECT_FALSE(host.board->getIsStarted());
    EXPECT_EQ(requested, std::to_string(id) + ".mp3#" + std::to_string(id));
    eng::Node* screen = eng::Director::getInstance()->getRunningScene()->getChildByName("download");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(finish);

    // The download screen stores the file, goes and reports.
    const std::string stored =
        eng::FileUtils::getInstance()->getWritablePath() + "mp3/" + std::to_string(id) + ".mp3";
    std::filesystem::create_directories(std::filesystem::path(stored).parent_path());
    std::filesystem::copy_file(std::string(TREVALON_STAGED_ASSETS) + "/cv/" + std::to_string(kSong) + ".mp3",
                               stored);
    screen->removeFromParent();
    finish();
    EXPECT_EQ(host.starts, 1);
    EXPECT_FALSE(host.board->getIsStarted());
    EXPECT_EQ(host.scene.named("onGuideShow_fuc(0").size(), 2u);
    world.app().stepFrames(30);
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(host.board->getPlayTime(), 0.0f);

    world.app().tap(360, 200);
    EXPECT_TRUE(host.board->getIsStarted());
    EXPECT_EQ(host.starts, 1) << "the game-start callback ran once";
    world.app().stepFrames(30);
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_NEAR(eng::AudioEngine::getInstance()->getMusicPosition(), host.board->getPlayTime(), kFrame);
}

}  // namespace
