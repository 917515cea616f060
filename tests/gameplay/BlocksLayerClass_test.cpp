// The board's rules, case by case: row placement, rests and bonus items, coin notes, the aim
// and miss bands, lives and invulnerability, revive levels and star thresholds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/NotificationCenter.h"
#include "core/Random.h"
#include "gameplay/BoardTestWorld.h"
#include "kit/tukUIKit.h"
#include "songs/SongNoteModel.h"

namespace {

using board_test::BoardHost;
using board_test::SongBoardWorld;

// Equal bounds leave the random step a single possible length, so a test using this is uncertain
// only about the direction taken. The other fields keep their defaults, among them the column
// limits 0.5 and 2.5.
BlocksLayerClass::Difficulty fixedStep(float step) {
    BlocksLayerClass::Difficulty d;
    d.intervalMin = step;
    d.intervalMax = step;
    return d;
}

// One start position for the column rule. `allowed` is checked both ways: every drawn column must
// be in it, and each of its members must be drawn at least once.
struct ColumnCase {
    const char* name;
    BlocksLayerClass::Difficulty difficulty;
    float last;
    bool lastWasHalf;
    std::set<float> allowed;
};

// Draws the next column many times from the same starting point and compares the set of results
// with the expected set. This covers both sides of a free choice as well as the fallbacks at the
// limits.
TEST(BlocksLayerClassTest, RowPlacementSteps) {
    BlocksLayerClass::Difficulty impossible;
    impossible.intervalMin = 3.0f;  // no column of 0.5..2.5 is 3 to 4 cells from any other
    impossible.intervalMax = 4.0f;
    // The two lengths differ so that the result shows which one was used: from 1.5 the half step
    // 0.3 gives 1.2 or 1.8, while the ordinary step 0.5 would give 1.0 or 2.0.
    BlocksLayerClass::Difficulty afterHalf = fixedStep(0.5f);
    afterHalf.interval = 0.3f;
    const std::vector<ColumnCase> cases = {
        {"right_edge_steps_left", fixedStep(0.5f), 2.5f, false, {2.0f}},
        {"left_edge_steps_right", fixedStep(0.5f), 0.5f, false, {1.0f}},
        {"middle_goes_either_way", fixedStep(0.5f), 1.5f, false, {1.0f, 2.0f}},
        {"step_wider_than_range_lands_on_a_limit", fixedStep(3.0f), 1.5f, false, {0.5f, 2.5f}},
        {"after_a_half_tile_the_half_step", afterHalf, 1.5f, true, {1.2f, 1.8f}},
        {"unreachable_distance_falls_back_to_the_minimum_step", impossible, 1.5f, false, {0.5f, 2.5f}},
    };
    SongBoardWorld world("c[K]");
    SongManagerClass::getInstance()->setSong(nullptr);  // no rows: only the column rule runs
    BoardHost host;
    host.build();
    for (const ColumnCase& c : cases) {
        std::set<float> seen;
        // Repeated draws are needed because a single one shows only one side. If both sides are
        // equally likely, 40 draws miss one of them with a chance of about 2 in 2^40.
        for (int i = 0; i < 40; ++i) {
            host.board->setDifficulty(c.difficulty);
            // chooseColumn_fuc stores its result as the new last column, so the start is set again
            // before each draw. Without this the draws would wander away from the case's start
            // position.
            host.board->setLastColumn(c.last);
            const float col = host.board->chooseColumn_fuc(c.lastWasHalf);
            bool known = false;
            for (float a : c.allowed) {
                known = known || std::fabs(a - col) < 1e-5f;
                if (std::fabs(a - col) < 1e-5f) {
                    // The expected value goes into the set, not the drawn one. A computed 1.5 -
                    // 0.3 may differ from 1.2 in its last bits, and the exact set comparison below
                    // would then fail.
                    seen.insert(a);
                }
            }
            EXPECT_TRUE(known) << c.name << " gave " << col;
            EXPECT_FLOAT_EQ(host.board->getLastColumn(), col) << c.name;
        }
        EXPECT_EQ(seen, c.allowed) << c.name << ": every allowed column comes up";
    }
}

// Follows one chain of columns, each the start of the next, so the distance rule is tried from
// many positions. The range is 2.0 wide, so from any column in it at least one side has room for a
// full 1.0 step and the fallback for unreachable distances is not needed.
TEST(BlocksLayerClassTest, RandomStepStaysWithinItsDistanceAndTheLimits) {
    SongBoardWorld world("c[K]");
    SongManagerClass::getInstance()->setSong(nullptr);
    BoardHost host;
    host.build();
    BlocksLayerClass::Difficulty d;  // defaults: distance 0.5..1.0 within 0.5..2.5
    host.board->setDifficulty(d);
    float last = 1.5f;
    host.board->setLastColumn(last);
    for (int i = 0; i < 300; ++i) {
        const float col = host.board->chooseColumn_fuc(false);
        EXPECT_GE(col, 0.5f);
        EXPECT_LT(col, 2.5f);
        EXPECT_GE(std::fabs(col - last), 0.5f);
        EXPECT_LE(std::fabs(col - last), 1.0f);
        last = col;
    }
}

// A song track and the number of bonus coins its rests must produce when the board is built.
struct RestCase {
    const char* name;
    const char* track;
    size_t goldItems;
};

TEST(BlocksLayerClassTest, RestsOfTwentyFourCellsPlaceOneBonusItem) {
    // H is 8 cells, I 4, J 2, K 1.
    const std::vector<RestCase> cases = {
        {"exactly_24", "c[K],empty[H],empty[H],empty[H],d[K]", 1},
        {"23_none", "c[K],empty[H],empty[H],empty[I],empty[J],empty[K],d[K]", 0},
        {"48_two", "c[K],empty[H],empty[H],empty[H],empty[H],empty[H],empty[H],d[K]", 2},
        {"a_note_restarts_the_count", "c[K],empty[H],empty[H],d[K],empty[H],e[K]", 0},
    };
    // The sums sit around the 24-cell limit: three H make exactly 24, while 8 + 8 + 4 + 2 + 1 = 23
    // falls one short. In the last case 16 and 8 cells also add up to 24, but the note between
    // them starts the count again, so no item appears.
    for (const RestCase& c : cases) {
        SongBoardWorld world(c.track);
        BoardHost host;
        host.build();
        // With three lives the item is a coin.
        EXPECT_EQ(host.board->getGoldBlocks().size(), c.goldItems) << c.name;
        EXPECT_TRUE(host.board->getLifeBlocks().empty()) << c.name;
        for (eng::Sprite* item : host.board->getGoldBlocks()) {
            EXPECT_EQ(item->getName(), "Animation");
            // On a board 720 wide this keeps the item's x between 144 and 576, away from both
            // sides.
            EXPECT_GE(item->getPositionX(), 720 * 0.2f);
            EXPECT_LE(item->getPositionX(), 720 * 0.8f);
        }
    }
}

// A life item depends on three things: fewer than three lives, none given before, and none still
// on the board. The passes change one of these at a time, and a coin appears whenever a condition
// fails.
TEST(BlocksLayerClassTest, ALifeItemOnlyWhenLivesAreShortAndNoneIsOnTheBoard) {
    SongBoardWorld world("c[K],empty[H],empty[H],empty[H]");
    BoardHost host;
    host.build();
    BlocksLayerClass* board = host.board;
    EXPECT_EQ(board->getGoldBlocks().size(), 1u) << "three lives: a coin";
    // One more pass of the song: its 24 cells of rest place one item.
    auto pass = [board] {
        // The song is rewound first, because a song already read to its end would give no more
        // rows. The loop then does its work in its condition, adding rows until addNextBlock_fuc
        // reports that none is left.
        SongManagerClass::getInstance()->reset_fuc();
        while (board->addNextBlock_fuc()) {
        }
    };
    board->reset_fuc();
    // Lives are set after the board's reset, so the pass runs with two whatever the reset does to
    // them.
    BoardAccess::setLives(board, 2);
    pass();
    EXPECT_EQ(board->getLifeBlocks().size(), 1u) << "two lives, none placed: a life";
    pass();
    // The count is 1 and not 2 because the reset above also removed the coin from the first build.
    EXPECT_EQ(board->getGoldBlocks().size(), 1u) << "one was given already: a coin";
    // Only the record of a life having been given is cleared. The item itself stays on the board,
    // so the next pass tests that condition alone.
    BoardAccess::clearLifeItemGiven(board);
    pass();
    EXPECT_EQ(board->getGoldBlocks().size(), 2u) << "one still on the board: a coin";
    // The life item falls off the bottom uncollected and frees its place.
    board->upLBlocks_fuc(1.0e6f);
    EXPECT_TRUE(board->getLifeBlocks().empty());
    BoardAccess::clearLifeItemGiven(board);
    pass();
    EXPECT_EQ(board->getLifeBlocks().size(), 1u);
}

// In a run of coin notes only the first is there to be shot. The later ones still become rows, but
// already marked as played.
TEST(BlocksLayerClassTest, LaterCoinNotesAreInvisiblePlayedRowsThatAreNeverMissed) {
    SongBoardWorld world("C-99[L],C-99[L],C-99[L],c[K]");
    BoardHost host;
    host.build();
    const auto& rows = host.board->getRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[0]->getIsPlayed());
    EXPECT_TRUE(rows[0]->firstTile()->isVisible());
    // Being marked as played is what keeps these two rows out of the miss count: of the four rows
    // only the first and the last are left, which gives the 2 misses expected below.
    for (size_t i : {1u, 2u}) {
        EXPECT_TRUE(rows[i]->getIsPlayed()) << i;
        EXPECT_FALSE(rows[i]->firstTile()->isVisible()) << i;
        EXPECT_TRUE(rows[i]->firstTile()->getIsHalfBlock()) << i;
    }
    for (BlockRowClass* row : rows) {
        EXPECT_EQ(row->getBlocksCount(), 1.0f);
    }
    // Nothing is hit (no pictures): only the first coin and the last note are missed.
    world.app().tap(360, 200);
    world.app().step(6);
    EXPECT_EQ(host.misses, 2);
}

