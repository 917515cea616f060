#pragma once
// A list widget: wraps the engine's table view and turns its data-source and delegate questions
// into call-function callbacks, so an owner builds and refreshes rows in one process callback:
//
//   list->numberOfCells = n;
//   list->setCellProcessCallback(CallFunc::create([list] {
//       if (list->getCurrentCell() == nullptr) list->addCell();   // build a new row
//       fill(list->getCurrentCell(), list->getCurrentIndex());      // (re)fill it
//   }));
//   list->reloadData_fuc();
//
// Callbacks are call-function actions (CallFunc, or CallFuncN to receive the target): they are
// retained and run at once with a target (this widget, or the tapped cell for the touch
// callback). Main thread only.
#include <functional>

#include "core/Node.h"
#include "render/TableView.h"

namespace eng {
class ActionInstant;
}

class tukUITableViewClass : public eng::Node, public eng::TableViewDataSource, public eng::TableViewDelegate {
  public:
    /// Size of the row at an index (points), overriding the fixed cell size when set.
    using NonFixCellSizeFunc = std::function<eng::Size(eng::TableView*, long)>;

    /// An autoreleased list of viewSize (points) with rows of cellSize, scrolling vertically
    /// (filled from the top down) or horizontally. Anchor (0.5, 0.5), content size = viewSize.
    static tukUITableViewClass* create(const eng::Size& viewSize, const eng::Size& cellSize, bool vertical);
    ~tukUITableViewClass() override;

    /// Number of rows; the owner sets it before reloadData_fuc.
    int numberOfCells = 0;

    // ---- Answers to the table view (slot order) ----------------------------------------------
    /// The cell for idx: a recycled one (or null) made current, then filled by the process
    /// callback; the table view keeps what is returned (null shows nothing there).
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, long idx) override;
    /// Tells the size callback the index, then answers the non-fixed size or the fixed one (points).
    eng::Size tableCellSizeForIndex(eng::TableView* table, long idx) override;
    /// numberOfCells.
    long numberOfCellsInTableView(eng::TableView* table) override;
    /// Passed on to the scroll delegate when one is set.
    void scrollViewDidScroll(eng::ScrollView* view) override;
    void scrollViewDidZoom(eng::ScrollView* view) override;
    /// Stores the tapped cell; with a touch callback, stores its index and runs the callback on it.
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    /// The fixed cell size from create (points).
    eng::Size cellSizeForTable(eng::TableView* table) override;

    // ---- Callbacks (retained; null clears; the old one is released) ---------------------------
    virtual eng::ActionInstant* getCellTouchCallback() const { return cellTouchCallback_; }
    virtual void setCellTouchCallback(eng::ActionInstant* action);
    virtual eng::ActionInstant* getCellProcessCallback() const { return cellProcessCallback_; }
    virtual void setCellProcessCallback(eng::ActionInstant* action);
    virtual eng::ActionInstant* getCellSizeCallback() const { return cellSizeCallback_; }
    virtual void setCellSizeCallback(eng::ActionInstant* action);
    virtual eng::ActionInstant* getCellShowCallback() const { return cellShowCallback_; }
    virtual void setCellShowCallback(eng::ActionInstant* action);
    /// Kept for owners (points).
    virtual const eng::Vec2& getOriginContentOffset() const { return originContentOffset_; }
    virtual void setOriginContentOffset(const eng::Vec2& offset) { originContentOffset_ = offset; }

    // ---- Rows --------------------------------------------------------------------------------
    /// Asks for the count again and rebuilds the rows in sight.
    void reloadData_fuc();
    /// A new autoreleased cell for the current index, sized by the non-fixed size function when
    /// set, else by the fixed cell size; it becomes the current cell, which the widget hands to
    /// the table view when the process callback returns.
    eng::TableViewCell* addCell();
    /// Runs the process / show callback for every row in sight (index and cell set first).
    void refreshTable_fuc();
    void onShowTable_fuc();
    /// Refreshes one row; nothing unless 0 <= i < numberOfCells.
    void updateCellAtIndex(int i);
    /// Removes row i (one row less) and reloads; nothing unless 0 <= i < numberOfCells.
    void removeCellAtIndex(int i);

    /// Index and cell being processed (read inside the process callback); the cell is null when
    /// the owner must build one with addCell(). Not retained.
    int getCurrentIndex() const { return currentIndex_; }
    eng::TableViewCell* getCurrentCell() const { return currentCell_; }
    /// The last tapped cell (not retained; it may be recycled since) and its index.
    eng::TableViewCell* getTouchedCell() const { return touchedCell_; }
    int getTouchedIndex() const { return touchedIndex_; }
    const eng::Size& getCellSize() const { return cellSize_; }
    const eng::Size& getViewSize() const { return viewSize_; }
    /// A vertical list takes another view size (points), its rows in sight staying where they
    /// stand below the top of the view (as far as the rows reach; a list at its last row stays at
    /// it); a new width builds the rows in sight again at that width.
    void setViewSizeKeepingTop_fuc(const eng::Size& viewSize);

    /// Told every scroll (not retained; null clears).
    void setScrollDelegate(eng::ScrollViewDelegate* delegate) { scrollDelegate_ = delegate; }
    void setTabelViewNonFixCellSizeCallback_fuc(NonFixCellSizeFunc fn) { nonFixCellSize_ = std::move(fn); }
    void setBounceable_fuc(bool on);
    /// The engine's table view (a child of this node; not retained for the caller).
    eng::TableView* getTableView() const { return tableView_; }
    /// Kept for owners; does nothing.
    void setEnableFrame(bool on, const std::string& picture);

  protected:
    tukUITableViewClass() = default;

  private:
    void run(eng::ActionInstant* action, eng::Node* target);
    static void replace(eng::ActionInstant*& slot, eng::ActionInstant* action);

    eng::ActionInstant* cellTouchCallback_ = nullptr;
    eng::ActionInstant* cellProcessCallback_ = nullptr;
    eng::ActionInstant* cellSizeCallback_ = nullptr;
    eng::ActionInstant* cellShowCallback_ = nullptr;
    int currentIndex_ = 0;
    eng::TableViewCell* currentCell_ = nullptr;
    eng::Size cellSize_;
    eng::Size viewSize_;
    eng::TableViewCell* touchedCell_ = nullptr;
    int touchedIndex_ = -1;
    eng::Vec2 originContentOffset_;
    eng::ScrollViewDelegate* scrollDelegate_ = nullptr;
    eng::TableView* tableView_ = nullptr;
    NonFixCellSizeFunc nonFixCellSize_;
};
