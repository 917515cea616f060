// The row: played state, its four slots, and the end of a shot shown once.
#include <gtest/gtest.h>

#include "gameplay/BoardTestWorld.h"

namespace {

TEST(BlockRowClassTest, ReportsPlayedStoresInSlotsAndShowsTheEndOfAShotOnce) {
    struct CountingTile : BlockNodeClass {
        int ends = 0;
        void onSpecialTouchEnd() override { ++ends; }
        static CountingTile* make() {
            auto* t = new CountingTile();
            t->initTile(1.0f, BLOCK_TYPE_NORMAL);
            t->autorelease();
            return t;
        }
    };
    board_test::StagedBoardWorld world(1, false);
    BlockRowClass* row = BlockRowClass::create(BLOCK_TYPE_NORMAL);
    EXPECT_TRUE(row->getIsPlayed()) << "an empty row counts as played";
    CountingTile* tile = CountingTile::make();
    row->addBlock_fuc(tile, 0);
    EXPECT_EQ(row->getBlocksCount(), 1.0f);
    EXPECT_FALSE(row->getIsPlayed());
    row->showTouchCancelled_fuc(tile);
    row->showTouchCancelled_fuc(tile);
    EXPECT_EQ(tile->ends, 1);
    row->setIsPlayed(true);
    EXPECT_TRUE(row->getIsPlayed());

    CountingTile* stray = CountingTile::make();
    stray->setColIndex(4);  // past the four slots: added as a child, not stored
    row->addBlock_fuc(stray, 0);
    EXPECT_EQ(row->getBlocksCount(), 1.0f);
}

}  // namespace