// The settings for one board and the effect each tile must end up with, read from the name of its
// head picture.
struct EffectCase {
    const char* name;
    int moveNum;
    float shrinkMin;                 // 1: no shrinking
    std::vector<std::string> heads;  // head name per row, bottom first
    int shrinkNum = 1;
};

// Rebuilds the same four-note board under different settings. With moveNum 2 and speedUpNum 1, the
// first and third tiles are not due to move and so speed up, while the second and fourth move.
TEST(BlocksLayerClassTest, AOneCellTileGetsOneEffectAtMostAndMovingComesFirst) {
    // Shrinking (when on) and speeding up are asked for on every tile; moving every moveNum-th.
    const std::vector<EffectCase> cases = {
        {"moving_wins_over_both", 1, 0.5f, {"bMove", "bMove", "bMove", "bMove"}},
        {"shrinking_is_tried_before_speeding_up", 0, 0.5f, {"bScale", "bScale", "bScale", "bScale"}},
        {"sped_up_when_nothing_else", 0, 1.0f, {"bSpeed", "bSpeed", "bSpeed", "bSpeed"}},
        {"counters_run_only_for_tiles_they_may_take", 2, 1.0f, {"bSpeed", "bMove", "bSpeed", "bMove"}},
        {"shrink_interval_0_never_shrinks", 0, 0.5f, {"bSpeed", "bSpeed", "bSpeed", "bSpeed"}, 0},
    };
    for (const EffectCase& c : cases) {
        SongBoardWorld world("c[K],d[K],e[K],f[K]");
        BoardHost host;
        host.build();
        BlocksLayerClass* board = host.board;
        BlocksLayerClass::Difficulty d;
        d.moveNum = c.moveNum;
        d.moveMin = 0.1f;
        d.moveMax = 0.2f;
        d.blockScaleMin = c.shrinkMin;
        // Minimum and maximum both at 1.0 leave a tile at full size, which is how a case switches
        // shrinking off without touching its interval.
        d.blockScaleMax = c.shrinkMin < 1.0f ? 0.6f : 1.0f;
        d.scaleNum = c.shrinkNum;
        d.speedUpNum = 1;
        d.speedUpMin = 240;  // twice the song's 120 BPM
        d.speedUpMax = 241;
        // build() has already made rows under the old settings. The board is cleared, the new
        // settings put in and the song rewound before rows are added again; in another order some
        // rows would carry the old difficulty or the song would not start at its first note.
        board->reset_fuc();
        board->setDifficulty(d);
        SongManagerClass::getInstance()->reset_fuc();
        board->addFirstBlock_fuc();
        board->addBlock_fuc();
        world.app().step(0.1f);  // the pictures change 0.02 s after the row is made
        const auto& rows = board->getRows();
        ASSERT_EQ(rows.size(), c.heads.size()) << c.name;
        const float plain = 90.0f / 120.0f;  // the song's speed ratio
        for (size_t i = 0; i < rows.size(); ++i) {
            eng::Node* head = rows[i]->firstTile()->getChildByTag(BlockNodeClass::kHeadTag);
            ASSERT_NE(head, nullptr) << c.name << " row " << i;
            EXPECT_EQ(head->getName(), c.heads[i]) << c.name << " row " << i;
            // The speed drawn lies between 240 and 241 against the song's 120, so the ratio is at
            // most 241 / 120 * 0.75 = 1.506. That is within 0.01 of the expected 1.5.
            const float expected = c.heads[i] == "bSpeed" ? 2.0f * plain : plain;
            EXPECT_NEAR(rows[i]->getBlocksFromMultiple(), expected, 0.01f) << c.name << " row " << i;
        }
    }
}

