// The song list: its scroll offset kept across a run (and clamped to the room there is), and the
// drag permission the home scene asks it for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "app/GameConfigClass.h"
#include "kit/MySprite.h"
#include "platform/CPlatformDelegateClass.h"
#include "render/Label.h"
#include "render/TableView.h"
#include "ui/HomeTestWorld.h"

namespace {

using home_test::HomeTestWorld;

float topOffset(LevelLayerClass* list) {
    return list->getListHeight() - list->getTableView()->getTableView()->getContainerSize().height;
}

TEST(LevelLayer, SavedOffsetIsRestoredOrClampedToTheRoom) {
    // 14 rows of 175 points in a 970-point list: the top is at 970 - 2450 = -1480.
    const struct {
        float saved;
        float expected;  // NAN: the top of the list
    } cases[] = {
        {99999.0f, NAN},                                            // nothing stored yet
        {-700.0f, -700.0f}, {-1480.0f, -1480.0f}, {-5000.0f, NAN},  // more than the room there is
        {120.0f, 0.0f},  // kept while the list bounced past its last row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        HomeTestWorld world;
        world.data()->setLevelOffestY(c.saved);
        world.openHome();
        LevelLayerClass* list = world.list();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getRowCount(), 14);
        const float expected = std::isnan(c.expected) ? topOffset(list) : c.expected;
        EXPECT_FLOAT_EQ(list->getContentOffsetY(), expected);
        EXPECT_FLOAT_EQ(world.data()->getLevelOffestY(), expected);
        // The drag's top reference is where the list stands, so the disc can come back down.
        EXPECT_FLOAT_EQ(list->getOffsetYh(), expected);
        EXPECT_TRUE(list->getItemViewIsCanMove(false));
        EXPECT_TRUE(list->getItemViewIsCanMove(true));
        // The list sits 245 points lower than its first place in the expanded layout.
        EXPECT_FLOAT_EQ(list->getGetOrgPosY(), -245.0f);
    }
}

TEST(LevelLayer, OffsetSurvivesARunAndGatesTheDrag) {
    HomeTestWorld world([](eng::UserDefault* s) { s->setStringForKey("song_record_1", "1;0;0;0;0;1;1"); });
    world.openHome();
    world.settle();
    LevelLayerClass* list = world.list();
    const float top = topOffset(list);
    // The player scrolls down the list by 600 points: the disc may go up, not come down.
    list->getTableView()->getTableView()->setContentOffset(eng::Vec2(0.0f, top + 600.0f));
    EXPECT_FLOAT_EQ(world.data()->getLevelOffestY(), top + 600.0f);
    EXPECT_TRUE(list->getItemViewIsCanMove(true));
    EXPECT_FALSE(list->getItemViewIsCanMove(false));
    world.app().stepFrames(2);

    // Play the first song from its row; the home scene leaves the stage.
    world.scrollToRow(0);
    const float offsetAtRun = list->getContentOffsetY();
    SongSelectItemClass* row = world.row(1);
    ASSERT_NE(row, nullptr);
    world.tapNode(row->getChildByName("bg")->getChildByName("playBtn"));
    ASSERT_EQ(world.runsStarted, 1);
    world.app().stepFrames(2);
    EXPECT_EQ(world.list(), nullptr);
    EXPECT_FLOAT_EQ(world.data()->getLevelOffestY(), offsetAtRun);

    SongRecordManagerClass::getInstance()->finishGamePlay(0);
    world.openHome();
    EXPECT_FLOAT_EQ(world.list()->getContentOffsetY(), offsetAtRun);
    EXPECT_FLOAT_EQ(world.list()->getOffsetYh(), offsetAtRun);
}

}  // namespace

namespace {

// A tall notched screen (1080 x 2340 adapts to a 720 x 1560 canvas): the list is 60 points
// shorter, stands 70 points higher, and the collapsed layout lifts it 30 points less.
TEST(LevelLayer, NotchedScreenShortensAndLiftsTheList) {
    HomeTestWorld world;
    eng::Director::getInstance()->setFrameSize(1080.0f, 2340.0f);
    GameConfigClass::setDesignDeviceSize(eng::Size(720.0f, 1280.0f));
    GameConfigClass::getInstance()->readaptToFrame_fuc();
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    ASSERT_TRUE(CPlatformDelegateClass::getInstance()->isDeviceIPhoneX());
    world.data()->setTopMaskIsAtOrg(false);
    HomeSceneClass* home = world.openHome();
    LevelLayerClass* list = home->getLevelLayer();
    EXPECT_FLOAT_EQ(list->getListHeight(), window.height - 310.0f - 60.0f);
    EXPECT_FLOAT_EQ(list->getGetOrgPosY(), -45.0f - 200.0f + 70.0f);
    EXPECT_FLOAT_EQ(list->getTableView()->getPositionY(), list->getGetOrgPosY() + 225.0f - 30.0f);
    EXPECT_FLOAT_EQ(home->getChildByName("crosshair")->getPositionY(), window.height);
}

}  // namespace

