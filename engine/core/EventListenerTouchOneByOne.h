#pragma once
// Touch listener that sees touches one at a time. Returning true from onTouchBegan claims
// the touch: moved / ended / cancelled of that touch then go to the claimers only. A
// swallowing listener that claims hides the touch from every listener after it.
#include <functional>

#include "core/EventListener.h"

namespace eng {

class Event;
class Touch;

class EventListenerTouchOneByOne : public EventListener {
  public:
    /// A new autoreleased listener with no callbacks (an unset onTouchBegan claims nothing).
    static EventListenerTouchOneByOne* create();
    /// A new autoreleased copy with the same callbacks and swallow flag (unregistered).
    EventListenerTouchOneByOne* clone() const;

    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

  private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool swallow_ = false;
};

}  // namespace eng
