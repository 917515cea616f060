#pragma once
// The notice that packaged game files are damaged and the game should be installed again. It
// shows once any file has been reported to DamagedAssets (at start or when a reader meets one)
// and stays. Meant to be drawn above whatever screen runs (the Director's notification node), at
// the bottom of the window where it hides nothing still to be played; it takes no touch. Its
// text is in the current language, or in English when the texts cannot be read.
#include <cstddef>

#include "core/Node.h"

namespace eng {
class LayerColor;
}
class MySelfLabelTTF;

class DamagedContentNoticeClass : public eng::Node {
  public:
    /// An autoreleased notice for a window of the Director's visible size (hidden at first).
    static DamagedContentNoticeClass* create();
    /// The node name ("damagedContentNotice").
    static const char* kName;

    void onEnter() override;
    void onExit() override;
    /// Shows the notice once anything was reported (and words it for the current language).
    void refresh_fuc();

  protected:
    DamagedContentNoticeClass() = default;

  private:
    void build();
    void layout();

    eng::LayerColor* band_ = nullptr;
    MySelfLabelTTF* text_ = nullptr;
    size_t reportsShown_ = 0;
    int language_ = -1;  // the language of the text shown
};
