/*
 * Lays out cells along one axis and keeps just the ones in sight as children of the scroll
 * container. reloadData turns the data source's sizes into the running sums in positions_, which
 * the placement, hit-test and visibility code all read, so a changed size has no effect until the
 * next reload. onScrolled leads to refreshCellsInSight, which moves cells between cellsUsed_ and
 * cellsFreed_ and asks the data source for missing ones. The touch handlers wrap those of
 * ScrollView and follow one highlighted cell at a time.
 */
#include "render/TableView.h"

#include <algorithm>

#include "core/Touch.h"

namespace eng {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* t = new TableView();
    t->initWithViewSize(viewSize, nullptr);
    t->setDirection(Direction::VERTICAL);
    t->dataSource_ = dataSource;
    t->autorelease();
    return t;
}

TableView::~TableView() {
    // Only the free list holds its own retain; the cells in sight belong to the container.
    for (TableViewCell* c : cellsFreed_) c->release();
}

void TableView::setTableDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    if (!cellsUsed_.empty()) reloadData();
}

Size TableView::cellSize(long idx) {
    if (!dataSource_) return Size::ZERO;
    const Size s = dataSource_->tableCellSizeForIndex(this, idx);
    // Negative sizes become 0 so that positions_ never decreases, which the binary searches over
    // it rely on.
    return Size(std::max(0.0f, s.width), std::max(0.0f, s.height));
}

void TableView::updateCellPositions() {
    const long n = dataSource_ ? std::max(0L, dataSource_->numberOfCellsInTableView(this)) : 0;
    // Cell i spans positions_[i] to positions_[i + 1], and the last entry is the total length:
    // heights 40, 60 and 50 give 0, 40, 100, 150. With no cells the single entry 0 remains.
    positions_.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    const bool vertical = getDirection() != Direction::HORIZONTAL;
    for (long i = 0; i < n; ++i) {
        const Size s = cellSize(i);
        positions_[static_cast<std::size_t>(i) + 1] = positions_[static_cast<std::size_t>(i)] + (vertical ? s.height : s.width);
    }
}

void TableView::updateContentSize() {
    const float total = positions_.empty() ? 0.0f : positions_.back();
    const Size& view = getViewSize();
    if (getDirection() == Direction::HORIZONTAL)
        setContainerSize(Size(total, view.height));
    else
        setContainerSize(Size(view.width, total));
}

Vec2 TableView::offsetFromIndex(long idx) const {
    if (idx < 0 || idx >= getNumberOfCells()) return Vec2::ZERO;
    const auto i = static_cast<std::size_t>(idx);
    if (getDirection() == Direction::HORIZONTAL) return Vec2(positions_[i], 0);
    // y grows upwards, so a cell's bottom is the container height minus its far edge: with heights
    // 40, 60, 50 in a container 150 high, cell 0 sits at y 110 and cell 1 at 50.
    if (fillOrder_ == VerticalFillOrder::TOP_DOWN) return Vec2(0, getContainerSize().height - positions_[i + 1]);
    return Vec2(0, positions_[i]);
}

long TableView::indexFromOffset(const Vec2& p) const {
    const long n = getNumberOfCells();
    if (n == 0) return -1;
    float d = p.x;
    if (getDirection() != Direction::HORIZONTAL)
        d = fillOrder_ == VerticalFillOrder::TOP_DOWN ? getContainerSize().height - p.y : p.y;
    if (d < 0 || d >= positions_.back()) return -1;
    // Finds the first start beyond d and steps back one, so a shared edge belongs to the later
    // cell: with starts 0, 40, 100, a distance of 40 gives cell 1. Cells of zero size are passed
    // over.
    const auto it = std::upper_bound(positions_.begin(), positions_.end(), d);
    return std::clamp(static_cast<long>(it - positions_.begin()) - 1, 0L, n - 1);
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    for (TableViewCell* c : cellsUsed_)
        if (c->getIdx() == idx) return c;
    return nullptr;
}

