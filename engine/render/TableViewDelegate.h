#pragma once
// What a TableView tells its owner about taps and recycling (and, as a scroll view delegate,
// about scrolling).
#include "render/ScrollViewDelegate.h"

namespace eng {

class TableView;
class TableViewCell;

class TableViewDelegate : public ScrollViewDelegate {
public:
    /// A cell was tapped (pressed and released without a drag).
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    /// A finger went down on a cell / left it (released, dragged or cancelled).
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    /// A cell is about to be put aside for reuse.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

}  // namespace eng
