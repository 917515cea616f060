#include "core/Ref.h"

#include <atomic>
#include <cassert>

#include "core/AutoreleasePool.h"
#include "core/Log.h"

namespace eng {
namespace {
// Atomic because worker threads may create plain Refs (e.g. results) before handing them over.
std::atomic<long> g_live{0};
}  // namespace

Ref::Ref() { g_live.fetch_add(1, std::memory_order_relaxed); }

Ref::~Ref() { g_live.fetch_sub(1, std::memory_order_relaxed); }

void Ref::retain() {
    assert(referenceCount_ > 0 && "retain of a dead Ref");
    ++referenceCount_;
}

void Ref::release() {
    if (referenceCount_ == 0) {
        // Over-release: a programming mistake. Never delete twice.
        assert(false && "release of a Ref whose count is already 0");
        ENG_LOGE("Ref::release: count already 0 (over-release ignored)");
        return;
    }
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

long Ref::liveCount() { return g_live.load(std::memory_order_relaxed); }

}  // namespace eng
