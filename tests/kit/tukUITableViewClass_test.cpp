// The list widget: rows built and refreshed through its callbacks, counts, taps, sizes and scrolls.
#include "kit/tukUITableViewClass.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ActionInstant.h"
#include "kit/MySprite.h"
#include "kit/UiTestWorld.h"
#include "render/TableViewCell.h"

namespace {

// A 300 x 400 list of 100-point rows centred on (360, 640): it spans y 440..840 and shows four rows.
class TableViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        list = tukUITableViewClass::create(eng::Size(300, 400), eng::Size(300, 100), true);
        list->setPosition(360, 640);
        list->numberOfCells = 10;
        // This is the contract of the process callback. The list sets the current index first; a
        // null current cell means there is none to reuse, so the callback must call addCell, which
        // makes the new cell the current one. The tag is set on both paths because a reused cell
        // still carries the index of its former row.
        list->setCellProcessCallback(eng::CallFunc::create([this]() {
            processed.push_back(list->getCurrentIndex());
            if (list->getCurrentCell() == nullptr) {
                list->addCell();
                ++built;
            } else {
                ++reused;
            }
            list->getCurrentCell()->setTag(list->getCurrentIndex());
        }));
        world.scene()->addChild(list);
    }

    uitest::UiTestWorld world;
    tukUITableViewClass* list = nullptr;
    std::vector<int> processed;
    // built and reused split the callback's runs into new and recycled cells, so the tests can see
    // when a row costs a new cell.
    int built = 0;
    int reused = 0;
};

class ScrollRecorder : public eng::ScrollViewDelegate {
  public:
    void scrollViewDidScroll(eng::ScrollView*) override { ++scrolls; }
    int scrolls = 0;
};

TEST_F(TableViewTest, ReloadBuildsTheRowsInSightFromTheTop) {
    list->reloadData_fuc();
    EXPECT_EQ(list->getTableView()->getNumberOfCells(), 10);
    // 400 points of height hold four rows of 100, and they are filled from the top row down.
    EXPECT_EQ(processed, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(built, 4);
    const eng::TableViewCell* first = list->getTableView()->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTag(), 0);
    EXPECT_EQ(first->getContentSize().height, 100.0f);
    EXPECT_EQ(list->getContentSize().width, 300.0f);
    // The list is anchored at its centre, which is why position (360, 640) makes it span y
    // 440..840.
    EXPECT_EQ(list->getAnchorPoint().x, 0.5f);

    // Scrolled to the end, the last rows reuse the cells that left the view.
    processed.clear();
    // The content is 10 * 100 = 1000 high in a 400 high view. Offset 0 lines up the bottoms and
    // shows rows 6 to 9; the top of the list is at 400 - 1000 = -600.
    list->getTableView()->setContentOffset(eng::Vec2::ZERO);
    EXPECT_EQ(processed, (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(reused, 4);
    EXPECT_EQ(built, 4);
}

TEST_F(TableViewTest, TapReportsTheRowAndRunsTheTouchCallbackWithTheCell) {
    eng::Node* target = nullptr;
    list->setCellTouchCallback(eng::CallFuncN::create([&target](eng::Node* n) { target = n; }));
    list->reloadData_fuc();
    struct Case {
        float y;
        int index;
    };
    // Row 0 covers y 740..840, row 1 640..740 and row 3 440..540, so the three taps land on rows
    // 0, 1 and 3.
    for (const Case& c : {Case{790, 0}, Case{690, 1}, Case{460, 3}}) {
        world.app().tap(360, c.y);
        world.app().stepFrames(1);
        EXPECT_EQ(list->getTouchedIndex(), c.index) << c.y;
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target, list->getTouchedCell());
        // The target is not cleared between taps, so the tag proves that the callback ran again
        // with the newly touched cell.
        EXPECT_EQ(target->getTag(), c.index);
    }
}

TEST_F(TableViewTest, RefreshShowUpdateAndRemove) {
    std::vector<int> shown;
    list->setCellShowCallback(eng::CallFunc::create([&]() {
        // The show callback also finds its cell and index on the list. The ASSERT leaves only this
        // lambda, not the whole test.
        ASSERT_NE(list->getCurrentCell(), nullptr);
        shown.push_back(list->getCurrentIndex());
    }));
    list->reloadData_fuc();
    processed.clear();

    // A refresh runs the process callback again for the rows in sight and offers their present
    // cells, so nothing new is built.
    list->refreshTable_fuc();
    EXPECT_EQ(processed, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(built, 4) << "refresh fills the existing cells";
    list->onShowTable_fuc();
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));

    processed.clear();
    list->updateCellAtIndex(10);  // equal to the count: nothing
    list->updateCellAtIndex(-1);
    EXPECT_TRUE(processed.empty());
    // Row 2 is in sight, so exactly one callback runs, for that row alone.
    list->updateCellAtIndex(2);
    EXPECT_EQ(processed, (std::vector<int>{2}));

    // Removing a row lowers the public count together with the table's own, from 10 to 9; the two
    // have to agree.
    list->removeCellAtIndex(0);
    EXPECT_EQ(list->numberOfCells, 9);
    EXPECT_EQ(list->getTableView()->getNumberOfCells(), 9);
    list->removeCellAtIndex(9);  // out of range now: the count stays
    EXPECT_EQ(list->numberOfCells, 9);
}

