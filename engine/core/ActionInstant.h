#pragma once
// Actions that happen at once: show, hide, call a function, remove the target, place it.
#include <functional>

#include "core/Action.h"
#include "core/Types.h"

namespace eng {

class Show : public ActionInstant {
  public:
    /// A new autoreleased action that makes the target visible.
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
  public:
    /// A new autoreleased action that makes the target invisible.
    static Hide* create();
    void update(float t) override;
};

class CallFunc : public ActionInstant {
  public:
    /// A new autoreleased action that calls fn once.
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;

  private:
    std::function<void()> fn_;
};

/// Calls fn with the target node.
class CallFuncN : public ActionInstant {
  public:
    /// A new autoreleased action that calls fn(target) once.
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float t) override;

  private:
    std::function<void(Node*)> fn_;
};

class RemoveSelf : public ActionInstant {
  public:
    /// A new autoreleased action that removes the target from its parent (with cleanup).
    static RemoveSelf* create();
    void update(float t) override;
};

class Place : public ActionInstant {
  public:
    /// A new autoreleased action that sets the target's position to p (points).
    static Place* create(const Vec2& p);
    void update(float t) override;

  private:
    Vec2 pos_;
};

}  // namespace eng
