// Tiles on the staged pictures: short, half and long tiles, the shot and its callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/BoardTestWorld.h"
#include "songs/SongNoteModel.h"

namespace {

using board_test::StagedBoardWorld;

// A tile of `length` cells on the stage (the pictures are built on entering).
BlockNodeClass* tileOnStage(float length, float multiple = 1.0f) {
    SongNoteModel* note = SongNoteModel::create("c[K]");
    note->setTileLength(length);
    BlockNodeClass* tile = BlockNodeClass::create(note, {}, BLOCK_TYPE_NORMAL);
    tile->setBlocksFromMultiple(multiple);
    eng::Director::getInstance()->getRunningScene()->addChild(tile);
    return tile;
}

class BlockNodeClassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        // The cell of a 720 x 1280 board with four lanes and four rows.
        GameDataClass::getInstance()->setBlockUnitWidth(180);
        GameDataClass::getInstance()->setBlockUnitHeight(320);
    }
    StagedBoardWorld world{1, false};
};

TEST_F(BlockNodeClassTest, LengthDecidesTheKindOfTile) {
    struct Case {
        float length;
        bool longTile;
        int score;
    };
    for (const Case& c :
         {Case{0.5f, false, 1}, Case{1.0f, false, 1}, Case{1.01f, true, 3}, Case{3.0f, true, 4}}) {
        BlockNodeClass* tile = tileOnStage(c.length);
        eng::Node* head = tile->getChildByTag(BlockNodeClass::kHeadTag);
        ASSERT_NE(head, nullptr) << c.length;
        EXPECT_EQ(tile->getScore(), c.score) << c.length;
        EXPECT_EQ(head->getName() == "pt", !c.longTile) << c.length;
        EXPECT_EQ(tile->getNormalTileNum() >= 2, c.longTile) << c.length;
        EXPECT_EQ(head->getOpacity(), c.longTile ? 0 : 255) << c.length;
        EXPECT_FLOAT_EQ(head->getScaleX(), 1.5f);
    }
    // Every half tile shows the same picture whatever its colour; short tiles differ by colour.
    auto* halfA = static_cast<eng::Sprite*>(tileOnStage(0.5f)->getChildByTag(BlockNodeClass::kHeadTag));
    auto* halfB = static_cast<eng::Sprite*>(tileOnStage(0.3f)->getChildByTag(BlockNodeClass::kHeadTag));
    EXPECT_EQ(halfA->getTexture(), halfB->getTexture());
    EXPECT_NE(halfA->getTexture(), nullptr);
}

TEST_F(BlockNodeClassTest, ShortColumnGetsTwoPiecesAndItsCapAboveTheHead) {
    // Barely longer than a cell on a slow row: fewer than three pieces fit, so the column is
    // the head and the cap.
    BlockNodeClass* tile = tileOnStage(1.01f, 0.5f);
    ASSERT_EQ(tile->getNormalTileNum(), 2);
    eng::Node* head = tile->getChildByTag(BlockNodeClass::kHeadTag);
    eng::Node* cap = tile->getChildByTag(BlockNodeClass::kHeadTag + 1);
    ASSERT_NE(cap, nullptr);
    EXPECT_GT(cap->getPositionY(), head->getPositionY());
    EXPECT_EQ(tile->getChildByTag(BlockNodeClass::kHeadTag + 2), nullptr);

    // A long column: body pieces in a line above the head, the cap on top.
    BlockNodeClass* tall = tileOnStage(4.0f);
    const int n = tall->getNormalTileNum();
    ASSERT_GE(n, 3);
    float y = tall->getChildByTag(BlockNodeClass::kHeadTag)->getPositionY();
    for (int k = 1; k <= n - 2; ++k) {
        eng::Node* piece = tall->getChildByTag(BlockNodeClass::kHeadTag + k);
        ASSERT_NE(piece, nullptr) << k;
        EXPECT_GT(piece->getPositionY(), y) << k;
        y = piece->getPositionY();
    }
}

TEST_F(BlockNodeClassTest, ShotsCallBackOnceAndLongHitsAfterTheColumnRunsThrough) {
    struct Case {
        const char* name;
        float length;
        bool single;
        bool atOnce;
        const char* plist;
        const char* picture;
        float below;  // the effect's distance under the head's top edge, at head scale 1.5
        bool coin = false;
    };
    const std::vector<Case> cases = {
        {"short_hit", 1.0f, true, true, "gameSc/tx/1_tx_bai.plist", "gameSc/tx/1_tx_bai.png", 20},
        {"long_written_off", 3.0f, false, true, "gameSc/tx/1_tx_bai.plist", "gameSc/tx/1_tx_bai.png", 20},
        {"long_hit", 3.0f, true, false, "gameSc/tx/1_tx_bai_lianxu.plist", "gameSc/tx/1_tx_bai_lianxu.png", 45},
        {"coin_hit", 0.5f, true, true, "gameSc/tx/1_tx_bai.plist", "gameSc/tx/1_tx_bai.png", 20, true},
    };
    GameDataClass::getInstance()->setBlockMoveSpeed(640);
    for (const Case& c : cases) {
        BlockNodeClass* tile = tileOnStage(c.length);
        EXPECT_EQ(tile->getParticleStr_fuc(), "") << c.name << ": no effect before the shot";
        EXPECT_EQ(tile->getParticlePngStr_fuc(), "") << c.name;
        int calls = 0;
        tile->setTouchEndCallback_fuc([&](BlockNodeClass* t) {
            EXPECT_EQ(t, tile);
            ++calls;
        });
        if (c.coin) {
            tile->updateBlockSprite("bg/jinbi_da.png");
        }
        tile->setPosition(200, 400);
        tile->showTouchBegin_fuc(c.single);
        EXPECT_TRUE(tile->getIsPlayed()) << c.name;
        // The effect is placed from the head's picture size scaled by f = head scale / 1.5,
        // measured from the head's lower left corner on the screen.
        eng::Node* head = tile->getChildByTag(BlockNodeClass::kHeadTag);
        ASSERT_NE(head, nullptr) << c.name;
        const float f = head->getScaleX() / 1.5f;
        const eng::Vec2 corner = head->convertToWorldSpace(eng::Vec2(0, 0));
        const eng::Size picture = head->getContentSize();
        ASSERT_GT(picture.width, 60) << c.name;
        EXPECT_NEAR(tile->getPos().x, corner.x + (picture.width - 30) * f, 0.01f) << c.name;
        EXPECT_NEAR(tile->getPos().y, corner.y + (picture.height - c.below) * f, 0.01f) << c.name;
        EXPECT_EQ(calls, c.atOnce ? 1 : 0) << c.name;
        EXPECT_EQ(tile->getParticleStr_fuc(), c.plist) << c.name;
        EXPECT_EQ(tile->getParticlePngStr_fuc(), c.picture) << c.name;
        EXPECT_FLOAT_EQ(tile->getSc(), 1.3f);
        tile->showTouchBegin_fuc(c.single);  // a second shot changes nothing
        world.app().step(2);
        EXPECT_EQ(calls, 1) << c.name;
    }
}

}  // namespace
