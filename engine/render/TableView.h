#pragma once
// A scroll view that shows a list of cells from a data source, making cells only for the
// indices in sight and recycling the others.
//
// Vertical, filled TOP_DOWN: the first cell is at the top; the content offset y runs from
// viewHeight - contentHeight (first cell at the top; set by the first reloadData) up to 0 (last
// cell at the bottom). Later reloads keep the offset (pulled back into range when the content
// shrank). Horizontal: the first cell is at the left, offset x from 0 down to
// viewWidth - contentWidth.
#include <vector>

#include "render/ScrollView.h"
#include "render/TableViewCell.h"
#include "render/TableViewDataSource.h"
#include "render/TableViewDelegate.h"

namespace eng {

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    /// An autoreleased table of `viewSize` points; direction VERTICAL, TOP_DOWN. The data
    /// source (not retained) may be set now or later; nothing is asked before reloadData.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    ~TableView() override;

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    /// The delegate (not retained); it also receives the scroll reports.
    void setTableDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getTableDelegate() const { return tableDelegate_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    /// Asks the data source again for the count and sizes, recycles every cell and fills the
    /// view. The first reload after creation (or a direction change) shows the first cell.
    void reloadData();
    /// Re-asks the data source for the cell at idx if it is in sight.
    void updateCellAtIndex(long idx);
    /// Adds / removes the cell at idx (the data source must already agree) and refills.
    void insertCellAtIndex(long idx);
    void removeCellAtIndex(long idx);
    /// A recycled cell for reuse (autoreleased; the caller re-adds it by returning it), or null.
    TableViewCell* dequeueCell();
    /// The cell in sight showing idx (not retained) or null.
    TableViewCell* cellAtIndex(long idx) const;
    /// The cells in sight, ordered by index (not retained).
    const std::vector<TableViewCell*>& getCellsInSight() const { return cellsUsed_; }
    /// Number of cells the last reload counted.
    long getNumberOfCells() const { return static_cast<long>(positions_.empty() ? 0 : positions_.size() - 1); }
    /// Where the cell at idx sits in the container (its bottom-left, points).
    Vec2 offsetFromIndex(long idx) const;
    /// The index of the cell under a container point, or -1.
    long indexFromOffset(const Vec2& containerPoint) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    TableView() = default;
    void onScrolled() override;

private:
    void updateCellPositions();
    void updateContentSize();
    void refreshCellsInSight();
    void moveCellOutOfSight(TableViewCell* cell);
    void placeCell(TableViewCell* cell, long idx);
    Size cellSize(long idx);
    void unhighlightTouched();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TOP_DOWN;
    std::vector<float> positions_;  // start of each cell along the axis from the first edge; n + 1 entries
    std::vector<TableViewCell*> cellsUsed_;   // retained through the container
    std::vector<TableViewCell*> cellsFreed_;  // retained
    TableViewCell* touchedCell_ = nullptr;
    bool laidOut_ = false;
    Direction laidOutDirection_ = Direction::VERTICAL;
    bool refreshing_ = false;
};

}  // namespace eng
