/*
 * Changes a node over time, either directly (position, scale, rotation, opacity, colour,
 * visibility, percentage) or by running other actions in order, together or repeatedly. The direct
 * actions set the node from stored start values plus progress, so startWithTarget has to come
 * before update. Containers retain their children until destruction and work out each child's
 * progress from their own time. They look at target_ again after running a child, because the
 * child may have stopped the whole container. RepeatForever differs: it forwards frame time
 * through step.
 */
#include "core/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Node.h"

namespace eng {
namespace {
template <class T>
T* make(float duration) {
    auto* a = new T();
    // setDuration stores what it is given, so a negative duration is turned into 0 here.
    a->setDuration(duration > 0.0f ? duration : 0.0f);
    a->autorelease();
    return a;
}

uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    // Eased progress can leave 0..1, so the result is clamped: 200 to 250 at progress 1.2 gives
    // 260, stored as 255 instead of wrapping round to 4.
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Copies the non-null actions of [first, first + n) into out.
void copyWithoutNulls(FiniteTimeAction* const* first, size_t n, PoolVector<FiniteTimeAction*>& out) {
    // Counting first lets out be reserved once. When no action is left, out stays empty and the
    // container has duration 0.
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) kept += first[i] ? 1 : 0;
    out.reserve(kept);
    for (size_t i = 0; i < n; ++i)
        if (first[i]) out.push_back(first[i]);
}
}  // namespace

// --- MoveBy / MoveTo ---------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = make<MoveBy>(duration);
    a->delta_ = delta;
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ is the position this action last wrote. Setting it here means the first update
    // finds no outside change unless the node moves in between.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Moves stack: a change made by someone else since our last step shifts our path with it.
    Vec2 now = target_->getPosition();
    // Example: a move by 100 from 0 has written 50 when something else puts the node at 60. start_
    // becomes 10 and the move ends at 110. A MoveTo is shifted off its end point in the same way.
    start_ += now - previous_;
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = make<MoveTo>(duration);
    a->end_ = position;
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    // Has to run first, as it reads start_. The distance is worked out at each start, so a
    // repeated MoveTo has nothing left to cover in its second round.
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// --- JumpBy ------------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = make<JumpBy>(duration);
    a->delta_ = delta;
    a->height_ = height;
    // At least one jump, so a count of 0 or less still gives an arc.
    a->jumps_ = std::max(1, jumps);
    return a;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // How far the current jump has come, 0 to 1. The lift is a parabola that peaks at height_
    // halfway: with 2 jumps of height 80, progress 0.125 gives frac 0.25 and a lift of 60.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // Progress beyond 1, as from EaseBackOut, would otherwise begin another jump.
    if (t >= 1.0f) frac = 0.0f;
    float lift = height_ * 4.0f * frac * (1.0f - frac);
    Vec2 now = target_->getPosition();
    start_ += now - previous_;
    Vec2 p = start_ + Vec2(delta_.x * t, delta_.y * t + lift);
    target_->setPosition(p);
    previous_ = p;
}