namespace {

// Every song unlocked and played once; the downloadable songs' audio already on the device.
void seedEverySongPlayable(eng::UserDefault* store, const std::filesystem::path& writable) {
    std::filesystem::create_directories(writable / "mp3");
    for (int id = 1; id <= 13; ++id) {
        store->setStringForKey("song_record_" + std::to_string(id), "1;0;0;0;0;0;1");
        std::filesystem::copy_file(std::filesystem::path(TREVALON_STAGED_ASSETS) / "cv" / "1.mp3",
                                   writable / "mp3" / (std::to_string(id) + ".mp3"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// The rows in sight are exactly those the content offset puts in the list's window, each at rest
// in its cell (not left somewhere by a slide-in cut short) and showing its own song.
void expectTheRowsTheOffsetShows(LevelLayerClass* list) {
    eng::TableView* table = list->getTableView()->getTableView();
    const float content = table->getContainerSize().height;
    const float offset = list->getContentOffsetY();
    // The part of the list in the window, as distances from the top of the first row.
    const float top = content + offset - list->getListHeight(), bottom = content + offset;
    std::vector<long> expected;
    for (long k = 0; k < list->getRowCount(); ++k)
        if (175.0f * static_cast<float>(k) < bottom && 175.0f * static_cast<float>(k + 1) > top)
            expected.push_back(k);
    std::vector<long> shown;
    const float window = eng::Director::getInstance()->getVisibleSize().width;
    for (eng::TableViewCell* cell : table->getCellsInSight()) {
        shown.push_back(cell->getIdx());
        SCOPED_TRACE(cell->getIdx());
        auto* row = dynamic_cast<SongSelectItemClass*>(cell->getChildByName("content"));
        ASSERT_NE(row, nullptr);
        SongRecordModel* record = list->getRowRecord(static_cast<int>(cell->getIdx()));
        EXPECT_EQ(row->getRecord_fuc(), record);
        const eng::Vec2 left = row->convertToWorldSpace(eng::Vec2::ZERO);
        EXPECT_FLOAT_EQ(left.x, (window - 688.0f) / 2.0f) << "the row stands beside its place";
        EXPECT_EQ(row->getNumberOfRunningActions(), 0u);
        if (record->getIsBottom()) continue;
        auto* name = dynamic_cast<eng::Label*>(row->getChildByName("bg")->getChildByName("name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getString(), record->getFileName());
        EXPECT_TRUE(row->getChildByName("bg")->isVisible());
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected) << "offset " << offset;
}

TEST(LevelLayer, EverySongPlayedFromItsRowComesHomeToTheRowsItsOffsetShows) {
    HomeTestWorld world;
    seedEverySongPlayable(eng::UserDefault::getInstance(), world.writable());
    world.openHome();
    world.settle();
    const int songs = world.list()->getRowCount() - 1;  // the last row is "coming soon"
    ASSERT_EQ(songs, 13);
    for (int i = 0; i < songs; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const int id = world.list()->getRowRecord(i)->getID();
        world.scrollToRow(i);
        SongSelectItemClass* row = world.row(id);
        ASSERT_NE(row, nullptr);
        world.tapNode(row->getChildByName("bg")->getChildByName("playBtn"));
        ASSERT_EQ(world.runsStarted, i + 1) << "song " << id << " did not start";
        world.app().stepFrames(2);
        ASSERT_EQ(world.list(), nullptr) << "the run replaced the home scene";
        const float left = world.data()->getLevelOffestY();
        SongRecordManagerClass::getInstance()->finishGamePlay(0);

        world.openHome();
        world.settle();
        EXPECT_FLOAT_EQ(world.list()->getContentOffsetY(), left);
        expectTheRowsTheOffsetShows(world.list());
        EXPECT_NE(world.row(id), nullptr) << "the song just played is in sight again";
    }
}

}  // namespace
