#pragma once
// A full-window touch blocker: when it first enters the stage it lays the dialog mask over the
// window at the given opacity (1 by default: almost invisible) and binds a swallowing listener to
// it that claims every touch, so nothing drawn beneath receives one while it is on the stage and
// visible. The home scene keeps one far below everything and lifts it while its layout snaps.
#include <cstdint>

#include "core/Layer.h"

namespace eng {
class Scale9Sprite;
}

class BgMaskDialogClass : public eng::Layer {
  public:
    /// An autoreleased blocker whose mask will have `opacity` (0..255). Never null.
    static BgMaskDialogClass* create(uint8_t opacity = 1);

    /// Adds the mask and its listener the first time; later entries keep them.
    void onEnter() override;

    /// The mask (owned by this layer), null before the first entry.
    eng::Scale9Sprite* getMask() const { return mask_; }

  protected:
    BgMaskDialogClass() = default;

  private:
    uint8_t opacity_ = 1;
    eng::Scale9Sprite* mask_ = nullptr;
};
