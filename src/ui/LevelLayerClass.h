#pragma once
// The song list of the home scene: a vertical list with one SongSelectItemClass row per song
// record, built once per home scene (rows slide in on the first load). Its scroll offset is
// stored in the game state on every scroll and when it leaves the stage, so a list rebuilt after
// a run opens where the player left it. The home scene's pull-up drag moves the list through
// the operations below. Main thread only.
#include <cstdint>
#include <vector>

#include "core/Layer.h"
#include "kit/tukCanvasLayout.h"
#include "render/ScrollViewDelegate.h"

class SongRecordModel;
class tukUITableViewClass;

class LevelLayerClass : public eng::Layer, public eng::ScrollViewDelegate, public tukCanvasLayout {
  public:
    /// A new autoreleased list of every song record, scrolled to the saved offset. Never null.
    static LevelLayerClass* create();

    // ---- Slot-ordered operations -------------------------------------------------------------
    /// Scroll report of the list: stores the content offset Y (setLevelOffestY).
    void scrollViewDidScroll(eng::ScrollView* view) override;
    /// The list's Y in the expanded home layout (points).
    virtual float getGetOrgPosY() const { return getOrgPosY_; }
    virtual void setGetOrgPosY(float y) { getOrgPosY_ = y; }
    /// The content offset Y taken as the list's top when it was built or restored (points).
    virtual float getOffsetYh() const { return offsetYh_; }
    virtual void setOffsetYh(float y) { offsetYh_ = y; }
    virtual float getOffsetYl() const { return offsetYl_; }
    virtual void setOffsetYl(float y) { offsetYl_ = y; }
    /// Content offset Y right after building (points).
    virtual float getOffsetOrgY() const { return offsetOrgY_; }
    virtual void setOffsetOrgY(float y) { offsetOrgY_ = y; }

    // ---- The home scene's drag --------------------------------------------------------------
    /// Whether the layout may move in that direction: upward while the content offset is at or
    /// above OffsetYh, downward while it is at or below it.
    bool getItemViewIsCanMove(bool upward) const;
    /// Moves the list up by delta points.
    void setItemListViewSizeHeight(float delta);
    /// Puts the list at (0, y) at once / over seconds.
    void setItemListViewPosY(float y);
    void setItemListViewMoveYAtc(float y, float seconds);

    /// Refreshes every row in sight (nothing without rows).
    void updateView_fuc();
    /// The list's content offset Y in points (0 without a list).
    float getContentOffsetY() const;
    /// Sets the opacity of this layer and of all its descendants.
    void setOpacity(uint8_t opacity) override;
    /// The list as wide as the canvas and as tall as the room under the play panel; on a new
    /// canvas the rows in sight stay where they were below the list's top.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;
    /// Stores the offset and drops pending video callbacks, then leaves the stage.
    void onExit() override;

    /// The list widget (owned by this layer) and the measures it was built with.
    tukUITableViewClass* getTableView() const { return tableView_; }
    int getRowCount() const { return rowCount_; }
    float getListHeight() const { return listHeight_; }
    /// The record of row i (0-based), or null outside the rows.
    SongRecordModel* getRowRecord(int i) const;

  protected:
    LevelLayerClass() = default;

  private:
    void initList();
    void buildRow();
    void setItemListPosition(float savedOffset);

    tukUITableViewClass* tableView_ = nullptr;
    int rowCount_ = 0;
    std::vector<SongRecordModel*> records_;
    float listHeight_ = 0.0f;
    float rowWidth_ = 0.0f;
    float getOrgPosY_ = 0.0f;
    float offsetYh_ = 0.0f;
    float offsetYl_ = 0.0f;
    float offsetOrgY_ = 0.0f;
    int entranceCounter_ = 0;
    bool entranceOn_ = true;
};
