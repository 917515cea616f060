#pragma once
// Intrusive reference counting for every engine object that the scene graph, actions and
// listeners share. A new Ref starts with a count of 1 owned by its creator; create()
// factories hand that ownership to the autorelease pool, which gives it up when
// Director::step drains the pool at the end of the frame. Counts are not atomic: share a Ref
// between threads only by handing it over (e.g. through Scheduler::performFunctionInMainThread).

#include "core/SmallBlockPool.h"

namespace eng {

class Ref {
  public:
    // Every engine object lives in a recycled block (see SmallBlockPool): scenes make and drop
    // actions, sprites and particle systems every frame, and that must not reach malloc.
    ENG_POOLED_ALLOCATION

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    /// Adds one owner.
    void retain();
    /// Drops one owner; the object is deleted when the last owner goes. Releasing an object
    /// whose count is already 0 is a programming mistake (asserts, logged in release builds).
    void release();
    /// Hands one owner to the autorelease pool (released at the next drain). Returns this.
    Ref* autorelease();
    /// Current number of owners.
    unsigned getReferenceCount() const { return referenceCount_; }

    /// Number of Ref objects alive in the process right now (always counted; tests check that
    /// nothing is left after the world is torn down).
    static long liveCount();

  protected:
    Ref();

  private:
    unsigned referenceCount_ = 1;
};

}  // namespace eng
