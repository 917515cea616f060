#pragma once
// The desktop's stand-in for a full-screen advert: a dark layer over the running scene with a
// caption, a countdown and a close button in the top-right corner. It swallows every touch.
// It finishes when the countdown ends (watched to the end), when the close button is tapped
// or when the scripted "player closes it" time comes (closed early); then it removes itself.
#include <functional>
#include <string>

#include "core/LayerColor.h"

namespace eng {
class EventListenerTouchOneByOne;
class Label;
}  // namespace eng

class DesktopAdOverlay : public eng::LayerColor {
  public:
    /// Node name of the overlay on the running scene, and of its close button.
    static constexpr const char* kName = "desktop_ad_overlay";
    static constexpr const char* kCloseButtonName = "close";
    static constexpr const char* kCaptionName = "caption";

    /// A new autoreleased overlay of the visible size. caption: e.g. "video"; seconds: length of
    /// the advert; closeAfter: seconds after which the simulated player closes it (< 0: never).
    /// onFinished(watched) runs once: true when the countdown ended, false when closed early
    /// (also when the overlay leaves the stage unfinished; then on the next frame).
    static DesktopAdOverlay* create(const std::string& caption, float seconds, float closeAfter,
                                    std::function<void(bool watched)> onFinished);

    /// Whole seconds left on the countdown (rounded up).
    int getSecondsLeft() const;
    const std::string& getCaption() const { return caption_; }
    /// The caption with the countdown as shown, e.g. "video 3".
    std::string getDisplayText() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

  private:
    DesktopAdOverlay() = default;
    void finish(bool watched);
    void refreshText();

    std::string caption_;
    float remaining_ = 0.0f;
    float closeAfter_ = -1.0f;
    float elapsed_ = 0.0f;
    bool finished_ = false;
    bool backHandled_ = false;
    std::function<void(bool)> onFinished_;
    eng::EventListenerTouchOneByOne* listener_ = nullptr;  // the touch blocker, owned by the dispatcher
    eng::Label* label_ = nullptr;                          // child, owned by the node tree
};
