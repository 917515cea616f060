#include "core/AutoreleasePool.h"

#include <algorithm>
#include <vector>

#include "core/Ref.h"

namespace eng {
namespace {
std::vector<Ref*>& queue() {
    static std::vector<Ref*> q;
    return q;
}
std::vector<Ref*>& draining() {
    static std::vector<Ref*> d;
    return d;
}
}  // namespace

void AutoreleasePool::add(Ref* obj) {
    if (obj) queue().push_back(obj);
}

void AutoreleasePool::drain() {
    // Releasing can run destructors that autorelease more objects: swap the queue out and
    // repeat until nothing new arrives. The two buffers keep their capacity, so a steady frame
    // loop does not allocate here.
    std::vector<Ref*>& work = draining();
    while (!queue().empty()) {
        work.swap(queue());
        for (Ref* r : work) r->release();
        work.clear();
    }
}

bool AutoreleasePool::contains(const Ref* obj) {
    const auto& q = queue();
    return std::find(q.begin(), q.end(), obj) != q.end();
}

size_t AutoreleasePool::size() { return queue().size(); }

}  // namespace eng