TEST_F(TableViewTest, SizesComeFromTheNonFixedFunctionAndTheSizeCallbackIsToldTheIndex) {
    std::vector<int> asked;
    // The size callback takes no argument, so it learns which row is meant from the list's current
    // index.
    list->setCellSizeCallback(eng::CallFunc::create([&]() { asked.push_back(list->getCurrentIndex()); }));
    // Row heights grow by 10 from 50, so row 2 is 50 + 10 * 2 = 70 high in place of the fixed 100.
    list->setTabelViewNonFixCellSizeCallback_fuc(
        [](eng::TableView*, long idx) { return eng::Size(300, 50.0f + 10.0f * static_cast<float>(idx)); });
    list->reloadData_fuc();
    // Sizes are asked for all ten rows, not only those in sight.
    ASSERT_EQ(asked.size(), 10u);
    EXPECT_EQ(asked.front(), 0);
    EXPECT_EQ(asked.back(), 9);
    const eng::TableViewCell* third = list->getTableView()->cellAtIndex(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getContentSize().height, 70.0f);
}

TEST_F(TableViewTest, ScrollsArePassedToTheScrollDelegate) {
    ScrollRecorder recorder;
    list->setScrollDelegate(&recorder);
    list->reloadData_fuc();
    // The reload may scroll by itself, so only scrolls after this point count.
    const int before = recorder.scrolls;
    list->getTableView()->setContentOffset(eng::Vec2(0, -300));
    EXPECT_GT(recorder.scrolls, before);
    // The recorder lives on this test's stack while the list stays in the scene, so it is detached
    // before it goes away.
    list->setScrollDelegate(nullptr);
}

TEST_F(TableViewTest, ARowScrolledPartlyOutOfTheWindowTakesTapsOnlyInsideIt) {
    // Swallowing buttons over whole rows; the list is scrolled so that row 0 sticks out 50 points
    // above the window (y 840..890) and row 4 shows its top 50 points (y 440..490).
    std::vector<int> clicks;
    // This replaces the fixture's callback. The button is made once per cell, but its tag is
    // renewed on each run, because the click handler reads the row from it and cells change rows
    // while scrolling.
    list->setCellProcessCallback(eng::CallFunc::create([this, &clicks]() {
        if (list->getCurrentCell() == nullptr) {
            MySprite* button = MySprite::createEmpty(
                eng::Size(300, 100), [&clicks](MySprite* b) { clicks.push_back(b->getTag()); },
                kClickEffectNone);
            button->setPosition(150, 50);
            list->addCell()->addChild(button, 0, "button");
        }
        list->getCurrentCell()->getChildByName("button")->setTag(list->getCurrentIndex());
    }));
    list->reloadData_fuc();
    eng::TableView* table = list->getTableView();
    // A larger offset lifts the content: row 0 moves to y 790..890 and row 4 to 390..490, while
    // the window stays at 440..840.
    table->setContentOffset(table->getContentOffset() + eng::Vec2(0, 50));

    struct Case {
        float y;
        int row;  // -1: no button takes it
    };
    // 830 and 450 hit rows 0 and 4 inside the window. 860 and 885 are still on row 0's button but
    // above the window, and 435 is on row 4's button but below it.
    for (const Case& c : {Case{830, 0}, Case{860, -1}, Case{885, -1}, Case{450, 4}, Case{435, -1}}) {
        SCOPED_TRACE(c.y);
        clicks.clear();
        world.app().tap(360, c.y);
        world.app().step(0.1f);
        EXPECT_EQ(clicks, c.row < 0 ? std::vector<int>{} : std::vector<int>{c.row});
    }
}

TEST_F(TableViewTest, ButtonsInRowsGiveAVerticalDragToTheList) {
    // Each row holds a non-swallowing button over its whole width, as the song list does.
    int clicks = 0;
    list->setCellProcessCallback(eng::CallFunc::create([this, &clicks]() {
        // A reused cell already has its button, and these buttons carry no row number, so there is
        // nothing to renew.
        if (list->getCurrentCell() != nullptr) return;
        eng::TableViewCell* cell = list->addCell();
        MySprite* button = MySprite::createEmpty(
            eng::Size(300, 100), [&clicks](MySprite*) { ++clicks; }, kClickEffectNone);
        // A swallowing button would keep the touch for itself, and the list under it could not
        // scroll.
        button->setIsSwallowTouch(false);
        button->setPosition(150, 50);
        cell->addChild(button);
    }));
    list->reloadData_fuc();

    struct Case {
        float dy, seconds;
        // The list must follow for more than half of the finger's way: over 50 of 100 points, over
        // 20 of 40.
        float minScroll;
    };
    // A flick, and a slow scroll during which the row moves along under the finger.
    for (const Case& c : {Case{100, 0.3f, 50}, Case{40, 2.0f, 20}}) {
        SCOPED_TRACE(testing::Message() << c.dy << " points in " << c.seconds << " s");
        const float startY = list->getTableView()->getContentOffset().y;
        world.app().drag(360, 600, 360, 600 + c.dy, c.seconds);
        world.app().step(0.5f);
        // A touch that turned into a scroll must not also count as a click on the button under it.
        EXPECT_EQ(clicks, 0);
        EXPECT_GT(list->getTableView()->getContentOffset().y, startY + c.minScroll) << "the list scrolled";
    }

    // A tap without movement still clicks, so the zero above came from the dragging and not from a
    // dead button.
    world.app().tap(360, 600);
    world.app().step(0.1f);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
