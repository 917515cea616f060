#pragma once
// Easings: wrap an interval action and reshape its progress. Every easing maps 0 to 0 and
// 1 to 1; the back and elastic ones overshoot in between.
#include "core/ActionInterval.h"

namespace eng {

class ActionEase : public ActionInterval {
  public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }
    /// The reshaped progress for progress t.
    virtual float ease(float t) const = 0;
    /// Wraps action (retained) once, right after construction; false when it is null.
    bool initWithAction(ActionInterval* action);

  protected:
    ActionInterval* inner_ = nullptr;
};

/// Easings with a rate (power): t^rate and its mirror forms.
class EaseRateAction : public ActionEase {
  protected:
    float rate_ = 2.0f;
};

class EaseIn : public EaseRateAction {
  public:
    /// A new autoreleased easing; nullptr when action is null.
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float t) const override;
};

class EaseOut : public EaseRateAction {
  public:
    static EaseOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
};

class EaseInOut : public EaseRateAction {
  public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
};

class EaseSineIn : public ActionEase {
  public:
    static EaseSineIn* create(ActionInterval* action);
    float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
  public:
    static EaseSineOut* create(ActionInterval* action);
    float ease(float t) const override;
};

class EaseSineInOut : public ActionEase {
  public:
    static EaseSineInOut* create(ActionInterval* action);
    float ease(float t) const override;
};

class EaseExponentialIn : public ActionEase {
  public:
    static EaseExponentialIn* create(ActionInterval* action);
    float ease(float t) const override;
};

class EaseExponentialOut : public ActionEase {
  public:
    static EaseExponentialOut* create(ActionInterval* action);
    float ease(float t) const override;
};

/// Goes slightly backwards before moving on.
class EaseBackIn : public ActionEase {
  public:
    static EaseBackIn* create(ActionInterval* action);
    float ease(float t) const override;
};

/// Overshoots the end and settles back ("overshoot").
class EaseBackOut : public ActionEase {
  public:
    static EaseBackOut* create(ActionInterval* action);
    float ease(float t) const override;
};

class EaseBackInOut : public ActionEase {
  public:
    static EaseBackInOut* create(ActionInterval* action);
    float ease(float t) const override;
};

/// Springs past the end and oscillates to rest; period in progress units (default 0.3).
class EaseElasticOut : public ActionEase {
  public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    float ease(float t) const override;

  private:
    float period_ = 0.3f;
};

class EaseBounceOut : public ActionEase {
  public:
    static EaseBounceOut* create(ActionInterval* action);
    float ease(float t) const override;
};

}  // namespace eng
