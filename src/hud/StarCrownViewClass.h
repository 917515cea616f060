#pragma once
// A song's progress as three icons: 0..3 lit stars, or past three stars 1..3 lit crowns
// (count 4..6). Used by the settlement and by every song-list row.
#include <array>
#include <cstdint>
#include <string>

#include "core/Node.h"

namespace eng {
class Sprite;
}

class StarCrownViewClass : public eng::Node {
  public:
    /// A view showing `count` (0..3 stars, 4..6 = 1..3 crowns) with the four pictures (sprite
    /// frame names or files; a missing picture gives an empty icon). `showDisabled` shows the
    /// unlit icons too. Autoreleased; null if the view cannot be built.
    static StarCrownViewClass* create(int count, const std::string& starPng,
                                      const std::string& starDisablePng, const std::string& crownPng,
                                      const std::string& crownDisablePng, bool showDisabled);

    /// Shows another count: stores it, sizes the content to the shown cells (three when unlit
    /// icons are shown, else the lit ones) and gives each icon its picture and visibility.
    /// Counts outside 0..6 are shown as the nearest of them.
    void updateView_fuc(int count);
    /// Moves the first icon d points left and the third d points right (until the next update).
    void setStarPos_fuc(float d);
    /// Sets the opacity of the view and of its three icons.
    void setOpacity(uint8_t opacity) override;

    /// Icon j (0..2, left to right), or null for another j. Owned by the view.
    eng::Sprite* getIcon_fuc(int j) const;
    /// Cell measures taken from the unlit star picture, in points.
    float getCellWidth() const { return mCellWidth; }
    float getCellHeight() const { return mCellHeight; }
    float getCellGap() const { return mCellGap; }

    /// The stored values; setting one does not redraw (call updateView_fuc). Pictures are sprite
    /// frame names or file names.
    virtual int getStarCount() const { return mStarCount; }
    virtual void setStarCount(int count) { mStarCount = count; }
    virtual bool getIsDisableShow() const { return mIsDisableShow; }
    virtual void setIsDisableShow(bool show) { mIsDisableShow = show; }
    virtual const std::string& getStarPng() const { return mStarPng; }
    virtual void setStarPng(const std::string& name) { mStarPng = name; }
    virtual const std::string& getCrownPng() const { return mCrownPng; }
    virtual void setCrownPng(const std::string& name) { mCrownPng = name; }
    virtual const std::string& getStarDisablePng() const { return mStarDisablePng; }
    virtual void setStarDisablePng(const std::string& name) { mStarDisablePng = name; }
    virtual const std::string& getCrownDisablePng() const { return mCrownDisablePng; }
    virtual void setCrownDisablePng(const std::string& name) { mCrownDisablePng = name; }

  protected:
    StarCrownViewClass() = default;
    /// Builds the three icons from the unlit star picture and measures the cell.
    bool initView_fuc();

  private:
    int mStarCount = 0;
    bool mIsDisableShow = true;
    std::string mStarPng;
    std::string mStarDisablePng;
    std::string mCrownPng;
    std::string mCrownDisablePng;
    float mCellWidth = 0.0f;
    float mCellHeight = 0.0f;
    float mCellGap = 0.0f;
    std::array<eng::Sprite*, 3> mIcons{};
};