// Places the lowest row at exact distances from the crosshair line and runs one update. Both ends
// of the aim band, +20 and -20, still react, and a row at exactly -160 is not yet missed.
TEST(BlocksLayerClassTest, AimBandAndMissBand) {
    struct BandCase {
        const char* name;
        float offset;  // row y - crosshair line
        bool reacts;
        bool missed;
    };
    const std::vector<BandCase> cases = {
        {"aim_at_plus_20", 20.0f, true, false},
        {"aim_just_above", 20.01f, false, false},
        {"aim_at_minus_20", -20.0f, true, false},
        {"miss_band_edge_is_not_a_miss", -160.0f, false, false},
        {"just_below_the_band_is_a_miss", -160.05f, false, true},
    };
    for (const BandCase& c : cases) {
        SongBoardWorld world("c[K],d[K]");
        BoardHost host;
        host.build();
        BlockRowClass* row = host.board->getRows().front();
        row->setPositionY(host.board->getCrosshairLine() + c.offset);
        host.board->updateOne_fuc(0);  // dt 0: the row stays where it was put
        EXPECT_EQ(row->getIsAnimation(), c.reacts) << c.name;
        EXPECT_EQ(host.misses, c.missed ? 1 : 0) << c.name;
    }
}

// A miss costs a life only if no other miss cost one within the last second, and in the first game
// it costs none. Starting from three lives, two paid misses leave 1 and one paid miss leaves 2.
TEST(BlocksLayerClassTest, LivesAndTheSecondAfterAMiss) {
    struct LifeCase {
        const char* name;
        bool firstGame;
        float gapSeconds;  // between the two misses; < 0: both in one frame
        int livesAfter;
    };
    const std::vector<LifeCase> cases = {
        {"two_in_one_frame_cost_one", false, -1, 2},
        {"two_within_a_second_cost_one", false, 0.5f, 2},
        {"two_a_second_and_more_apart_cost_two", false, 1.2f, 1},
        {"first_game_costs_none", true, 1.2f, 3},
    };
    for (const LifeCase& c : cases) {
        SongBoardWorld world("c[K],d[K],e[K]", c.firstGame);
        BoardHost host;
        host.build();
        const auto& rows = host.board->getRows();
        ASSERT_GE(rows.size(), 2u);
        // 200 under the line is well past the 160 at which a row counts as missed.
        const float below = host.board->getCrosshairLine() - 200;
        // The pointer is taken before the first miss because `rows` refers to the board's own
        // list, where an index may mean another row after an update.
        BlockRowClass* second = rows[1];
        rows[0]->setPositionY(below);
        if (c.gapSeconds < 0) {
            second->setPositionY(below);
        }
        host.board->updateOne_fuc(0);
        if (c.gapSeconds >= 0) {
            // Running the app lets the time since the first miss pass; the second row is moved
            // down only afterwards, so the gap is exactly the one under test.
            world.app().step(c.gapSeconds);
            second->setPositionY(below);
            host.board->updateOne_fuc(0);
        }
        EXPECT_EQ(host.board->getLifeVal_fuc(), c.livesAfter) << c.name;
        // Every miss is reported, free or not, and the missed tiles are written off and scored.
        EXPECT_EQ(host.misses, 2) << c.name;
        EXPECT_EQ(host.scene.named("deleteGameLife").size(), 2u) << c.name;
        EXPECT_EQ(host.board->getCurPlayedBlockCount(), 2) << c.name;
    }
}

