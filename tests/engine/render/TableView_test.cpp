// Table views: the content-offset convention, recycled cells, taps versus drags, bounce,
// clipping, horizontal lists and reloads.
#include "render/TableView.h"

#include <gtest/gtest.h>

#include <set>

#include "RenderTestWorld.h"
#include "core/Director.h"
#include "core/LayerColor.h"
#include "core/Scene.h"
#include "render/NullRenderer.h"

using namespace eng;

namespace {

// A list of `count` cells of `size`, each holding a coloured layer; it counts what it is asked.
struct Rows : TableViewDataSource, TableViewDelegate {
    long count = 20;
    Size size{720, 100};
    int made = 0, touched = -1, highlights = 0, unhighlights = 0, scrolls = 0;
    std::multiset<long> asked;

    Size tableCellSizeForIndex(TableView*, long) override { return size; }
    TableViewCell* tableCellAtIndex(TableView* t, long idx) override {
        asked.insert(idx);
        TableViewCell* c = t->dequeueCell();
        if (!c) {
            ++made;
            c = TableViewCell::create();
            c->addChild(LayerColor::create(Color4B(200, 50, 50, 255), size.width, size.height));
        }
        return c;
    }
    long numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* c) override { touched = static_cast<int>(c->getIdx()); }
    void tableCellHighlight(TableView*, TableViewCell*) override { ++highlights; }
    void tableCellUnhighlight(TableView*, TableViewCell*) override { ++unhighlights; }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
};

class TableViewTest : public rendertest::RenderWorld {
protected:
    // A 720 x 500 table at (0, 100) of a running scene.
    TableView* table(Rows& rows, ScrollView::Direction dir = ScrollView::Direction::VERTICAL,
                     Size view = Size(720, 500)) {
        scene_ = Scene::create();
        TableView* t = TableView::create(&rows, view);
        t->setDirection(dir);
        t->setTableDelegate(&rows);
        t->setPosition(0, 100);
        scene_->addChild(t);
        Director::getInstance()->runWithScene(scene_);
        t->reloadData();
        return t;
    }
    static std::vector<long> inSight(TableView* t) {
        std::vector<long> v;
        for (auto* c : t->getCellsInSight()) v.push_back(c->getIdx());
        return v;
    }
    // World y of the top edge of the cell showing idx.
    static float topOf(TableView* t, long idx) {
        return t->cellAtIndex(idx)->convertToWorldSpace(Vec2(0, 100)).y;
    }
    Scene* scene_ = nullptr;
};

