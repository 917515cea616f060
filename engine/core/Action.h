#pragma once
// Base classes of actions: something that changes a node over time. Timing is measured by
// accumulating the frame times an action has been stepped with; an interval action whose
// duration has elapsed within kActionTimeEpsilon seconds completes on that frame, so float
// error in 1/60 s frames never moves a completion to the next frame.
#include "core/Ref.h"

namespace eng {

class Node;

/// Tolerance (seconds) for "the duration has elapsed".
constexpr double kActionTimeEpsilon = 1e-4;

class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    /// Binds the action to its target and resets it to the start (called by runAction).
    virtual void startWithTarget(Node* target);
    /// Ends the action (called when it finishes or is removed); the target is forgotten.
    virtual void stop();
    /// True when the action has nothing more to do.
    virtual bool isDone() const;
    /// Advances by dt seconds.
    virtual void step(float dt);
    /// Applies progress t (0 = start, 1 = end; easings may go beyond).
    virtual void update(float t);

    /// The node the action works on now, or nullptr when not running (not retained).
    Node* getTarget() const { return target_; }
    /// The node it was started on last (kept after stop).
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

  private:
    int tag_ = INVALID_TAG;
};

/// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }

  protected:
    FiniteTimeAction() = default;
    float duration_ = 0.0f;
};

/// An action spread over its duration.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    /// Accumulates dt and applies the matching progress (1 once the duration has elapsed).
    void step(float dt) override;
    /// Seconds stepped since the start.
    double getElapsed() const { return elapsed_; }

  protected:
    ActionInterval() = default;
    /// Sets the duration (negative counts as 0).
    void initWithDuration(float seconds);
    double elapsed_ = 0.0;
    bool done_ = false;
};

/// An action that happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

  protected:
    ActionInstant() = default;
    bool done_ = false;
};

}  // namespace eng