// Neither level nor score decides the result alone: with score 0 the levels 7, 23 and 24 give 5,
// 13 and 14. A high score can even raise the level, as 30 with 4000 points becomes 40.
TEST(BlocksLayerClassTest, ReviveLevel) {
    struct ReviveCase {
        int level, score, expected;
    };
    const std::vector<ReviveCase> cases = {
        {20, 450, 13}, {30, 4000, 40}, {6, 250, 2}, {7, 0, 5}, {17, 100, 5}, {23, 0, 13}, {24, 0, 14},
    };
    SongBoardWorld world("c[K]");
    BoardHost host;
    host.build();
    for (const ReviveCase& c : cases) {
        // Both values are set anew for each case, since rectifyBlocks_fuc overwrites the level.
        BoardAccess::setLevelAndScore(host.board, c.level, c.score);
        host.board->rectifyBlocks_fuc();
        EXPECT_EQ(host.board->getCurPlayTimes(), c.expected) << "level " << c.level << " score " << c.score;
    }
}

// Scores one short tile on the board.
void scoreOne(BlocksLayerClass* board) {
    // The tile belongs to no row and goes straight to the board's end-of-touch handler, so scoring
    // is tested without aiming or hit tests. Its score is set by hand to 1, which makes the total
    // equal to the number of calls.
    SongNoteModel* note = SongNoteModel::create("c[K]");
    note->setTileLength(1.0f);
    BlockNodeClass* tile = BlockNodeClass::create(note, {}, BLOCK_TYPE_NORMAL);
    tile->setScore(1);
    board->onBlockTouchEnded_fuc(tile);
}

