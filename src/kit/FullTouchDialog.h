#pragma once
// A full-window layer that swallows every touch behind an invisible mask (named "bg") while the
// platform shows an advert. 5 s after it enters the stage it reports the timeout once; its owner
// removes it (the advert flow finds it by node name).
#include <functional>

#include "core/Layer.h"

class FullTouchDialog : public eng::Layer {
  public:
    using TimeoutCallback = std::function<void(FullTouchDialog*)>;

    /// An autoreleased blocker with the mask and the swallowing listener.
    static FullTouchDialog* create();

    /// Run once with the dialog when the remaining time reaches 0.
    void setTimeoutCallback_fuc(TimeoutCallback fn) { timeoutCallback_ = std::move(fn); }
    /// Seconds left before the timeout.
    float getRemainingTime() const { return remainingTime_; }

    void onEnter() override;
    void onExit() override;

  protected:
    FullTouchDialog() = default;

  private:
    void tick(float dt);

    float remainingTime_ = 5.0f;
    TimeoutCallback timeoutCallback_;
};
