#pragma once
// The notice that the player's progress is not being saved, and why (the device storage is
// full, the save file is held by another program, it cannot be written). It shows while the
// settings store keeps values that have not reached its file and goes once everything is
// written. Meant to be drawn above whatever screen runs (the Director's notification node); it
// takes no touch. Texts in the current language, or in English when the texts cannot be read.
#include "core/Node.h"
#include "services/UserDefault.h"

namespace eng {
class LayerColor;
}
class MySelfLabelTTF;

class SaveFailNoticeClass : public eng::Node {
  public:
    /// An autoreleased notice for a window of the Director's visible size (hidden at first).
    static SaveFailNoticeClass* create();
    /// The node name ("saveFailNotice").
    static const char* kName;

    void onEnter() override;
    void onExit() override;
    /// Shows, words or hides the notice for the store's state.
    void refresh_fuc();

  protected:
    SaveFailNoticeClass() = default;

  private:
    void build();
    void layout();
    void applyTexts();

    eng::LayerColor* band_ = nullptr;
    MySelfLabelTTF* title_ = nullptr;
    MySelfLabelTTF* reason_ = nullptr;
    eng::UserDefault::SaveProblem shown_ = eng::UserDefault::SaveProblem::None;
    int language_ = -1;  // the language of the texts shown
};