TEST_F(TableViewTest, VerticalOffsetsRunFromFirstRowAtTopToLastRowAtBottom) {
    Rows rows;
    TableView* t = table(rows);
    EXPECT_EQ(t->getContainerSize(), Size(720, 2000));
    EXPECT_EQ(t->minContainerOffset(), Vec2(0, 500 - 2000));
    EXPECT_EQ(t->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -1500)) << "right after the first reload";
    EXPECT_EQ(inSight(t), (std::vector<long>{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(topOf(t, 0), 600) << "first row at the top of the view";

    t->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(inSight(t), (std::vector<long>{15, 16, 17, 18, 19}));
    EXPECT_FLOAT_EQ(t->cellAtIndex(19)->convertToWorldSpace(Vec2::ZERO).y, 100) << "last row at the bottom";

    t->setContentOffset(Vec2(0, -1450));  // half a row scrolled: six rows show
    EXPECT_EQ(inSight(t), (std::vector<long>{0, 1, 2, 3, 4, 5}));

    // A list shorter than the view keeps its first row at the top.
    Rows few;
    few.count = 3;
    TableView* s = table(few);
    EXPECT_EQ(s->getContentOffset(), Vec2(0, 200));
    EXPECT_FLOAT_EQ(topOf(s, 0), 600);
    s->setBounceable(false);
    s->setContentOffset(Vec2(0, -50));
    EXPECT_EQ(s->getContentOffset(), Vec2(0, 200));
}

TEST_F(TableViewTest, CellsAreRecycledWhileScrolling) {
    Rows rows;
    rows.count = 200;
    TableView* t = table(rows);
    for (float y = -19500; y <= 0; y += 37) t->setContentOffset(Vec2(0, y));
    EXPECT_LE(rows.made, 8) << "cells are reused, not made per row";
    for (long i = 0; i < 200; ++i) EXPECT_GE(rows.asked.count(i), 1u) << i;
    EXPECT_EQ(inSight(t).back(), 199);
    // Every cell in sight sits exactly at its row.
    for (auto* c : t->getCellsInSight()) EXPECT_EQ(c->getPosition(), t->offsetFromIndex(c->getIdx()));
    EXPECT_GT(rows.scrolls, 500);
}

TEST_F(TableViewTest, TapsTouchCellsAndDragsDoNot) {
    Rows rows;
    TableView* t = table(rows);
    // Row 1 spans world y 400..500 while the list is at its top.
    app_->tap(360, 450);
    EXPECT_EQ(rows.touched, 1);
    EXPECT_EQ(rows.highlights, 1);
    EXPECT_EQ(rows.unhighlights, 1);

    rows.touched = -1;
    app_->drag(360, 450, 360, 455, 0.1f);  // below the drag threshold: still a tap
    EXPECT_EQ(rows.touched, 1);

    rows.touched = -1;
    const Vec2 before = t->getContentOffset();
    app_->press(360, 450);
    app_->move(360, 460);  // past the threshold: the drag starts here
    app_->move(360, 520);
    EXPECT_EQ(t->getContentOffset().y, before.y + 60);
    app_->release(360, 520);
    EXPECT_EQ(rows.touched, -1) << "a drag cancels the cell touch";
    EXPECT_EQ(rows.highlights, rows.unhighlights);

    // Touches outside the view are not the table's.
    rows.touched = -1;
    app_->tap(360, 50);
    EXPECT_EQ(rows.touched, -1);
    // An invisible table ignores touches.
    t->setVisible(false);
    app_->tap(360, 300);
    EXPECT_EQ(rows.touched, -1);
}

TEST_F(TableViewTest, DraggedPastTheEndsItSpringsBack) {
    Rows rows;
    TableView* t = table(rows);
    app_->press(360, 300);
    app_->move(360, 290);
    app_->move(360, 150);  // pulls the first row down, past the top
    EXPECT_LT(t->getContentOffset().y, t->minContainerOffset().y);
    app_->release(360, 150);
    app_->step(1.0f);
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset());
    EXPECT_FALSE(t->isScrolling());

    t->setBounceable(false);
    app_->press(360, 300);
    app_->move(360, 290);
    app_->move(360, 150);
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset()) << "without bounce the drag stops at the end";
    app_->release(360, 150);

    // A fling keeps moving after release and stays in range.
    app_->press(360, 150);
    app_->move(360, 160);
    for (int y = 180; y <= 400; y += 20) app_->move(360, static_cast<float>(y));
    app_->release(360, 400);
    const float atRelease = t->getContentOffset().y;
    app_->step(2.0f);
    EXPECT_GT(t->getContentOffset().y, atRelease);
    EXPECT_LE(t->getContentOffset().y, 0);
}

TEST_F(TableViewTest, ContentIsClippedToTheView) {
    Rows rows;
    table(rows);
    NullRenderer r;
    r.setRecording(true);
    r.renderScene(scene_);
    ASSERT_GE(r.getRecords().size(), 5u);
    for (const auto& d : r.getRecords()) {
        ASSERT_TRUE(d.clipped);
        EXPECT_EQ(d.clip, Rect(0, 100, 720, 500));
    }
}

TEST_F(TableViewTest, HorizontalListsRunLeftToRight) {
    Rows rows;
    rows.size = Size(150, 500);
    TableView* t = table(rows, ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(t->getContainerSize(), Size(3000, 500));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(inSight(t), (std::vector<long>{0, 1, 2, 3, 4}));
    EXPECT_EQ(t->cellAtIndex(1)->getPosition(), Vec2(150, 0));
    t->setContentOffset(t->minContainerOffset());
    EXPECT_EQ(t->minContainerOffset(), Vec2(720 - 3000, 0));
    EXPECT_EQ(inSight(t).back(), 19);
    app_->drag(500, 300, 600, 300, 0.2f);
    EXPECT_GT(t->getContentOffset().x, t->minContainerOffset().x);
}

TEST_F(TableViewTest, ReloadsKeepTheOffsetWithinTheNewRange) {
    Rows rows;
    TableView* t = table(rows);
    t->setContentOffset(Vec2(0, -700));
    t->reloadData();
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -700)) << "a later reload keeps the place";
    rows.count = 8;  // 800 high now: the range is -300..0
    t->reloadData();
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -300));
    EXPECT_EQ(inSight(t), (std::vector<long>{0, 1, 2, 3, 4}));
    t->updateCellAtIndex(8);  // one past the end: nothing
    t->updateCellAtIndex(2);
    EXPECT_NE(t->cellAtIndex(2), nullptr);
    rows.count = 0;
    t->reloadData();
    EXPECT_TRUE(t->getCellsInSight().empty());
}

}  // namespace
