/*
 * Checks how a SongRecordModel reads its semicolon-separated stored text, writes it back and
 * grades a tile count into crowns. The first two tests copy the getters into a plain Saved through
 * savedOf, so that one comparison covers the whole record. Each record comes from new and is given
 * up through release().
 */
#include "state/SongRecordModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fields stand in the order of the stored positions, so an expected value in the table below
// reads like its text: "1;120;40;35;110;0;7" becomes {true, 120, 40, 35, 110, 0, 7}.
struct Saved {
    bool unlocked;
    int best, bestTiles, normalTiles, normalScore, stillLocked, plays;
};

Saved savedOf(const SongRecordModel& r) {
    return {r.getIsUnlcoked(),      r.getBestScore(),    r.getBestTiles(), r.getNormalBestTiles(),
            r.getNormalBestScore(), r.getIsUnLockSong(), r.getPlayCount()};
}

bool operator==(const Saved& a, const Saved& b) {
    return a.unlocked == b.unlocked && a.best == b.best && a.bestTiles == b.bestTiles &&
           a.normalTiles == b.normalTiles && a.normalScore == b.normalScore &&
           a.stillLocked == b.stillLocked && a.plays == b.plays;
}

TEST(SongRecordModelTest, StoredEntryIsReadLeniently) {
    // The sixth value starts at 1, not 0. A text that ends before that position leaves it at 1,
    // while ";;;;;;" does hold the position, without digits, and so turns it into 0.
    const Saved defaults{false, 0, 0, 0, 0, 1, 0};
    const std::vector<std::pair<std::string, Saved>> cases = {
        {"1;120;40;35;110;0;7", {true, 120, 40, 35, 110, 0, 7}},
        {"", defaults},
        {"1", {true, 0, 0, 0, 0, 1, 0}},  // missing positions keep their defaults
        {"1;5", {true, 5, 0, 0, 0, 1, 0}},
        {"2;1;1;1;1;1;1", {false, 1, 1, 1, 1, 1, 1}},  // only exactly 1 is unlocked
        {" 1; +5;x9;-3;12abc;0 ;4.8", {true, 5, 0, -3, 12, 0, 4}},
        {";;;;;;", {false, 0, 0, 0, 0, 0, 0}},               // positions without digits read 0
        {"1;2;3;4;5;0;6;99;100", {true, 2, 3, 4, 5, 0, 6}},  // extra positions are ignored
        {"1;99999999999;-99999999999;0;0;1;0", {true, 2147483647, -2147483647 - 1, 0, 0, 1, 0}},
        {"garbage", {false, 0, 0, 0, 0, 1, 0}},
    };
    for (const auto& [text, expected] : cases) {
        auto* record = new SongRecordModel();
        record->applyStoredText_fuc(text);
        EXPECT_TRUE(savedOf(*record) == expected) << "\"" << text << "\"";
        record->release();
    }
}

TEST(SongRecordModelTest, StoredFormRoundTrips) {
    auto* record = new SongRecordModel();
    record->applyStoredText_fuc("1;120;40;35;110;0;7");
    EXPECT_EQ(record->toStoredText_fuc(), "1;120;40;35;110;0;7");
    // Any non-zero "still locked" value is written as 1.
    record->setIsUnLockSong(5);
    // The two lock values are independent: this one changes the first stored position, the call
    // above the sixth.
    record->setIsUnlcoked(false);
    EXPECT_EQ(record->toStoredText_fuc(), "0;120;40;35;110;1;7");
    auto* copy = new SongRecordModel();
    copy->applyStoredText_fuc(record->toStoredText_fuc());
    EXPECT_TRUE(savedOf(*copy) == (Saved{false, 120, 40, 35, 110, 1, 7}));
    copy->release();
    record->release();
}

TEST(SongRecordModelTest, CrownsByTiles) {
    struct CrownCase {
        int tilesNum, tiles, crowns;
    };
    // The expected counts fit limits of tilesNum / 3 in whole numbers, twice that, and tilesNum
    // itself. 10 gives 3, 6 and 10; 2 gives 0, 0 and 2, so zero tiles already earn two crowns
    // there.
    const CrownCase cases[] = {
        {100, 32, 0}, {100, 33, 1}, {100, 65, 1}, {100, 66, 2}, {100, 99, 2}, {100, 100, 3}, {100, 150, 3},
        {10, 3, 1},   {10, 5, 1},   {10, 6, 2},   {2, 0, 2},    {0, 0, 3},    {100, -1, 0},
    };
    for (const CrownCase& c : cases) {
        auto* record = new SongRecordModel();
        record->setTilesNum(c.tilesNum);
        EXPECT_EQ(record->getCrownCountByTiles(c.tiles), c.crowns) << c.tilesNum << " / " << c.tiles;
        // The count taken from the record's own normal best must agree with the one for a tile
        // number passed in.
        record->setNormalBestTiles(c.tiles);
        EXPECT_EQ(record->getNormalCorwnCount(), c.crowns);
        record->release();
    }
}

}  // namespace
