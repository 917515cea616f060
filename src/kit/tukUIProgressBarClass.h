#pragma once
// A bar made of two progress timers: a background always at 100 % (z-order 0) and the bar
// (z-order 1) that shows its percentage from the direction's edge, with animated moves between
// percentages. The timers sit at this node's origin and carry the anchor (default (0.5, 0.5)),
// so the bar is placed like a sprite. Content size = the background picture's size.
//
// Without a bar picture there is no bar timer: the percentage reads 0 and the animations only
// wait their duration before running their callback, so flows that wait for them go on.
#include <functional>
#include <string>

#include "core/Node.h"
#include "render/ProgressTimer.h"

namespace eng {
class Sprite;
}

/// Where the bar grows from.
enum eProgressDirection_E : int {
    kProgressLeftToRight = 0,
    kProgressRightToLeft = 1,
    kProgressTopToBottom = 2,
    kProgressBottomToTop = 3,
};

class tukUIProgressBarClass : public eng::Node {
  public:
    /// An autoreleased bar of the two pictures (tuk_CreateSprite_fuc names), horizontal bar type,
    /// direction left to right, 0 %.
    static tukUIProgressBarClass* create(const std::string& barPicture, const std::string& bgPicture);

    /// Replace the background / bar timer with one of `picture` (the old one is removed; null or a
    /// sprite without a picture only removes). The bar keeps the direction and its percentage.
    void setProgressBg_fuc(eng::Sprite* picture);
    void setProgress_fuc(eng::Sprite* picture);
    /// Timer type of both timers.
    void setProgressType_fuc(eng::ProgressTimer::Type type);
    /// Sets the midpoint and change rate of both timers and re-applies the bar's percentage.
    void setDirection_fuc(int direction);
    int getDirection_fuc() const { return direction_; }
    /// The bar's percentage, 0..100 (0 without a bar timer).
    void setPercentage(float percent) override;
    float getPercentage() const override;
    /// Tints the bar.
    void setProgressColor_fuc(const eng::Color3B& color);
    /// Sets the anchor of both timers (this node keeps its own (0, 0)).
    void setAnchorPoint(const eng::Vec2& anchor) override;
    /// Stops this node's, the bar's and the background's actions.
    void stopAllActions();
    /// Stops all actions, then moves the bar from its percentage to target over seconds and runs
    /// the callback (when given) afterwards. The second form passes this bar to the callback.
    void animToVal_fuc(float seconds, float target, std::function<void()> callback = nullptr);
    void animToVal_fuc(float seconds, float target, std::function<void(eng::Node*)> callback);
    /// Stops all actions, then moves the bar from `from` to `to` over seconds, then the callback.
    void animFromValToVal_fuc(float seconds, float from, float to, std::function<void()> callback = nullptr);

    /// The timers (owned by this node; null when absent).
    eng::ProgressTimer* getBarTimer() const { return bar_; }
    eng::ProgressTimer* getBgTimer() const { return bg_; }

  protected:
    tukUIProgressBarClass() = default;

  private:
    eng::ProgressTimer* makeTimer(eng::Sprite* picture, int z);
    void applyDirection(eng::ProgressTimer* timer) const;
    void runMove(float seconds, float from, float to, std::function<void()> callback);

    eng::ProgressTimer* bg_ = nullptr;
    eng::ProgressTimer* bar_ = nullptr;
    int direction_ = kProgressLeftToRight;
    eng::ProgressTimer::Type type_ = eng::ProgressTimer::Type::BAR;
    eng::Vec2 timerAnchor_{0.5f, 0.5f};
};
