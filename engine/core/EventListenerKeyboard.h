#pragma once
// Keyboard listener (the phone's back and menu keys).
#include <functional>

#include "core/EventListener.h"
#include "core/KeyCode.h"

namespace eng {

class Event;

class EventListenerKeyboard : public EventListener {
  public:
    /// A new autoreleased listener with no callbacks.
    static EventListenerKeyboard* create();
    /// A new autoreleased copy with the same callbacks (unregistered).
    EventListenerKeyboard* clone() const;

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

  private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace eng
