#pragma once
// Actions spread over a duration (seconds), and the composites that combine them.
// Durations are seconds, positions points, angles degrees clockwise, opacity 0..255.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/Action.h"
#include "core/Types.h"

namespace eng {

class MoveBy : public ActionInterval {
  public:
    /// A new autoreleased action that moves the target by delta over duration.
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public MoveBy {
  public:
    /// A new autoreleased action that moves the target to position over duration.
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

  private:
    Vec2 end_;
};

class JumpBy : public ActionInterval {
  public:
    /// Moves by delta while jumping `jumps` times (parabolic arcs of the given height).
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Vec2 delta_;
    float height_ = 0.0f;
    int jumps_ = 1;
    Vec2 start_;
    Vec2 previous_;
};

class ScaleTo : public ActionInterval {
  public:
    /// A new autoreleased action that scales the target to s (both axes) over duration.
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    /// The scales a kept action ends at from its next start on (an action made once and run
    /// again with another end).
    void setEndScale(float sx, float sy) {
        endX_ = sx;
        endY_ = sy;
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float endX_ = 1.0f, endY_ = 1.0f;
    float startX_ = 1.0f, startY_ = 1.0f;
    float deltaX_ = 0.0f, deltaY_ = 0.0f;
};

class ScaleBy : public ScaleTo {
  public:
    /// A new autoreleased action that multiplies the target's scale by s over duration.
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
};

class RotateTo : public ActionInterval {
  public:
    /// Rotates to an angle (degrees clockwise) the short way round.
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float end_ = 0.0f;
    float start_ = 0.0f;
    float delta_ = 0.0f;
};

class RotateBy : public ActionInterval {
  public:
    /// Rotates by an angle (degrees clockwise).
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float delta_ = 0.0f;
    float start_ = 0.0f;
};

class FadeTo : public ActionInterval {
  public:
    /// Changes the target's opacity to opacity (0..255) over duration.
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

class FadeIn : public FadeTo {
  public:
    /// Opacity to 255 over duration.
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
  public:
    /// Opacity to 0 over duration.
    static FadeOut* create(float duration);
};

class TintTo : public ActionInterval {
  public:
    /// Changes the target's colour to (r, g, b) over duration.
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Color3B to_;
    Color3B from_;
};

class Blink : public ActionInterval {
  public:
    /// Toggles visibility so the target blinks `blinks` times over duration; the visibility
    /// it had at the start comes back when the action ends or is stopped.
    static Blink* create(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    int blinks_ = 1;
    bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
  public:
    /// Does nothing for duration seconds.
    static DelayTime* create(float duration);
    void update(float t) override;
};

/// Runs its actions one after another; an instant action right after a timed one happens on
/// the frame the timed one completes.
class Sequence : public ActionInterval {
  public:
    /// A new autoreleased sequence (null entries are skipped; actions are retained).
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    void init(FiniteTimeAction* const* first, size_t n);
    PoolVector<FiniteTimeAction*> actions_;
    PoolVector<double> ends_;  // cumulative end time of each action (seconds)
    size_t current_ = 0;
    bool currentStarted_ = false;
};

/// Runs its actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    /// A new autoreleased spawn (null entries are skipped; actions are retained).
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    void init(FiniteTimeAction* const* first, size_t n);
    PoolVector<FiniteTimeAction*> actions_;
    PoolVector<char> finished_;  // one flag per action
};

/// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
  public:
    /// A new autoreleased repeat of action (retained).
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1;
    unsigned completed_ = 0;
};

/// Runs an interval action again and again, carrying over time past each end so the loop
/// does not drift.
class RepeatForever : public ActionInterval {
  public:
    /// A new autoreleased endless repeat of action (retained).
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_; }

  private:
    ActionInterval* inner_ = nullptr;
};

/// Changes a progress node's percentage (Node::setPercentage) over duration.
class ProgressFromTo : public ActionInterval {
  public:
    /// From `from` to `to` percent over duration.
    static ProgressFromTo* create(float duration, float from, float to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float from_ = 0.0f;
    float to_ = 100.0f;
};

class ProgressTo : public ProgressFromTo {
  public:
    /// From the target's current percentage to `to` percent over duration.
    static ProgressTo* create(float duration, float to);
    void startWithTarget(Node* target) override;
};

}  // namespace eng
