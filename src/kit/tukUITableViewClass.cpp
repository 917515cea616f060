/*
 * Answers the engine table view's questions from stored sizes, a row count and four retained
 * callback actions. Rows are handed over through shared state: currentIndex_ and currentCell_ are
 * set, the process callback runs at once, and currentCell_ is read back as the result. The owner
 * therefore has to keep numberOfCells in step with its own data before any reload. The other
 * methods forward to the table view or walk its rows in sight with the same two fields.
 */
#include "kit/tukUITableViewClass.h"

#include <algorithm>

#include "core/Action.h"

tukUITableViewClass* tukUITableViewClass::create(const eng::Size& viewSize, const eng::Size& cellSize,
                                                 bool vertical) {
    auto* list = new tukUITableViewClass();
    // Both sizes are stored before the table view is made, so a question it asks from then on
    // finds them.
    list->viewSize_ = viewSize;
    list->cellSize_ = cellSize;
    list->tableView_ = eng::TableView::create(list, viewSize);
    list->tableView_->setTableDelegate(list);
    list->tableView_->setDirection(vertical ? eng::ScrollView::Direction::VERTICAL
                                            : eng::ScrollView::Direction::HORIZONTAL);
    list->tableView_->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TOP_DOWN);
    list->tableView_->setContentOffset(eng::Vec2::ZERO);
    list->setContentSize(viewSize);
    list->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    list->addChild(list->tableView_);
    list->autorelease();
    return list;
}

tukUITableViewClass::~tukUITableViewClass() {
    // The table view may outlive this node for a moment (autorelease pool): it must not ask a
    // destroyed owner anything.
    tableView_->setDataSource(nullptr);
    tableView_->setTableDelegate(nullptr);
    // Setting each slot to null gives back the reference that replace() took when the callback was
    // set.
    replace(cellTouchCallback_, nullptr);
    replace(cellProcessCallback_, nullptr);
    replace(cellSizeCallback_, nullptr);
    replace(cellShowCallback_, nullptr);
}

void tukUITableViewClass::replace(eng::ActionInstant*& slot, eng::ActionInstant* action) {
    if (slot == action) return;
    // Retaining before releasing keeps the new action alive even if the old one held the last
    // other reference to it.
    if (action != nullptr) action->retain();
    if (slot != nullptr) slot->release();
    slot = action;
}

void tukUITableViewClass::setCellTouchCallback(eng::ActionInstant* action) {
    replace(cellTouchCallback_, action);
}
void tukUITableViewClass::setCellProcessCallback(eng::ActionInstant* action) {
    replace(cellProcessCallback_, action);
}
void tukUITableViewClass::setCellSizeCallback(eng::ActionInstant* action) {
    replace(cellSizeCallback_, action);
}
void tukUITableViewClass::setCellShowCallback(eng::ActionInstant* action) {
    replace(cellShowCallback_, action);
}

void tukUITableViewClass::run(eng::ActionInstant* action, eng::Node* target) {
    if (action == nullptr) return;
    // The owner may replace the callback from inside it.
    action->retain();
    action->startWithTarget(target);
    // An instant action does its work in update(), so the callback has finished when run()
    // returns. tableCellAtIndex() depends on that to read its result.
    action->update(1.0f);
    action->release();
}

eng::TableViewCell* tukUITableViewClass::tableCellAtIndex(eng::TableView* table, long idx) {
    currentIndex_ = static_cast<int>(idx);
    // When nothing can be recycled this is null, and the process callback is expected to call
    // addCell(), which puts the new cell into currentCell_.
    currentCell_ = table->dequeueCell();
    run(cellProcessCallback_, this);
    // A recycled cell may still have the size of the row it showed before, so with per-row sizes
    // it is resized for idx.
    if (currentCell_ != nullptr && nonFixCellSize_) currentCell_->setContentSize(nonFixCellSize_(table, idx));
    return currentCell_;
}

eng::Size tukUITableViewClass::tableCellSizeForIndex(eng::TableView* table, long idx) {
    if (cellSizeCallback_ != nullptr) {
        currentIndex_ = static_cast<int>(idx);
        // The callback returns no size; it runs first so that whatever it prepares is in place
        // when the size is worked out below.
        run(cellSizeCallback_, this);
    }
    return nonFixCellSize_ ? nonFixCellSize_(table, idx) : cellSize_;
}

long tukUITableViewClass::numberOfCellsInTableView(eng::TableView* /*table*/) { return numberOfCells; }

void tukUITableViewClass::scrollViewDidScroll(eng::ScrollView* view) {
    if (scrollDelegate_ != nullptr) scrollDelegate_->scrollViewDidScroll(view);
}

