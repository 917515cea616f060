#pragma once
// Input injection of the headless backend: one simulated finger (id 0) and the keys, fed to
// the Director's event dispatcher in design coordinates. Touches are dated `timestamp` seconds
// on the dispatcher's input clock (kNow: as they are dispatched).
#include <string>

#include "core/EventDispatcher.h"
#include "core/Types.h"

namespace eng::headless {

class HeadlessInput {
  public:
    /// Touch down / move / up / cancel of the simulated finger at a design point. A move or
    /// up without a touch down is ignored; a second down first ends the touch in progress.
    void touchDown(const Vec2& p, double timestamp = EventDispatcher::kNow);
    void touchMove(const Vec2& p, double timestamp = EventDispatcher::kNow);
    void touchUp(const Vec2& p, double timestamp = EventDispatcher::kNow);
    void touchCancel();
    bool isTouching() const { return down_; }
    /// Presses and releases a key by name ("back" or "menu"); false for another name.
    bool keyTap(const std::string& name);

  private:
    bool down_ = false;
    Vec2 last_;
};

}  // namespace eng::headless
