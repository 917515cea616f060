#pragma once
// The one autorelease pool of the main thread. Director::step drains it once per frame.
#include <cstddef>

namespace eng {

class Ref;

class AutoreleasePool {
  public:
    /// Queues one release of obj for the next drain (main thread only).
    static void add(Ref* obj);
    /// Releases every queued object, including the ones queued by destructors while draining.
    static void drain();
    /// True when obj is queued (once or more).
    static bool contains(const Ref* obj);
    /// Number of queued releases.
    static std::size_t size();
};

}  // namespace eng
