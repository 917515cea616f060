#pragma once
// A listener under every node of the scene, for tests of what swallows touches.
#include "core/EventListenerTouchOneByOne.h"

namespace trevalon_test {

/// Adds a fixed-priority listener that sees a touch only when no node claimed and swallowed it,
/// and counts those touches in *reached. Owned by the dispatcher (dropped when the world resets,
/// or by removeEventListener on the returned listener).
eng::EventListenerTouchOneByOne* listenBelowEverything(int* reached);

}  // namespace trevalon_test
