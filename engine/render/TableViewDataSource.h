#pragma once
// What a TableView asks its owner: how many cells, how big, and the cell for an index.
#include "core/Types.h"

namespace eng {

class TableView;
class TableViewCell;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    /// Size of the cell at idx in points; by default cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, long idx) { return cellSizeForTable(table); }
    /// The size of every cell when they are all alike.
    virtual Size cellSizeForTable(TableView* table) { return Size::ZERO; }
    /// The cell to show at idx: usually table->dequeueCell() refilled, or a new cell. The table
    /// keeps it; return an autoreleased cell. Null shows nothing there.
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
    /// Number of cells.
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

}  // namespace eng