// --- ScaleTo / ScaleBy -------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float s) { return create(duration, s, s); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = make<ScaleTo>(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // Taken from the node's scale at this start, so a restart adapts to whatever scale it finds.
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float s) { return create(duration, s, s); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = make<ScaleBy>(duration);
    a->endX_ = sx;  // factors here; turned into end scales at start
    a->endY_ = sy;
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // endX_ stays a factor, so repeats multiply: scale 2 with factor 1.5 gives a delta of 1 and
    // ends at 3, and the next round ends at 4.5.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

// --- RotateTo / RotateBy -----------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = make<RotateTo>(duration);
    a->end_ = degrees;
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Picks the shorter way round. fmod keeps the sign, so diff lies between -360 and 360 and both
    // corrections are needed: 350 to 10 gives -340, then +20; 10 to 350 gives 340, then -20. A
    // difference of exactly 180 keeps its sign.
    float diff = std::fmod(end_ - start_, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    delta_ = diff;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // Land exactly on the asked angle rather than on an equivalent one plus float error.
    if (t >= 1.0f && std::fabs(std::fmod(start_ + delta_ - end_, 360.0f)) < 1e-3f)
        target_->setRotation(end_);
    else
        target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = make<RotateBy>(duration);
    // Not reduced as in RotateTo: 720 makes two full turns.
    a->delta_ = degrees;
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- FadeTo / FadeIn / FadeOut -----------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = make<FadeTo>(duration);
    a->to_ = opacity;
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so the fade begins at the opacity the node has then.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = make<FadeIn>(duration);
    a->to_ = 255;
    return a;
}

FadeOut* FadeOut::create(float duration) {
    auto* a = make<FadeOut>(duration);
    a->to_ = 0;
    return a;
}

// --- TintTo ------------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B(r, g, b));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = make<TintTo>(duration);
    a->to_ = color;
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start colour comes from the node, and update blends each channel separately towards to_.
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_)
        target_->setColor(
            Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

// --- Blink -------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) {
    auto* a = make<Blink>(duration);
    // At least one blink, which also keeps the slice division in update away from 0.
    a->blinks_ = std::max(1, blinks);
    return a;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Kept so that both the end and an early stop can put it back; a node that was hidden before
    // ends hidden again.
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink: hidden for the first half of its slice, shown for the second.
    float slice = 1.0f / static_cast<float>(blinks_);
    // Position inside the current slice. With 2 blinks a slice is 0.5: progress 0.1 hides the
    // node, 0.3 shows it and 0.6 hides it again.
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice * 0.5f);
}

void Blink::stop() {
    // An action removed midway could leave the node hidden, so visibility is put back here, before
    // the base stop clears target_.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

// --- DelayTime ---------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return make<DelayTime>(duration); }

// Changes nothing on the node. In a Sequence its duration alone pushes back the start of the next
// action.
void DelayTime::update(float) {}

// --- Sequence ----------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Sequence();
    s->init(actions.begin(), actions.size());
    s->autorelease();
    return s;
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    s->init(actions.data(), actions.size());
    s->autorelease();
    return s;
}

void Sequence::init(FiniteTimeAction* const* first, size_t n) {
    copyWithoutNulls(first, n, actions_);
    ends_.reserve(actions_.size());
    // ends_ holds running totals: durations 1, 0 and 2 give 1, 1 and 3. They are fixed here, so
    // changing a child's duration later does not move the schedule.
    double end = 0.0;
    for (FiniteTimeAction* a : actions_) {
        // One reference per entry, given back in the destructor; an action listed twice is
        // retained twice.
        a->retain();
        end += a->getDuration();
        ends_.push_back(end);
    }
    duration_ = static_cast<float>(end);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started here. Each starts in update when its turn comes, so it reads the node as
    // the one before it left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t) {
    // At progress 1 all remaining children are finished, whatever the rounding between duration_
    // and ends_.
    const bool complete = t >= 1.0f;
    const double time = static_cast<double>(t) * duration_;
    // One call can pass several children, so a long frame skips none. With durations 1 and 2,
    // progress 0.5 is time 1.5: the first child gets 1 and is stopped, the second is started and
    // gets (1.5 - 1) / 2 = 0.25.
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        const double start = current_ == 0 ? 0.0 : ends_[current_ - 1];
        const double end = ends_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        if (complete || time >= end - kActionTimeEpsilon) {
            a->update(1.0f);
            // The child may have stopped us (e.g. it stopped every action of the node).
            if (!target_) return;
            a->stop();
            // current_ only moves forward until the next start, so an easing that swings back does
            // not replay finished children.
            ++current_;
            currentStarted_ = false;
            continue;
        }
        const double d = end - start;
        a->update(static_cast<float>(d > 0.0 ? (time - start) / d : 1.0));
        return;
    }
}

void Sequence::stop() {
    // Only the current child can still be running: earlier ones were stopped in update and later
    // ones have not been started.
    if (currentStarted_ && current_ < actions_.size() && actions_[current_]->getTarget())
        actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// --- Spawn -------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Spawn();
    s->init(actions.begin(), actions.size());
    s->autorelease();
    return s;
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    s->init(actions.data(), actions.size());
    s->autorelease();
    return s;
}

