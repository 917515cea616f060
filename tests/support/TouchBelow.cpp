/*
 * Counts touches through a listener at fixed priority 1 that claims none of them.
 */
#include "support/TouchBelow.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"

namespace trevalon_test {

eng::EventListenerTouchOneByOne* listenBelowEverything(int* reached) {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // The listener keeps the pointer itself, so the counter must outlive it.
    listener->onTouchBegan = [reached](eng::Touch*, eng::Event*) {
        ++*reached;
        return false;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

}  // namespace trevalon_test