TEST(BlocksLayerClassTest, StarThresholds) {
    SongBoardWorld world("c[K]");
    BoardHost host;
    host.build();
    // 332 of 1000 scored: the 333rd tile is exactly 33.3 percent.
    BoardAccess::setProgress(host.board, 331, 1000);
    scoreOne(host.board);
    EXPECT_EQ(host.board->getStars(), 0);
    scoreOne(host.board);
    EXPECT_EQ(host.board->getStars(), 1);
    // One more tile makes 666 of 1000, or 66.6 percent, which brings the second star. Setting the
    // progress leaves the score alone, so the total below is 3, one for each tile scored.
    BoardAccess::setProgress(host.board, 665, 1000);
    scoreOne(host.board);
    EXPECT_EQ(host.board->getStars(), 2);
    EXPECT_EQ(host.board->getCurScore(), 3);
}

TEST(BlocksLayerClassTest, AJumpPastBothThresholdsGivesOneStarPerTile) {
    SongBoardWorld world("c[K]");
    BoardHost host;
    host.build();
    // With only two tiles in the song, the first already makes 50 percent and the second 100. Each
    // brings one star and one addStartx_fuc call.
    BoardAccess::setProgress(host.board, 0, 2);
    scoreOne(host.board);
    EXPECT_EQ(host.board->getStars(), 1);
    scoreOne(host.board);
    EXPECT_EQ(host.board->getStars(), 2);
    EXPECT_EQ(host.scene.named("addStartx_fuc").size(), 2u);
}

TEST(BlocksLayerClassTest, EveryFiftiethScoredTileRaisesTheLevel) {
    SongBoardWorld world("c[K]");
    BoardHost host;
    host.build();
    // Stopping at 49 and then adding a single tile pins the change to the 50th exactly; the next
    // 50 show that the count goes on to 100.
    for (int i = 0; i < 49; ++i) {
        scoreOne(host.board);
    }
    EXPECT_EQ(host.board->getCurPlayTimes(), 0);
    scoreOne(host.board);
    EXPECT_EQ(host.board->getCurPlayTimes(), 1);
    for (int i = 0; i < 50; ++i) {
        scoreOne(host.board);
    }
    EXPECT_EQ(host.board->getCurPlayTimes(), 2);
}

