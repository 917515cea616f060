/*
 * Builds autoreleased keyboard listeners; a clone takes the callbacks and the enabled flag but
 * starts with no node, priority or registration.
 */
#include "core/EventListenerKeyboard.h"

namespace eng {

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    EventListenerKeyboard* l = create();
    l->onKeyPressed = onKeyPressed;
    l->onKeyReleased = onKeyReleased;
    l->setEnabled(isEnabled());
    return l;
}

}  // namespace eng
