// The catalogue of SongManagerClass: song list and difficulty table read from CSV fixtures.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/Log.h"
#include "data/AssetManifest.h"
#include "songs/SongManagerClass.h"
#include "songs/SongTestWorld.h"

namespace {

using songs_test::songRow;
using songs_test::SongTestWorld;

TEST(SongCatalogueTest, ReadsEveryColumnOfASongRow) {
    SongTestWorld world;
    // The quoted name contains a comma. The row has 17 cells only when the quotes are honoured; a
    // plain split at commas would give 18 and shift every column after the name by one.
    world.writeSongList("3,12,\"Night, Train\",2,5,100,150,120.5,Ann Author,1,3,20,95.7,4,2,1,0\n");
    SongManagerClass* songs = SongManagerClass::getInstance();
    ASSERT_EQ(songs->getSongCount(), 1);
    const SongModel* s = songs->getSongList_fuc()[0];
    EXPECT_EQ(s->getIndex(), 3);
    EXPECT_EQ(s->getID(), 12);
    EXPECT_EQ(s->getFileName(), "Night, Train");
    EXPECT_EQ(s->getUnlockType(), 2);
    EXPECT_EQ(s->getUnlockVal(), 5);
    EXPECT_EQ(s->getTilesNum(), 100);
    EXPECT_EQ(s->getFullScore(), 150);
    EXPECT_FLOAT_EQ(s->getBPM(), 120.5f);  // decimal column keeps its fraction
    EXPECT_EQ(s->getAuthor(), "Ann Author");
    EXPECT_EQ(s->getIsDownload(), 1);
    EXPECT_EQ(s->getIsUnLock(), 3);
    EXPECT_EQ(s->getUnLockCoin(), 20);
    EXPECT_FLOAT_EQ(s->getNewBpm(), 95.0f);  // integer column: the fraction is cut off
    EXPECT_EQ(s->getIconType(), 4);
    EXPECT_TRUE(s->getIsHot());  // any non-zero integer is true
    EXPECT_TRUE(s->getIsFreeAndNodown());
    EXPECT_FALSE(s->getIsBottom());
    // Fields that no column fills keep their defaults.
    EXPECT_EQ(s->getIsNewSongId(), -1);
    // Being listed does not make a song loaded: the row fills the catalogue columns, while the
    // chapters stay at 0 here.
    EXPECT_FALSE(s->getIsSongLoaded());
    EXPECT_EQ(s->getChapterLength(), 0);
}

TEST(SongCatalogueTest, EmptyCellsKeepDefaultsAndNumbersAreLenient) {
    struct CellCase {
        const char* row;
        int id;
        float bpm;
        float newBpm;
        int icon;
        bool hot;
    };
    // An empty or absent cell and an unreadable one differ: for the new BPM, an empty cell keeps
    // the default 90, while "x" is parsed and gives 0. The same column is an integer, so 7.9
    // becomes 7 and 99999999999 stops at the int maximum before it is stored as a float.
    const CellCase cases[] = {
        {"0,1\n", 1, 0.0f, 90.0f, 1, false},                 // short row: all defaults
        {"0,2,,,,,,,,,,,,,,,\n", 2, 0.0f, 90.0f, 1, false},  // every cell empty
        {"0,3x,,,,,,88.25abc,,,,,7.9,-2,0,,\n", 3, 88.25f, 7.0f, -2, false},
        {"0,+4,,,,,,1e2,,,,,+60,  5,-1,,\n", 4, 100.0f, 60.0f, 5, true},
        {"0,abc,,,,,,0x1A,,,,,x,z,00,,\n", 0, 0.0f, 0.0f, 0, false},
        {"0,5,,,,,,.5,,,,,,,,,\n", 5, 0.5f, 90.0f, 1, false},
        {"0,6,,,,,,inf,,,,,99999999999,,,,\n", 6, 0.0f, 2147483647.0f, 1, false},
    };
    for (const CellCase& c : cases) {
        // Each case needs its own world, and the row must be written before the manager is asked
        // for: no explicit load call follows, so the table is read on the way to the first count.
        SongTestWorld world;
        world.writeSongList(c.row);
        SongManagerClass* songs = SongManagerClass::getInstance();
        ASSERT_EQ(songs->getSongCount(), 1) << c.row;
        const SongModel* s = songs->getSongList_fuc()[0];
        EXPECT_EQ(s->getID(), c.id) << c.row;
        EXPECT_FLOAT_EQ(s->getBPM(), c.bpm) << c.row;
        EXPECT_FLOAT_EQ(s->getNewBpm(), c.newBpm) << c.row;
        EXPECT_EQ(s->getIconType(), c.icon) << c.row;
        EXPECT_EQ(s->getIsHot(), c.hot) << c.row;
    }
}

TEST(SongCatalogueTest, LookupsByIdAndPosition) {
    SongTestWorld world;
    // The BPM marks the rows: 100 and 120 tell the two songs with ID 7 apart, which their ID alone
    // could not.
    world.writeSongList(songRow(0, 7, "100") + songRow(1, 9, "110") + songRow(2, 7, "120"));
    SongManagerClass* songs = SongManagerClass::getInstance();
    ASSERT_EQ(songs->getSongCount(), 3);
    // With no song chosen yet, the current ID reads as 0.
    EXPECT_EQ(songs->getCurSongID_fuc(), 0);
    // Two rows with ID 7: the earlier one is found.
    ASSERT_NE(songs->getSongByID_fuc(7), nullptr);
    EXPECT_FLOAT_EQ(songs->getSongByID_fuc(7)->getBPM(), 100.0f);
    EXPECT_EQ(songs->getSongByID_fuc(8), nullptr);

    // Positions outside the list (the count itself included) load the first song.
    const std::pair<int, int> positions[] = {{1, 9}, {-1, 7}, {3, 7}, {300, 7}, {2, 7}};
    for (const auto& [index, id] : positions) {
        // Clearing the current song keeps the cases independent. Several of them expect ID 7, so a
        // load that did nothing could otherwise pass on the song left by the case before.
        songs->setSong(nullptr);
        songs->loadSongByIndex_fuc(index);
        EXPECT_EQ(songs->getCurSongID_fuc(), id) << "index " << index;
    }
}

TEST(SongCatalogueTest, KeepsAtMostThreeHundredSongs) {
    SongTestWorld world;
    std::string rows;
    // The IDs run from 1000 to 1304. The first 300 rows are kept, so position 299 holds 1299, and
    // 1300 is the first ID that must not be found.
    for (int i = 0; i < 305; ++i) {
        rows += songRow(i, 1000 + i, "100");
    }
    world.writeSongList(rows);
    SongManagerClass* songs = SongManagerClass::getInstance();
    EXPECT_EQ(songs->getSongCount(), 300);
    EXPECT_EQ(songs->getSongList_fuc()[299]->getID(), 1299);
    EXPECT_EQ(songs->getSongByID_fuc(1300), nullptr);
}

TEST(SongCatalogueTest, MissingTablesGiveAnEmptyCatalogue) {
    SongTestWorld world;
    SongManagerClass* songs = SongManagerClass::getInstance();
    EXPECT_EQ(songs->getSongCount(), 0);
    EXPECT_EQ(songs->getDifficultyCount(), 0);
    EXPECT_EQ(songs->getSongByID_fuc(0), nullptr);
    EXPECT_EQ(songs->getDifficultyListId_fuc(0), nullptr);
    EXPECT_EQ(songs->getDifficultyListId_fuc(50), nullptr);
    // Position 0 is also where invalid positions end up, so an empty list has nothing to fall back
    // on. The current song stays null, and asking for a tile then gives null as well.
    songs->loadSongByIndex_fuc(0);
    EXPECT_EQ(songs->getSong(), nullptr);
    std::vector<SongNoteModel*> list;
    EXPECT_EQ(songs->nextTile_fuc(list, nullptr), nullptr);
}

TEST(SongCatalogueTest, DifficultyRowsAndLevelLookup) {
    SongTestWorld world;
    std::string table = "h0,h1,h2,h3,h4,h5,h6,h7,h8,h9,h10,h11,h12,h13,h14,h15,h16,h17\n";
    table += "0,0.25,3.5,0.1,0.9,0.45,1.5,0.5,2.5,3.9,0.8,1.2,2.9,1.1,0.6,4.7,1.05,1.25\n";
    table += "1\n";  // only the level: every other value keeps its default
    // Levels 2 to 44 bring the table to 45 rows after the header, four more than the 41 that are
    // kept (levels 0 to 40).
    for (int level = 2; level < 45; ++level) {
        table += std::to_string(level) + ",,,,,,,,,\n";
    }
    world.writeAsset("data/difficulty.csv", table);
    SongManagerClass* songs = SongManagerClass::getInstance();
    ASSERT_EQ(songs->getDifficultyCount(), 41);

    const DifficultyModel* d = songs->getDifficultyListId_fuc(0);
    ASSERT_NE(d, nullptr);
    // Both arrays follow the column order but leave out the three integer columns (cells 3.9, 2.9
    // and 4.7), which are checked separately below. The maximum move comes before the minimum:
    // 1.5, then 0.5. An entry added to one array needs its partner at the same index in the other.
    const float floats[] = {d->getLeftScope(),     d->getRightScope(),    d->getIntervalMin(),
                            d->getIntervalMax(),   d->getInterval(),      d->getMoveMax(),
                            d->getMoveMin(),       d->getSpeedTime(),     d->getBlockScaleMin(),
                            d->getBlockScaleMax(), d->getIntervalKorKL(), d->getIntervalDistance(),
                            d->getSpeedUpMin(),    d->getSpeedUpMax()};
    const float expected[] = {0.25f, 3.5f, 0.1f, 0.9f, 0.45f, 1.5f,  0.5f,
                              2.5f,  0.8f, 1.2f, 1.1f, 0.6f,  1.05f, 1.25f};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_FLOAT_EQ(floats[i], expected[i]) << "value " << i;
    }
    // The three integer columns cut their fractions.
    EXPECT_EQ(d->getMoveNum(), 3);
    EXPECT_EQ(d->getScaleNum(), 2);
    EXPECT_EQ(d->getSpeedUpNum(), 4);