TEST(BlocksLayerClassTest, StopDoesNothingBeforeTheFirstStartAndNotificationStopsARun) {
    SongBoardWorld world("c[K],d[K],e[K],f[K]");
    BoardHost host;
    host.build();
    // Posted before any run exists, the notification must leave the board able to start normally
    // with the tap that follows.
    eng::NotificationCenter::getInstance()->postNotification("stopGame_fuc");
    EXPECT_FALSE(host.board->getIsStarted());
    world.app().tap(360, 200);
    ASSERT_TRUE(host.board->getIsStarted());
    EXPECT_EQ(host.m1Values, std::vector<bool>{false});
    EXPECT_FALSE(host.board->startGame_fuc(0)) << "already started";
    eng::NotificationCenter::getInstance()->postNotification("stopGame_fuc");
    EXPECT_FALSE(host.board->getIsStarted());
    const float t = host.board->getPlayTime();
    world.app().step(1);
    EXPECT_FLOAT_EQ(host.board->getPlayTime(), t) << "a stopped run does not move";
    // A tap takes a stopped run up again, but the start callback is counted over both starts and
    // stays at 1.
    world.app().tap(360, 200);
    EXPECT_TRUE(host.board->getIsStarted());
    EXPECT_EQ(host.starts, 1) << "the game-start callback runs once";
}

TEST(BlocksLayerClassTest, TouchesAreRefusedWhileTheDownloadScreenIsUpOrTheBoardIsHidden) {
    SongBoardWorld world("c[K],d[K]");
    BoardHost host;
    host.build();
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    eng::Node* download = eng::Node::create();
    // The board recognises the download screen by this child name on the running scene. The node
    // is plain and handles no touches itself, so the refusal comes from the board.
    running->addChild(download, 10000, std::string("download"));
    world.app().tap(360, 200);
    EXPECT_FALSE(host.board->getIsStarted());
    download->removeFromParent();

    // The download node is gone by now, so this refusal is due to the hidden board alone. The last
    // tap, at the same spot, then shows that nothing else was holding the start back.
    host.board->setVisible(false);
    world.app().tap(360, 200);
    EXPECT_FALSE(host.board->getIsStarted());
    host.board->setVisible(true);

    world.app().tap(360, 200);
    EXPECT_TRUE(host.board->getIsStarted());
    EXPECT_TRUE(host.scene.has("onGuideShow_fuc(1,0,0,0)"));
}

TEST(BlocksLayerClassTest, HitTestUsesTheMiddleHalfOfTheTileAndTheUpperMiddleOfTheCrosshair) {
    // Tile 100 x 100, crosshair 80 x 80 centred at (300, 500): the tile band is x +-25 around
    // its centre over its full height; the crosshair band x +-20, from y 480 up to 500.
    struct HitCase {
        const char* name;
        float dx, dy;  // tile centre - crosshair centre
        int gunScope;
        bool hit;
    };
    // Sideways the half widths add up to 25 + 20 = 45, so 44 hits and 46 does not. Upwards, a tile
    // 49 higher has its bottom at 500 + 49 - 50 = 499, just under the centre at 500, and at 51 it
    // is at 501. Downwards, -69 puts its top at 481, inside the band that starts at 480, and -71
    // puts it at 479.
    const std::vector<HitCase> cases = {
        {"centred", 0, 0, 0, true},
        {"just_inside_sideways", 44, 0, 0, true},
        {"just_outside_sideways", 46, 0, 0, false},
        {"gun_scope_widens_the_band", 46, 0, 5, true},
        {"tile_bottom_just_under_the_crosshair_centre", 0, 49, 0, true},
        {"tile_bottom_above_the_crosshair_centre", 0, 51, 0, false},
        {"tile_top_just_over_a_quarter_below", 0, -69, 0, true},
        {"tile_top_below_the_band", 0, -71, 0, false},
    };
    SongBoardWorld world("c[K]");
    BoardHost host;
    host.build();
    // Bare nodes are enough because the test depends on their boxes alone. With the anchor in the
    // middle, a position is also the centre, and as children of the same board both use the same
    // coordinates.
    eng::Node* crosshair = eng::Node::create();
    crosshair->setContentSize(eng::Size(80, 80));
    crosshair->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    crosshair->setPosition(300, 500);
    eng::Node* tile = eng::Node::create();
    tile->setContentSize(eng::Size(100, 100));
    tile->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    host.board->addChild(crosshair);
    host.board->addChild(tile);
    for (const HitCase& c : cases) {
        tile->setPosition(300 + c.dx, 500 + c.dy);
        host.board->setAddGunScope(c.gunScope);
        EXPECT_EQ(host.board->isCollsion_fuc(tile, crosshair, 0, 0), c.hit) << c.name;
    }
}

