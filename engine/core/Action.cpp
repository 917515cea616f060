/*
 * Gives actions their life cycle: startWithTarget binds a node and resets, step turns frame time
 * into progress for update, and stop clears the target.
 */
#include "core/Action.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

bool Action::isDone() const { return true; }

void Action::step(float) {}

void Action::update(float) {}

void ActionInterval::initWithDuration(float seconds) { duration_ = seconds > 0.0f ? seconds : 0.0f; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

bool ActionInterval::isDone() const { return done_; }

void ActionInterval::step(float dt) {
    if (done_) return;
    elapsed_ += dt;
    // A duration of 0 passes this test on the first step, so the division below never meets it.
    if (elapsed_ >= static_cast<double>(duration_) - kActionTimeEpsilon) {
        done_ = true;
        update(1.0f);
    } else {
        update(static_cast<float>(elapsed_ / duration_));
    }
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_) return;
    // Set before update, so a restart from inside update stays in force.
    done_ = true;
    update(1.0f);
}

}  // namespace eng
