// The song list: its scroll offset kept across a run (and clamped to the room there is), and the
// drag permission the home scene asks it for.
#include <gtest/gtest.h>

#include <cmath>

#include "app/GameConfigClass.h"
#include "kit/MySprite.h"
#include "platform/CPlatformDelegateClass.h"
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
        {99999.0f, NAN},  // nothing stored yet
        {-700.0f, -700.0f},
        {-1480.0f, -1480.0f},
        {-5000.0f, NAN},  // more than the room there is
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