    const DifficultyModel* defaults = songs->getDifficultyListId_fuc(1);
    EXPECT_EQ(defaults->getDifficulty(), 1);
    EXPECT_FLOAT_EQ(defaults->getLeftScope(), 0.5f);
    EXPECT_FLOAT_EQ(defaults->getRightScope(), 2.5f);
    EXPECT_FLOAT_EQ(defaults->getIntervalMax(), 0.5f);
    EXPECT_FLOAT_EQ(defaults->getInterval(), 0.3f);
    EXPECT_FLOAT_EQ(defaults->getBlockScaleMin(), 1.0f);
    EXPECT_EQ(defaults->getScaleNum(), 1);
    EXPECT_FLOAT_EQ(defaults->getIntervalKorKL(), 1.0f);
    EXPECT_FLOAT_EQ(defaults->getIntervalDistance(), 0.4f);

    EXPECT_EQ(songs->getDifficultyListId_fuc(40)->getDifficulty(), 40);
    // Level 50 yields the very same object as level 40, the last one kept, whereas a negative
    // level yields nothing.
    EXPECT_EQ(songs->getDifficultyListId_fuc(50), songs->getDifficultyListId_fuc(40));
    EXPECT_EQ(songs->getDifficultyListId_fuc(-1), nullptr);
}

