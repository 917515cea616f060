#pragma once
// A horizontal slider of a whole percentage 0..100: a track picture, the part of the fill picture
// from the left edge up to the value (a bar progress timer) and a knob at the value. Content size
// = the track's; anchor (0.5, 0.5), so it is placed like a sprite. A touch that begins on the
// track or the knob (the knob's height, and half its width beyond each end) is claimed and
// swallowed, so a list beneath does not scroll: the value follows the finger along the track, and
// a tap sets it where it lands. Touches are refused while an ancestor is hidden or where a
// clipping list around the slider does not show it. Main thread only.
#include <functional>
#include <string>

#include "core/Node.h"

namespace eng {
class EventListenerTouchOneByOne;
class ProgressTimer;
class Sprite;
class Touch;
}  // namespace eng

class tukUISliderClass : public eng::Node {
  public:
    /// Told the new value (percent) each time the finger changes it.
    using ChangeCallback = std::function<void(int percent)>;

    /// An autoreleased slider at 0 % of the three pictures (tuk_CreateSprite_fuc names); a
    /// missing picture draws nothing (a missing track gives a slider of no size, which takes no
    /// touch). Never null.
    static tukUISliderClass* create(const std::string& trackPicture, const std::string& fillPicture,
                                    const std::string& knobPicture);

    /// The value, percent; setPercent clamps into 0..100 and tells no one.
    int getPercent() const { return percent_; }
    void setPercent(int percent);
    void setChangeCallback(ChangeCallback fn) { changed_ = std::move(fn); }
    /// The knob (a child; not retained for the caller).
    eng::Sprite* getKnob() const { return knob_; }

    /// Installs the touch listener.
    void onEnter() override;
    /// Removes it and ends a drag in progress.
    void onExit() override;

  protected:
    tukUISliderClass() = default;

  private:
    bool onTouchBegan(eng::Touch* touch);
    void follow(eng::Touch* touch);
    void layOut();

    eng::Sprite* knob_ = nullptr;
    eng::ProgressTimer* fill_ = nullptr;
    eng::EventListenerTouchOneByOne* listener_ = nullptr;
    ChangeCallback changed_;
    int percent_ = 0;
};
