/*
 * Wraps two progress timers in one node and keeps their shared type, direction and anchor in
 * fields, so a timer made later for a new picture starts with the same settings. Setters write the
 * field and pass the value on to the timers that exist. The animations all end in runMove, which
 * runs on the bar timer or, without one, on this node. Both timers are children of the node, and a
 * null pointer stands for an absent one.
 */
#include "kit/tukUIProgressBarClass.h"

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Log.h"
#include "kit/tukUIKit.h"
#include "render/Sprite.h"

namespace {
struct DirectionRow {
    eng::Vec2 midpoint;
    eng::Vec2 rate;
};
// Indexed by eProgressDirection_E, so the rows must keep the order of its values. The midpoint is
// the edge the bar grows from, and the rate picks the axis it grows along.
constexpr DirectionRow kDirections[] = {
    {{0.0f, 0.0f}, {1.0f, 0.0f}},  // left to right
    {{1.0f, 0.0f}, {1.0f, 0.0f}},  // right to left
    {{0.0f, 1.0f}, {0.0f, 1.0f}},  // top to bottom
    {{0.0f, 0.0f}, {0.0f, 1.0f}},  // bottom to top
};
}  // namespace

tukUIProgressBarClass* tukUIProgressBarClass::create(const std::string& barPicture,
                                                     const std::string& bgPicture) {
    auto* b = new tukUIProgressBarClass();
    b->setProgressBg_fuc(tuk_CreateSprite_fuc(bgPicture));
    b->setProgress_fuc(tuk_CreateSprite_fuc(barPicture));
    // Only reported, not refused: the bar is still returned and its animations still run their
    // callbacks.
    if (b->bar_ == nullptr) ENG_LOGW("progress bar: no bar picture \"%s\"", barPicture.c_str());
    b->setProgressType_fuc(eng::ProgressTimer::Type::BAR);
    b->setDirection_fuc(kProgressLeftToRight);
    b->autorelease();
    return b;
}

eng::ProgressTimer* tukUIProgressBarClass::makeTimer(eng::Sprite* picture, int z) {
    // tuk_CreateSprite_fuc gives an empty sprite for an unknown picture, so the texture is tested
    // as well as the pointer.
    if (picture == nullptr || picture->getTexture() == nullptr) return nullptr;
    eng::ProgressTimer* t = eng::ProgressTimer::create(picture);
    t->setType(type_);
    t->setAnchorPoint(timerAnchor_);
    applyDirection(t);
    addChild(t, z);
    return t;
}

void tukUIProgressBarClass::applyDirection(eng::ProgressTimer* timer) const {
    const DirectionRow& row = kDirections[direction_];
    timer->setMidpoint(row.midpoint);
    timer->setBarChangeRate(row.rate);
}

void tukUIProgressBarClass::setProgressBg_fuc(eng::Sprite* picture) {
    if (bg_ != nullptr) bg_->removeFromParent();
    bg_ = makeTimer(picture, 0);
    if (bg_ != nullptr) {
        bg_->setPercentage(100.0f);
        // The size follows the background alone; when the background is removed, the last size
        // stays.
        setContentSize(bg_->getContentSize());
    }
}

void tukUIProgressBarClass::setProgress_fuc(eng::Sprite* picture) {
    // Read before the old timer goes, as the value lives in that timer: a bar at 40 % shows its
    // new picture at 40 %. With no old bar it starts at 0.
    const float percent = getPercentage();
    if (bar_ != nullptr) bar_->removeFromParent();
    bar_ = makeTimer(picture, 1);
    if (bar_ != nullptr) bar_->setPercentage(percent);
}

void tukUIProgressBarClass::setProgressType_fuc(eng::ProgressTimer::Type type) {
    type_ = type;
    if (bar_ != nullptr) bar_->setType(type);
    if (bg_ != nullptr) bg_->setType(type);
}

void tukUIProgressBarClass::setDirection_fuc(int direction) {
    // applyDirection indexes the table without a check, so direction_ must stay within 0..3. An
    // unknown value leaves the old direction in force.
    if (direction < kProgressLeftToRight || direction > kProgressBottomToTop) {
        ENG_LOGW("progress bar: unknown direction %d", direction);
        return;
    }
    direction_ = direction;
    if (bar_ != nullptr) {
        applyDirection(bar_);
        bar_->setPercentage(bar_->getPercentage());
    }
    if (bg_ != nullptr) applyDirection(bg_);
}

void tukUIProgressBarClass::setPercentage(float percent) {
    if (bar_ != nullptr) bar_->setPercentage(percent);
}

float tukUIProgressBarClass::getPercentage() const { return bar_ != nullptr ? bar_->getPercentage() : 0.0f; }

void tukUIProgressBarClass::setProgressColor_fuc(const eng::Color3B& color) {
    if (bar_ != nullptr) bar_->setColor(color);
}

void tukUIProgressBarClass::setAnchorPoint(const eng::Vec2& anchor) {
    // Kept even when both timers are absent, because makeTimer gives it to the next one. The base
    // setter is not called, so this node's own anchor does not move.
    timerAnchor_ = anchor;
    if (bar_ != nullptr) bar_->setAnchorPoint(anchor);
    if (bg_ != nullptr) bg_->setAnchorPoint(anchor);
}

void tukUIProgressBarClass::stopAllActions() {
    eng::Node::stopAllActions();
    // A move may be running on the bar or on this node, depending on whether there was a bar when
    // it started, so both have to be stopped.
    if (bar_ != nullptr) bar_->stopAllActions();
    if (bg_ != nullptr) bg_->stopAllActions();
}

void tukUIProgressBarClass::runMove(float seconds, float from, float to, std::function<void()> callback) {
    // Stopping the earlier move also drops its callback if that had not run yet, as the two form
    // one sequence. The callers read the starting percentage before this, so a new move goes on
    // from where the bar stands.
    stopAllActions();
    eng::FiniteTimeAction* move = nullptr;
    eng::Node* runner = bar_;
    if (bar_ != nullptr) {
        move = eng::ProgressFromTo::create(seconds, from, to);
    } else {
        move = eng::DelayTime::create(seconds);
        runner = this;
    }
    if (callback) {
        runner->runAction(eng::Sequence::create({move, eng::CallFunc::create(std::move(callback))}));
    } else {
        runner->runAction(move);
    }
}

void tukUIProgressBarClass::animToVal_fuc(float seconds, float target, std::function<void()> callback) {
    runMove(seconds, getPercentage(), target, std::move(callback));
}

void tukUIProgressBarClass::animToVal_fuc(float seconds, float target,
                                          std::function<void(eng::Node*)> callback) {
    std::function<void()> call;
    // Wrapped only when there is something to call: a lambda around an empty callback would itself
    // count as set, and runMove would run it.
    if (callback) call = [this, callback]() { callback(this); };
    runMove(seconds, getPercentage(), target, std::move(call));
}

void tukUIProgressBarClass::animFromValToVal_fuc(float seconds, float from, float to,
                                                 std::function<void()> callback) {
    runMove(seconds, from, to, std::move(callback));
}