TableViewCell* TableView::dequeueCell() {
    if (cellsFreed_.empty()) return nullptr;
    TableViewCell* c = cellsFreed_.front();
    cellsFreed_.erase(cellsFreed_.begin());
    c->autorelease();  // our hold passes to the pool; the caller returns it to us
    return c;
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
    // The delegate calls come before reset so that they still see the cell's index. The retain
    // must come before removeChild, which drops the container's hold and could otherwise destroy
    // the cell.
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
    if (touchedCell_ == cell) unhighlightTouched();
    cell->retain();
    cellsFreed_.push_back(cell);
    cellsUsed_.erase(std::remove(cellsUsed_.begin(), cellsUsed_.end(), cell), cellsUsed_.end());
    cell->reset();
    if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
}

void TableView::placeCell(TableViewCell* cell, long idx) {
    // A cell handed back without dequeueCell may still sit in the free list.
    if (auto it = std::find(cellsFreed_.begin(), cellsFreed_.end(), cell); it != cellsFreed_.end()) {
        cellsFreed_.erase(it);
        // Gives up the free list's hold late, so the cell lives until addChild takes a new one.
        cell->autorelease();
    }
    // One index has at most one cell in sight; a different cell already showing idx is recycled
    // first.
    if (TableViewCell* old = cellAtIndex(idx); old && old != cell) moveCellOutOfSight(old);
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    if (std::find(cellsUsed_.begin(), cellsUsed_.end(), cell) == cellsUsed_.end()) {
        // Inserts by index, which keeps the order that getCellsInSight promises.
        auto at = std::lower_bound(cellsUsed_.begin(), cellsUsed_.end(), idx,
                                   [](const TableViewCell* c, long i) { return c->getIdx() < i; });
        cellsUsed_.insert(at, cell);
    }
}

void TableView::refreshCellsInSight() {
    // Data source and delegate calls made below may scroll or reload the table; a nested pass
    // returns here instead of changing the lists under this one.
    if (refreshing_) return;
    refreshing_ = true;
    const long n = getNumberOfCells();
    const Vec2 off = getContentOffset();
    const Size& view = getViewSize();
    const float total = positions_.empty() ? 0.0f : positions_.back();
    float d0, d1;  // the part of the list in sight, as distances from the first cell's edge
    if (getDirection() == Direction::HORIZONTAL) {
        d0 = -off.x;
        d1 = -off.x + view.width;
    } else if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
        // For content 150 and view 100, offset -50 gives the range 0 to 100 (first cell at the
        // top), and offset 0 gives 50 to 150.
        d0 = getContainerSize().height + off.y - view.height;
        d1 = getContainerSize().height + off.y;
    } else {
        d0 = -off.y;
        d1 = -off.y + view.height;
    }
    // This empty range stays when nothing is in sight: every used cell is then recycled and the
    // fill loop does not run.
    long first = 0, last = -1;
    if (n > 0 && d1 > 0 && d0 < total) {
        auto indexAt = [&](float d) {
            const auto it = std::upper_bound(positions_.begin(), positions_.end(), d);
            return std::clamp(static_cast<long>(it - positions_.begin()) - 1, 0L, n - 1);
        };
        first = indexAt(std::max(0.0f, d0));
        // The small step back leaves out a cell that only starts at the far edge: with d1 = 100
        // and cell 2 starting at 100, last is 1.
        last = indexAt(std::min(total, d1) - 0.001f);
    }
    // Loops over a copy because moveCellOutOfSight erases from cellsUsed_.
    const auto used = cellsUsed_;
    for (TableViewCell* c : used)
        if (c->getIdx() < first || c->getIdx() > last || c->getIdx() >= n) moveCellOutOfSight(c);
    // Filling comes after recycling, so dequeueCell can hand out the cells that have just left. An
    // index answered with null stays empty and is asked for again on the next pass.
    for (long i = first; i <= last; ++i)
        if (!cellAtIndex(i) && dataSource_)
            if (TableViewCell* c = dataSource_->tableCellAtIndex(this, i)) placeCell(c, i);
    refreshing_ = false;
}

