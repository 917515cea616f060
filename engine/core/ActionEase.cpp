/*
 * Bends the progress of a wrapped interval action. The easing keeps the time itself through the
 * inherited step, passes progress through the virtual ease and hands the result to the inner
 * action's update, so the inner action's own step is not used. wrap sets inner_ right after
 * construction, and start, update and stop rely on it. Start and stop are passed on so that both
 * actions share one target.
 */
#include "core/ActionEase.h"

#include <cmath>
#include <numbers>

#include "core/Log.h"

namespace eng {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;

template <class T>
T* wrap(ActionInterval* action) {
    // A null action ends here with nullptr, so a create that has a parameter tests the result
    // before storing it.
    if (!action) {
        ENG_LOGE("easing created without an action");
        return nullptr;
    }
    auto* e = new T();
    e->initWithAction(action);
    e->autorelease();
    return e;
}
}  // namespace

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    action->retain();
    // Copied once: a later change to the inner action's duration does not reach the easing.
    duration_ = action->getDuration();
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The ends are pinned so that every easing lands exactly on its target values.
    inner_->update(t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : ease(t));
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    EaseIn* e = wrap<EaseIn>(action);
    if (e) e->rate_ = rate;
    return e;
}
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    EaseOut* e = wrap<EaseOut>(action);
    if (e) e->rate_ = rate;
    return e;
}
// Rate 2 turns 0.25 into 0.5. Rate 0 has no inverse, so progress then stays linear.
float EaseOut::ease(float t) const { return rate_ != 0.0f ? std::pow(t, 1.0f / rate_) : t; }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    EaseInOut* e = wrap<EaseInOut>(action);
    if (e) e->rate_ = rate;
    return e;
}
float EaseInOut::ease(float t) const {
    // Each half is a scaled power curve, the second one mirrored: at rate 2, 0.25 gives 0.125 and
    // 0.75 gives 0.875.
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate_);
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return wrap<EaseSineIn>(action); }
float EaseSineIn::ease(float t) const { return 1.0f - std::cos(t * kPi * 0.5f); }

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return wrap<EaseSineOut>(action); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi * 0.5f); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return wrap<EaseSineInOut>(action); }
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1.0f); }

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    return wrap<EaseExponentialIn>(action);
}
// At 0 the formula gives 2^-10, about 0.001, which the pinning in update replaces with 0.
float EaseExponentialIn::ease(float t) const { return std::pow(2.0f, 10.0f * (t - 1.0f)); }

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return wrap<EaseExponentialOut>(action);
}
float EaseExponentialOut::ease(float t) const { return 1.0f - std::pow(2.0f, -10.0f * t); }

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return wrap<EaseBackIn>(action); }
// Negative early on: 0.5 gives about -0.088, so the inner action first moves behind its start.
float EaseBackIn::ease(float t) const { return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return wrap<EaseBackOut>(action); }
float EaseBackOut::ease(float t) const {
    t -= 1.0f;
    return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) { return wrap<EaseBackInOut>(action); }
float EaseBackInOut::ease(float t) const {
    const float o = kBackOvershoot * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * (t * t * ((o + 1.0f) * t - o));
    t -= 2.0f;
    return 0.5f * (t * t * ((o + 1.0f) * t + o)) + 1.0f;
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    EaseElasticOut* e = wrap<EaseElasticOut>(action);
    if (e) e->period_ = period > 0.0f ? period : 0.3f;
    return e;
}
float EaseElasticOut::ease(float t) const {
    // A shift of a quarter period makes the sine -1 at 0, so the curve begins at 0. With period
    // 0.3, progress 0.15 gives about 1.35.
    const float s = period_ / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period_) + 1.0f;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) { return wrap<EaseBounceOut>(action); }
float EaseBounceOut::ease(float t) const {
    // k is 2.75 squared, so the first arc reaches 1 at 1/2.75. The later arcs dip to 0.75, 0.9375
    // and 0.984375 and return to 1.
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

}  // namespace eng