void Spawn::init(FiniteTimeAction* const* first, size_t n) {
    copyWithoutNulls(first, n, actions_);
    float d = 0.0f;
    for (FiniteTimeAction* a : actions_) {
        a->retain();
        // The longest child sets the length of the whole.
        d = std::max(d, a->getDuration());
    }
    duration_ = d;
    finished_.assign(actions_.size(), false);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    // All children start before the first update, so none of them sees another's changes in its
    // start values.
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::update(float t) {
    const bool complete = t >= 1.0f;
    const double time = static_cast<double>(t) * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        // A finished child is not updated again, so an instant action in a Spawn fires once per
        // run.
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        // Progress is measured against the child's own duration. With durations 1 and 4, progress
        // 0.5 is time 2: the first child is finished and the second gets 0.5.
        const double d = a->getDuration();
        if (complete || time >= d - kActionTimeEpsilon) {
            finished_[i] = true;
            a->update(1.0f);
            if (!target_) return;
            a->stop();
        } else {
            a->update(static_cast<float>(time / d));
        }
    }
}

void Spawn::stop() {
    // Passes stop on to children cut off midway, which lets a Blink restore the node's visibility.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i] && actions_[i]->getTarget()) actions_[i]->stop();
    ActionInterval::stop();
}

// --- Repeat ------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        ENG_LOGE("Repeat::create: null action");
        return nullptr;
    }
    auto* r = new Repeat();
    r->inner_ = action;
    action->retain();
    r->times_ = times;
    // The total over all rounds. With times 0 it is 0, so the action completes on its first step
    // without touching the inner one.
    r->duration_ = action->getDuration() * static_cast<float>(times);
    r->autorelease();
    return r;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::update(float t) {
    const bool complete = t >= 1.0f;
    const double d = inner_->getDuration();
    const double time = static_cast<double>(t) * duration_;
    // Catches up on every round that time has passed. With a 2 s action run 3 times, progress 0.5
    // is time 3: round one is finished, round two is started and gets (3 - 2) / 2 = 0.5. An inner
    // action of duration 0 runs all its rounds in one call.
    while (target_ && completed_ < times_) {
        const double loopStart = completed_ * d;
        if (complete || time >= loopStart + d - kActionTimeEpsilon) {
            inner_->update(1.0f);
            if (!target_) return;
            inner_->stop();
            ++completed_;
            // The next round starts from where this one ended.
            if (completed_ < times_) inner_->startWithTarget(target_);
            continue;
        }
        inner_->update(static_cast<float>((time - loopStart) / d));
        return;
    }
}

void Repeat::stop() {
    // After the last round the inner action has already been stopped, so this matters when the
    // repeat is cut short.
    if (completed_ < times_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// --- RepeatForever -----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        ENG_LOGE("RepeatForever::create: null action");
        return nullptr;
    }
    auto* r = new RepeatForever();
    // An ActionInterval is needed, as step reads its elapsed time. duration_ is left unset because
    // the loop has no planned length.
    r->inner_ = action;
    action->retain();
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    elapsed_ += dt;
    inner_->step(dt);
    // The inner step may have stopped this loop, and then no new round may begin.
    if (!target_ || !inner_->isDone()) return;
    // Carry the time past the end into the next round so the loop keeps its period.
    double over = inner_->getElapsed() - inner_->getDuration();
    // over had to be read before this point, since the restart sets the elapsed time to 0. A 0.5 s
    // round that reached 0.51 s passes about 0.01 s on to the next.
    inner_->stop();
    inner_->startWithTarget(target_);
    // A zero-length round runs once per frame; carrying time would run it twice. Otherwise the
    // new round starts on this frame even when the old one ended exactly on it (over <= 0), so an
    // instant action at the start of a round comes on the frame the previous round completes.
    if (inner_->getDuration() > 0.0f) inner_->step(static_cast<float>(std::max(over, 0.0)));
}

void RepeatForever::stop() {
    // Stopping the inner action too lets it undo temporary changes, as Blink does.
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// --- ProgressFromTo / ProgressTo ---------------------------------------------------------------

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    auto* a = make<ProgressFromTo>(duration);
    a->from_ = from;
    a->to_ = to;
    return a;
}

// The node's percentage is not read: the first update moves it to the range that begins at from_.
void ProgressFromTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

void ProgressFromTo::update(float t) {
    if (target_) target_->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float duration, float to) {
    auto* a = make<ProgressTo>(duration);
    a->to_ = to;
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // Replaces from_ at each start, so the change runs from the percentage shown now and a second
    // round finds it already at to_.
    from_ = target->getPercentage();
}

}  // namespace eng