TEST(SongCatalogueTest, FewerThanFortyOneLevelsGiveNoLevelForHighLookups) {
    SongTestWorld world;
    // The first line is skipped even when it has a single cell, so four lines make three levels.
    world.writeAsset("data/difficulty.csv", "header\n0\n1\n2\n");
    SongManagerClass* songs = SongManagerClass::getInstance();
    EXPECT_EQ(songs->getDifficultyCount(), 3);
    EXPECT_NE(songs->getDifficultyListId_fuc(2), nullptr);
    EXPECT_EQ(songs->getDifficultyListId_fuc(3), nullptr);
    // A high level does not fall back to the last row present. In the full table 50 leads to the
    // entry of level 40; with three rows that entry does not exist, so the result is null.
    EXPECT_EQ(songs->getDifficultyListId_fuc(50), nullptr);
}

std::string readSource(const std::string& relative) {
    // Binary mode keeps the bytes as they are on disk, so sizes and cut positions are true file
    // offsets. A file that cannot be opened comes back as an empty string.
    std::ifstream in(std::string(TREVALON_SOURCE_DIR) + "/assets/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The packaged tables cut short, as a damaged install leaves them: every cut is logged by the
// table's name, whether it ends inside the header, inside a row or exactly between two rows.
TEST(SongCatalogueTest, TruncatedPackagedTablesAreReported) {
    const std::string songList = readSource("data/song_list.csv");
    const std::string difficulty = readSource("data/difficulty.csv");
    // Stops here if a source could not be read or is too short for the fixed cuts at 40 and 60
    // bytes.
    ASSERT_GT(songList.size(), 200u);
    ASSERT_GT(difficulty.size(), 200u);
    struct Case {
        const char* table;
        size_t keep;  // bytes left of the table
    } cases[] = {
        {"data/song_list.csv", 40},                              // inside the header: no songs
        {"data/song_list.csv", songList.size() / 2},             // inside a row
        {"data/song_list.csv", songList.find('\n', songList.size() / 2) + 1},  // between rows
        {"data/difficulty.csv", 60},
        {"data/difficulty.csv", difficulty.size() / 2},
        {"data/difficulty.csv", difficulty.find('\n', difficulty.size() / 2) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " cut to " + std::to_string(c.keep));
        SongTestWorld world;
        world.writeAsset("data/song_list.csv", songList);
        world.writeAsset("data/difficulty.csv", difficulty);
        std::string error;
        // The order matters: the manifest is written and loaded while both tables are whole, and
        // only then is one of them cut. A manifest written after the cut would describe the short
        // file. The cut between two rows depends on this most, since what remains is still
        // well-formed CSV.
        ASSERT_TRUE(AssetManifest::writeFor(world.assets().string(), &error)) << error;
        ASSERT_TRUE(AssetManifest::shared().load(world.assets().string(), &error)) << error;
        // The table name is a plain char pointer; wrapping it in std::string compares the text
        // instead of the addresses.
        const std::string& whole = std::string(c.table) == "data/song_list.csv" ? songList : difficulty;
        world.writeAsset(c.table, whole.substr(0, c.keep));

        // Cleared just before the manager reads the tables, so that a report from an earlier case
        // cannot satisfy this one.
        eng::clearRecentLogLines();
        SongManagerClass* songs = SongManagerClass::getInstance();
        EXPECT_LT(c.table == std::string("data/song_list.csv") ? songs->getSongCount() : songs->getDifficultyCount(),
                  c.table == std::string("data/song_list.csv") ? 14 : 41);
        bool named = false;
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        // All three conditions must hold for the same line, but one such line is enough.
        for (const std::string& line : eng::recentLogLines())
            named |= line.rfind("E ", 0) == 0 && line.find(c.table) != std::string::npos && line.find("damaged") != std::string::npos;
        EXPECT_TRUE(named);
        // The shared manifest outlives this world. Left filled, it would still describe the
        // packaged tables when later tests put their own small fixtures in place.
        AssetManifest::shared().load(world.writable().string(), nullptr);  // no manifest there: empty again
    }
    // The whole tables log nothing.
    SongTestWorld world;
    world.writeAsset("data/song_list.csv", songList);
    world.writeAsset("data/difficulty.csv", difficulty);
    std::string error;
    ASSERT_TRUE(AssetManifest::writeFor(world.assets().string(), &error)) << error;
    ASSERT_TRUE(AssetManifest::shared().load(world.assets().string(), &error)) << error;
    eng::clearRecentLogLines();
    SongManagerClass* songs = SongManagerClass::getInstance();
    // These are the row counts of the packaged tables, and the bounds 14 and 41 in the loop above
    // rely on them. When a song is added to the list, both places have to change.
    EXPECT_EQ(songs->getSongCount(), 14);
    EXPECT_EQ(songs->getDifficultyCount(), 41);
    // Only lines that start with "E " fail the test; other log output is allowed.
    for (const std::string& line : eng::recentLogLines()) EXPECT_NE(line.rfind("E ", 0), 0u) << line;
    AssetManifest::shared().load(world.writable().string(), nullptr);
}

}  // namespace
