#pragma once
// One finger's touch, in design coordinates (points, y up).
#include "core/Ref.h"
#include "core/Types.h"

namespace eng {

class Touch : public Ref {
  public:
    /// A new touch with count 1 owned by the caller (the dispatcher).
    Touch(int id, const Vec2& location);

    int getId() const { return id_; }
    /// Where the touch is now / was at the previous event / began.
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    /// location - previous location.
    Vec2 getDelta() const { return location_ - previous_; }
    /// Moves the touch (previous location = current one).
    void moveTo(const Vec2& location);

  private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace eng
