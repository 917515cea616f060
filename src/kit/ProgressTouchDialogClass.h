#pragma once
// A full-window layer that swallows every touch behind a dim mask with a turning spinner while
// the game waits for the platform. After the timeout seconds it reports the timeout and removes
// itself, so a platform call that never answers cannot leave the screen blocked.
#include <functional>

#include "core/Layer.h"

namespace eng {
class Sprite;
}  // namespace eng

class ProgressTouchDialogClass : public eng::Layer {
  public:
    using TimeoutCallback = std::function<void(ProgressTouchDialogClass*)>;

    /// An autoreleased waiting dialog: mask (opacity 135), spinner "circle_progress.png" at the
    /// window centre, swallowing listener.
    static ProgressTouchDialogClass* create();

    // ---- Slot-ordered operations -------------------------------------------------------------
    /// Seconds to wait (10 unless changed) from entering the stage to the timeout.
    virtual int getTimeoutSeconds() const { return timeoutSeconds_; }
    virtual void setTimeoutSeconds(int seconds) { timeoutSeconds_ = seconds; }

    /// Run once with the dialog at the timeout, just before the dialog removes itself.
    void setTimeoutCallback_fuc(TimeoutCallback fn) { timeoutCallback_ = std::move(fn); }
    /// The spinner (owned by the dialog; never null).
    eng::Sprite* getSpinner() const { return spinner_; }

    void onEnter() override;
    void onExit() override;

  protected:
    ProgressTouchDialogClass() = default;

  private:
    void tick(float dt);

    int timeoutSeconds_ = 10;
    eng::Sprite* spinner_ = nullptr;
    float remainingTime_ = 0.0f;
    TimeoutCallback timeoutCallback_;
};