// Dragged hard against either edge, the sight the player sees (its picture, wherever its wander
// takes it) stays whole on the board, frame after frame, at the left edge and at the right.
// A row meeting the line pulses both rings of the sight: down, up past their size, back to it
// in 0.28 s. A pulse asked for while one runs starts again from the ring's own size, and one asked
// for after it ended runs as the first did.
TEST(BlocksLayerClassTest, EveryRowMeetingTheLinePulsesTheSightsRingsAgain) {
    board_test::StagedBoardWorld world(1, false);
    BoardHost host;
    host.build();
    eng::Node* sight = host.board->getCrosshair()->getChildByName("crosshairNode");
    ASSERT_NE(sight, nullptr);
    // The smallest and largest scale expected of each ring. The peak is a range because the scale
    // is only seen once per frame and the true top may fall between two frames.
    const struct {
        const char* name;
        float low, peakMin, peakMax;
    } rings[] = {{"crosshairchild1", 0.3f, 1.5f, 2.0f}, {"crosshairchild2", 0.8f, 1.1f, 1.4f}};
    // At 60 frames a second, 4 frames are about 0.07 s, well inside a pulse of 0.28 s, and 30
    // frames are 0.5 s, after its end.
    const struct {
        const char* when;
        int earlierFrames;  // frames an earlier pulse runs before this one is asked for (-1: none)
    } starts[] = {{"first", -1}, {"while another runs", 4}, {"after another ended", 30}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.when);
        if (start.earlierFrames >= 0) {
            host.board->aimAtAnimation_fuc(false);
            world.app().stepFrames(start.earlierFrames);
        }
        host.board->aimAtAnimation_fuc(false);
        // Both start values lie outside any scale the rings reach, so the first frame replaces
        // them.
        float least[2] = {9, 9}, most[2] = {0, 0};
        for (int frame = 0; frame < 18; ++frame) {  // 0.3 s
            world.app().stepFrames(1);
            for (int i = 0; i < 2; ++i) {
                const float s = sight->getChildByName(rings[i].name)->getScale();
                least[i] = std::min(least[i], s);
                most[i] = std::max(most[i], s);
            }
        }
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(rings[i].name);
            EXPECT_NEAR(least[i], rings[i].low, 0.05f);
            EXPECT_GE(most[i], rings[i].peakMin * 0.95f);
            EXPECT_LE(most[i], rings[i].peakMax);
            EXPECT_FLOAT_EQ(sight->getChildByName(rings[i].name)->getScale(), 1.0f) << "back to its size";
        }
    }
}

TEST(BlocksLayerClassTest, CrosshairStaysWholeOnTheBoardWhenDraggedAgainstAnEdge) {
    board_test::StagedBoardWorld world(1, false);
    BoardHost host;
    host.build();
    eng::Sprite* crosshair = host.board->getCrosshair();
    eng::Node* sight = crosshair->getChildByName("crosshairNode");
    ASSERT_NE(sight, nullptr);
    // The limits are measured on the visible sight, not on the crosshair node that carries it,
    // because the sight also moves within that node.
    const float half = sight->getContentSize().width / 2;
    ASSERT_GT(half, 0);
    // A drag that starts before any tap starts the run.
    world.app().press(360, 200);
    world.app().move(350, 200);
    EXPECT_TRUE(host.board->getIsStarted());
    // The targets lie far outside the board, so the clamp has to act. The second trip to the left
    // starts from the right edge and so crosses the whole board.
    for (const float to : {-2000.0f, 4000.0f, -2000.0f}) {
        SCOPED_TRACE(to < 0 ? "left edge" : "right edge");
        world.app().move(to, 200);
        float nearest = 720;  // the closest the sight came to the edge it was dragged against
        // The 2.5 s at each edge give the sight's own wander time to swing outwards, when it would
        // be most likely to leave the board.
        for (int frame = 0; frame < 150; ++frame) {
            world.app().stepFrames(1);
            const float centre = sight->convertToWorldSpace(perVec_fuc(0.5f, 0.5f, sight)).x;
            ASSERT_GE(centre - half, 0.0f) << "frame " << frame;
            ASSERT_LE(centre + half, 720.0f) << "frame " << frame;
            // Without this distance the test would also pass for a sight that never left the
            // middle of the board.
            nearest = std::min(nearest, to < 0 ? centre - half : 720.0f - (centre + half));
        }
        EXPECT_LT(nearest, 45.0f) << "the sight reaches the edge it is dragged against";
    }
    world.app().release(-2000, 200);
}

