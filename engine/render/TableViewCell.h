#pragma once
// One row (or column) of a TableView. Cells are recycled: a cell scrolled out of sight is kept
// for TableView::dequeueCell and shown again for another index.
#include "core/Node.h"

namespace eng {

class TableViewCell : public Node {
public:
    /// A new autoreleased cell (index -1, anchor (0, 0)).
    static TableViewCell* create();
    /// The index the cell shows, -1 while it waits for reuse.
    long getIdx() const { return idx_; }
    void setIdx(long idx) { idx_ = idx; }
    /// Marks the cell as unused (index -1).
    void reset() { idx_ = -1; }

protected:
    TableViewCell() = default;

private:
    long idx_ = -1;
};

}  // namespace eng