void tukUITableViewClass::scrollViewDidZoom(eng::ScrollView* view) {
    if (scrollDelegate_ != nullptr) scrollDelegate_->scrollViewDidZoom(view);
}

void tukUITableViewClass::tableCellTouched(eng::TableView* /*table*/, eng::TableViewCell* cell) {
    touchedCell_ = cell;
    if (cellTouchCallback_ == nullptr) return;
    // Stored before the callback runs, so getTouchedIndex() is already right inside it.
    touchedIndex_ = static_cast<int>(cell->getIdx());
    run(cellTouchCallback_, cell);
}

eng::Size tukUITableViewClass::cellSizeForTable(eng::TableView* /*table*/) { return cellSize_; }

void tukUITableViewClass::reloadData_fuc() { tableView_->reloadData(); }

void tukUITableViewClass::setViewSizeKeepingTop_fuc(const eng::Size& viewSize) {
    const float taller = viewSize.height - viewSize_.height;
    const bool newWidth = viewSize.width != viewSize_.width;
    const eng::Vec2 offset = tableView_->getContentOffset();
    // Judged before the resize, against the limits that belong to the old view size.
    const bool atTheEnd = offset.y >= tableView_->maxContainerOffset().y;
    viewSize_ = viewSize;
    setContentSize(viewSize);
    tableView_->setViewSize(viewSize);
    // Comes after viewSize_ is updated, so callbacks reading getViewSize() get the new width, and
    // before the limits are read, since new rows can change them.
    if (newWidth) reloadData_fuc();
    // The offset counts from the bottom of the view: the same rows at the top are `taller` up. A
    // list scrolled to its last row stays there (its top could not stay where it was on a taller
    // view, and going back must find the same rows).
    const float lowest = tableView_->minContainerOffset().y;
    const float highest = tableView_->maxContainerOffset().y;
    // Growing from 400 to 500 moves an offset of -300 to -200; with an upper limit of 0, -50 would
    // become 50 and is held at 0. The std::min keeps the clamp bounds in order, which std::clamp
    // requires.
    float y = atTheEnd ? highest : std::clamp(offset.y + taller, std::min(lowest, highest), highest);
    // Rows shorter than the view make lowest exceed highest. With 300 of rows in a 500 view, an
    // offset of 200 puts their top edge at the top of the view.
    if (lowest >= highest) y = lowest;
    tableView_->setContentOffset(eng::Vec2(offset.x, y));
}

eng::TableViewCell* tukUITableViewClass::addCell() {
    eng::TableViewCell* cell = eng::TableViewCell::create();
    // Uses currentIndex_, so the size is right only while that index is the row being built, as it
    // is inside the process callback.
    cell->setContentSize(nonFixCellSize_ ? nonFixCellSize_(tableView_, currentIndex_) : cellSize_);
    currentCell_ = cell;
    return cell;
}

void tukUITableViewClass::refreshTable_fuc() {
    // The vector is held by value, so a callback that alters the table view's own list does not
    // upset the loop. The cells in it are not retained.
    const std::vector<eng::TableViewCell*> cells = tableView_->getCellsInSight();
    for (eng::TableViewCell* cell : cells) {
        currentIndex_ = static_cast<int>(cell->getIdx());
        currentCell_ = cell;
        // Here currentCell_ is not read back afterwards, so the callback should refill the cell it
        // is given rather than build another.
        run(cellProcessCallback_, this);
    }
}

void tukUITableViewClass::onShowTable_fuc() {
    const std::vector<eng::TableViewCell*> cells = tableView_->getCellsInSight();
    for (eng::TableViewCell* cell : cells) {
        currentIndex_ = static_cast<int>(cell->getIdx());
        currentCell_ = cell;
        run(cellShowCallback_, this);
    }
}

void tukUITableViewClass::updateCellAtIndex(int i) {
    if (i < 0 || i >= numberOfCells) return;
    tableView_->updateCellAtIndex(i);
}

void tukUITableViewClass::removeCellAtIndex(int i) {
    // Out of range the owner's rows and the count would drift apart.
    if (i < 0 || i >= numberOfCells) return;
    // Lowered first, so a count asked for during the removal is already the new one. The owner's
    // data must have lost the row too: removing row 2 of 5 leaves 4, and the reload asks for the
    // former row 3 as index 2.
    --numberOfCells;
    tableView_->removeCellAtIndex(i);
    reloadData_fuc();
}

void tukUITableViewClass::setBounceable_fuc(bool on) { tableView_->setBounceable(on); }

void tukUITableViewClass::setEnableFrame(bool /*on*/, const std::string& /*picture*/) {}