TEST(BlocksLayerClassTest, LifeItemIsCollectedOnceAndAnEscapedOneFreesItsPlace) {
    board_test::StagedBoardWorld world(1, false);
    BoardHost host;
    host.build();
    eng::Sprite* crosshair = host.board->getCrosshair();
    // The crosshair's own movement is stopped so that it still stands at `onLine` when the items
    // placed there are checked.
    crosshair->stopAllActions();
    const eng::Vec2 onLine(crosshair->getPositionX(), host.board->getCrosshairLine());
    host.board->addLBlocks_fuc(onLine);
    // A distance of 0 leaves the item on the crosshair, where it is collected. The second call
    // must find nothing more, so lives go from 3 to 4 and not to 5.
    host.board->upLBlocks_fuc(0);
    host.board->upLBlocks_fuc(0);
    EXPECT_EQ(host.board->getLifeVal_fuc(), 4) << "a life even at three";
    EXPECT_EQ(host.scene.named("mLifeShowAc_fuc").size(), 1u);
    EXPECT_TRUE(host.board->getLifeBlocks().empty());

    host.board->addGBlocks_fuc(onLine);
    host.board->upGBlocks_fuc(0);
    EXPECT_EQ(host.scene.named("mGoldShowAc_fuc").size(), 1u);

    host.board->addLBlocks_fuc(eng::Vec2(100, 5));
    // From y 5 a move of 10 takes the item to -5, past the bottom edge and far from the crosshair,
    // so it goes without being collected.
    host.board->upLBlocks_fuc(10);
    EXPECT_TRUE(host.board->getLifeBlocks().empty()) << "below 0 it is gone";
}

// Plays the reward frame by frame until it ends by itself, and notes the music volume each time a
// coin drops. The entry at index n is thus the volume after coin n + 1, as long as no frame drops
// two.
TEST(BlocksLayerClassTest, RewardDropsFiftyCoinsWithinItsBandAndFadesTheMusic) {
    board_test::StagedBoardWorld world(1, false);
    BoardHost host;
    host.build();
    world.app().tap(360, 200);
    host.board->addJiangLi_fuc();
    SongManagerClass* songs = SongManagerClass::getInstance();
    std::vector<float> volumes;  // after each dropped coin
    int left = 50;
    bool dropping = false;
    size_t lastCoins = 0;
    // The bound of 12 s at 60 frames a second keeps a reward that never ends from hanging the
    // test; the checks after the loop would then fail.
    for (int i = 0; i < 60 * 12 && host.board->getIsRewardPending(); ++i) {
        world.app().stepFrames(1);
        EXPECT_LE(std::abs(host.board->getRewardOffset()), 180);
        // Once set this stays set, so the coin counter is read only from the moment the drop has
        // begun.
        dropping = dropping || host.board->getisGoldBlocksOver();
        if (dropping && host.board->getRewardCoinsLeft() < left) {
            left = host.board->getRewardCoinsLeft();
            volumes.push_back(songs->getBackgroundMusicVolume_fuc());
        }
        // Overwritten every frame, so after the loop it tells how many coins were still on the
        // board in the last frame.
        lastCoins = host.board->getRewardCoins().size();
    }
    const int dropped = 50 - left;
    EXPECT_EQ(dropped, 50);
    EXPECT_EQ(lastCoins, 0u);
    EXPECT_FALSE(host.board->getIsRewardPending()) << "the reward led into endless play";
    // This must stop the test when it fails, because entries 4 and 5 are read next.
    ASSERT_GE(volumes.size(), 6u);
    EXPECT_FLOAT_EQ(volumes[4], 1.0f) << "five coins leave the music alone";
    // The sixth coin is the first to lower the volume, by 0.03. At that rate the remaining coins
    // would take off 45 * 0.03 = 1.35, more than the full volume, so the last entry shows the
    // floor at 0.
    EXPECT_NEAR(volumes[5], 0.97f, 1e-4f);
    EXPECT_FLOAT_EQ(volumes.back(), 0.0f) << "never below 0";
}

}  // namespace