void TableView::onScrolled() {
    refreshCellsInSight();
    ScrollView::onScrolled();
}

void TableView::reloadData() {
    unhighlightTouched();
    const auto used = cellsUsed_;
    // Recycles all cells before measuring, as their old indices may no longer match the data.
    // Sizes must then be summed before the content size is set, and that before the offset is
    // clamped.
    for (TableViewCell* c : used) moveCellOutOfSight(c);
    updateCellPositions();
    updateContentSize();
    Vec2 offset = getContentOffset();
    if (!laidOut_ || laidOutDirection_ != getDirection()) {
        // The first layout shows the first cell.
        if (getDirection() == Direction::HORIZONTAL)
            offset = Vec2::ZERO;
        else
            offset = Vec2(0, fillOrder_ == VerticalFillOrder::TOP_DOWN ? minContainerOffset().y : 0.0f);
        laidOut_ = true;
        laidOutDirection_ = getDirection();
    } else {
        offset = clampOffset(offset);
    }
    stopScrolling();
    // The container is moved directly, so onScrolled is called by hand; it also fills the view
    // when the offset has not changed.
    getContainer()->setPosition(offset);
    onScrolled();
}

void TableView::updateCellAtIndex(long idx) {
    if (idx < 0 || idx >= getNumberOfCells() || !dataSource_) return;
    TableViewCell* old = cellAtIndex(idx);
    if (!old) return;  // out of sight: it is asked for when it scrolls in
    // Recycled first, so the data source can dequeue at once, though it gets the longest-waiting
    // cell, not necessarily this one. Positions are not measured again: a cell whose size changed
    // needs reloadData.
    moveCellOutOfSight(old);
    if (TableViewCell* c = dataSource_->tableCellAtIndex(this, idx)) placeCell(c, idx);
}

void TableView::insertCellAtIndex(long idx) {
    // idx is used only for this check; the whole table is reloaded, and the same goes for removal.
    if (idx < 0) return;
    reloadData();
}

void TableView::removeCellAtIndex(long idx) {
    if (idx < 0) return;
    reloadData();
}

void TableView::unhighlightTouched() {
    TableViewCell* c = touchedCell_;
    // Cleared before the delegate call, so a reload from inside the callback does not report the
    // same cell twice.
    touchedCell_ = nullptr;
    if (c && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, c);
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    // Container space already includes the scroll offset, so the point compares directly with the
    // cell positions.
    const long idx = indexFromOffset(getContainer()->convertToNodeSpace(touch->getLocation()));
    if (TableViewCell* c = idx >= 0 ? cellAtIndex(idx) : nullptr) {
        touchedCell_ = c;
        if (tableDelegate_) tableDelegate_->tableCellHighlight(this, c);
    }
    // The touch is kept even where no cell lies, so empty space can still be dragged.
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    ScrollView::onTouchMoved(touch);
    if (touchedCell_ && isTouchMoved()) unhighlightTouched();  // a drag is not a tap
}

void TableView::onTouchEnded(Touch* touch) {
    // The delegate may remove the table (a scene change); stay alive until the frame ends.
    retain();
    // A drag or recycling has already cleared touchedCell_, so neither ends in a tap. The pointer
    // is copied because unhighlightTouched clears the field.
    if (TableViewCell* c = touchedCell_) {
        unhighlightTouched();
        if (getViewRect().containsPoint(touch->getLocation()) && tableDelegate_) tableDelegate_->tableCellTouched(this, c);
    }
    ScrollView::onTouchEnded(touch);
    autorelease();
}

void TableView::onTouchCancelled(Touch* touch) {
    unhighlightTouched();
    ScrollView::onTouchCancelled(touch);
}

}  // namespace eng
