#pragma once
// The game's button: a sprite that claims touches inside its hit rectangle and runs a click
// callback with itself. The hit rectangle is the touch area centred on the content, so an area
// larger than the picture reaches equally beyond every edge. The press feedback is chosen by the
// click effect:
//   0 none: the callback runs 0.01 s after the release;
//   1 grey while pressed (166, 166, 166), white again at release; the callback runs at once;
//   2, 3 shrink to 0.95 x the scale in 0.05 s, back in 0.01 s at release; callback 0.01 s later.
// A press that leaves the rectangle, drags more than 10 points along the watched axis of a
// non-swallowing button, or is cancelled never fires. Inside a clipping scroll view (a list) only
// the part of the rectangle shown in the view's window takes presses. Main thread only.
#include <functional>
#include <string>

#include "render/Sprite.h"

namespace eng {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace eng

/// Press feedback of a MySprite (stored and passed as int).
enum EClickEffect : int {
    kClickEffectNone = 0,
    kClickEffectGray = 1,
    kClickEffectScale = 2,
    kClickEffectScaleToo = 3,
};

class MySprite : public eng::Sprite {
  public:
    /// What a click does; receives the button.
    using ClickCallback = std::function<void(MySprite*)>;
    /// Told the world position (design points) of every accepted press.
    using TouchOnCallback = std::function<void(const eng::Vec2&)>;

    /// A button of the picture file `file` (touch area = picture size); null when the name is
    /// empty or the picture cannot be loaded. Autoreleased.
    static MySprite* create(const std::string& file, ClickCallback callback, int effect);
    /// A button of the cached frame `name`; null when the cache has no such frame. Autoreleased.
    static MySprite* createWithSpriteFrameName(const std::string& name, ClickCallback callback, int effect);
    /// A button without a picture whose content size and touch area are `size` (points).
    /// Autoreleased; never null.
    static MySprite* createEmpty(const eng::Size& size, ClickCallback callback, int effect);
    ~MySprite() override;

    // ---- Slot-ordered operations -------------------------------------------------------------
    /// Initialiser from a picture file: false (empty sprite) when it cannot be loaded.
    bool initWithFile(const std::string& filename) override;
    virtual int getClickEffect() const { return clickEffect_; }
    virtual void setClickEffect(int effect) { clickEffect_ = effect; }
    /// Kept for owners; nothing here reads it.
    virtual bool getIsClickFinished() const { return isClickFinished_; }
    virtual void setIsClickFinished(bool v) { isClickFinished_ = v; }
    /// Hit rectangle size in points (centred on the content).
    virtual const eng::Size& getTouchAreaSize() const { return touchAreaSize_; }
    virtual void setTouchAreaSize(const eng::Size& size) { touchAreaSize_ = size; }
    /// Free tag for owners.
    virtual const std::string& getState() const { return state_; }
    virtual void setState(const std::string& state) { state_ = state; }
    /// Axis watched by the drag test of a non-swallowing button: true vertical, false horizontal.
    virtual bool getIsSwallowVertical() const { return isSwallowVertical_; }
    virtual void setIsSwallowVertical(bool vertical) { isSwallowVertical_ = vertical; }
    /// When true the button fires at most once.
    virtual bool getIsOnlyOnceClick() const { return isOnlyOnceClick_; }
    virtual void setIsOnlyOnceClick(bool once) { isOnlyOnceClick_ = once; }
    /// Number of releases that fired.
    virtual int getCallbackActiveTimes() const { return callbackActiveTimes_; }
    virtual void setCallbackActiveTimes(int n) { callbackActiveTimes_ = n; }

    // ---- Engine overrides ---------------------------------------------------------------------
    /// Also enables (shown) or disables (hidden) the button.
    void setVisible(bool visible) override;
    /// Installs the touch listener (once while on the stage).
    void onEnter() override;
    /// Stops actions and scheduled calls, removes the listener and ends a press in progress.
    void onExit() override;

    // ---- Behaviour ----------------------------------------------------------------------------
    /// Replaces the click callback; a non-empty one enables the button.
    void setCallback(ClickCallback callback);
    void setTouchOnCallback(TouchOnCallback callback) { touchOnCallback_ = std::move(callback); }
    /// A disabled button ignores touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// Whether the claimed touch is hidden from nodes beneath (also updates the listener).
    void setIsSwallowTouch(bool swallow);
    bool getIsSwallowTouch() const { return swallowTouches_; }
    /// Makes the callback run 0.05 s after the press instead of at the release.
    void setCalledBegin() { calledBegin_ = true; }
    bool isCalledBegin() const { return calledBegin_; }
    /// Touch area = content size x s (or x sx, x sy).
    void setTouchAreaSizeScale(float s) { setTouchAreaSizeScale(s, s); }
    void setTouchAreaSizeScale(float sx, float sy);
    /// Ends the press feedback of the click effect (see the class comment).
    void restoreOrigin();
    /// Runs the click callback with this button when enabled and a callback is set.
    void activate(float dt);

    void selected() { selected_ = true; }
    void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    /// True from an accepted press until its release feedback has finished.
    bool isPressed() const { return pressed_; }
    /// True once the current press was cancelled (left the rectangle, dragged, cancelled).
    bool isTouchCancelled() const { return touchCancelled_; }
    /// The hit rectangle in the button's own space (points).
    eng::Rect getTouchRect() const;

    /// Kept for owners; nothing here reads them.
    bool getAudioShowForcily() const { return audioShowForcily_; }
    void setAudioShowForcily(bool v) { audioShowForcily_ = v; }
    bool getAudioHideForcily() const { return audioHideForcily_; }
    void setAudioHideForcily(bool v) { audioHideForcily_ = v; }

  protected:
    MySprite() = default;

  private:
    // Stores the callback and effect, enables the button, centres the anchor, swallows touches.
    void setUp(ClickCallback callback, int effect);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    void cancelPress();
    bool scalesOnPress() const {
        return clickEffect_ == kClickEffectScale || clickEffect_ == kClickEffectScaleToo;
    }

    bool isClickFinished_ = false;
    eng::Size touchAreaSize_;
    std::string state_;
    bool isSwallowVertical_ = true;
    bool isOnlyOnceClick_ = false;
    int callbackActiveTimes_ = 0;
    bool selected_ = false;
    bool enabled_ = false;
    bool calledBegin_ = false;
    bool touchCancelled_ = false;
    bool pressed_ = false;
    float savedScaleX_ = 1.0f;
    float savedScaleY_ = 1.0f;
    eng::Vec2 beginPoint_;
    bool swallowTouches_ = true;
    int clickEffect_ = kClickEffectNone;
    ClickCallback callback_;
    TouchOnCallback touchOnCallback_;
    eng::EventListenerTouchOneByOne* listener_ = nullptr;
    bool audioShowForcily_ = false;
    bool audioHideForcily_ = false;
};
