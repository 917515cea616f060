#include "core/Scheduler.h"

#include <algorithm>
#include <string_view>

#include "core/Action.h"

namespace eng {

// Points to the target's entries without owning them. It is erased together with the last entry,
// and the paused flag goes with it.
struct Scheduler::TargetState {
    ENG_POOLED_ALLOCATION
    bool paused = false;
    PoolVector<Timer*> timers;  // live timers of this target
    Update* update = nullptr;
};

struct Scheduler::Timer {
    ENG_POOLED_ALLOCATION
    void* target;
    TargetState* state;  // valid while alive
    PoolString key;
    std::function<void(float)> fn;
    double interval;
    double delay;
    // Seconds since the last due time, or since scheduling while the delay still runs.
    double elapsed = 0.0;
    unsigned repeat;
    unsigned executed = 0;
    bool useDelay;
    bool alive = true;
};

struct Scheduler::Update {
    ENG_POOLED_ALLOCATION
    void* target;
    TargetState* state;  // valid while alive
    int priority;
    std::function<void(float)> fn;
    bool alive = true;
};

// Sized for a busy scene (every particle system of a coin shower updates each frame), so the
// lists and the table are not rebuilt in the middle of play.
Scheduler::Scheduler() {
    targets_.reserve(kExpectedTargets);
    timers_.reserve(kExpectedTargets);
    updates_.reserve(kExpectedTargets);
    pendingUpdates_.reserve(kExpectedTargets / 4);
}

// An update sits in either updates_ or pendingUpdates_, so each entry is deleted once. Entries
// that were killed but not yet compacted are still in these lists and are freed here too.
Scheduler::~Scheduler() {
    for (Timer* t : timers_) delete t;
    for (Update* u : updates_) delete u;
    for (Update* u : pendingUpdates_) delete u;
}

Scheduler::TargetState* Scheduler::stateFor(void* target, bool paused) {
    auto& slot = targets_[target];
    if (!slot) {
        slot = std::make_unique<TargetState>();
        slot->paused = paused;
    }
    return slot.get();
}

// Call this after a kill, once the lists are up to date. A TargetState pointer held for this
// target may dangle afterwards.
void Scheduler::dropStateIfEmpty(void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second->timers.empty() && !it->second->update) targets_.erase(it);
}

// Detaches the timer but leaves it in timers_, because its own callback may be running and the
// frame loop still indexes that list. The state pointer is cleared since the state may be erased
// next; code must test alive before following it.
void Scheduler::killTimer(Timer* t) {
    if (!t->alive) return;
    t->alive = false;
    auto& v = t->state->timers;
    v.erase(std::remove(v.begin(), v.end(), t), v.end());
    t->state = nullptr;
    needsCompact_ = true;
}

void Scheduler::killUpdate(Update* u) {
    if (!u->alive) return;
    u->alive = false;
    if (u->state->update == u) u->state->update = nullptr;
    u->state = nullptr;
    needsCompact_ = true;
}

void Scheduler::schedule(std::function<void(float)> fn, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    // The state is not dropped when the replaced timer was the last one, so st stays valid and the
    // target keeps its paused flag.
    TargetState* st = stateFor(target, paused);
    for (Timer* old : st->timers) {
        // The two string types differ in allocator, so they are compared through a view.
        if (std::string_view(old->key) == key) {
            // killTimer() erases from the list being walked, which invalidates the loop's
            // iterators, so the loop must end here. Keys are unique within a target, so one match
            // is enough.
            killTimer(old);
            break;
        }
    }
    // The values are positional and must follow the field order of Timer. A negative interval or
    // delay is stored as 0.
    auto* t = new Timer{target,
                        st,
                        PoolString(key.data(), key.size()),
                        std::move(fn),
                        std::max(0.0, static_cast<double>(interval)),
                        std::max(0.0, static_cast<double>(delay)),
                        0.0,
                        repeat,
                        0,
                        delay > 0.0f,
                        true};
    st->timers.push_back(t);
    timers_.push_back(t);  // beyond the count being ticked: starts with the next frame
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> fn) {
    TargetState* st = stateFor(target, paused);
    if (st->update) killUpdate(st->update);
    auto* u = new Update{target, st, priority, std::move(fn), true};
    st->update = u;
    // Inserting into the sorted updates_ now could shift entries under a running frame loop, so
    // compact() does it between loops.
    pendingUpdates_.push_back(u);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (Timer* t : it->second->timers) {
        if (std::string_view(t->key) == key) {
            killTimer(t);
            break;
        }
    }
    dropStateIfEmpty(target);
}

void Scheduler::unscheduleUpdate(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second->update) return;
    killUpdate(it->second->update);
    dropStateIfEmpty(target);
}

// killTimer() shrinks the list, so the timers are taken from the back until none is left. The
// state is erased last because both kill methods still write to it.
void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    TargetState* st = it->second.get();
    while (!st->timers.empty()) killTimer(st->timers.back());
    if (st->update) killUpdate(st->update);
    targets_.erase(it);
}

void Scheduler::unscheduleAll() {
    // Flags the entries directly instead of calling killTimer(), which would search a target's
    // list for each timer. The state pointers are cleared before targets_ destroys the states.
    for (Timer* t : timers_) {
        t->alive = false;
        t->state = nullptr;
    }
    for (Update* u : updates_) {
        u->alive = false;
        u->state = nullptr;
    }
    for (Update* u : pendingUpdates_) {
        u->alive = false;
        u->state = nullptr;
    }
    targets_.clear();
    needsCompact_ = true;
    {
        std::lock_guard<std::mutex> lock(mainThreadMutex_);
        mainThreadFns_.clear();
    }
    // During a frame the loops still hold these pointers; update() compacts after them.
    if (!ticking_) compact();
}

void Scheduler::pauseTarget(void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second->paused;
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return false;
    for (const Timer* t : it->second->timers)
        if (std::string_view(t->key) == key) return true;
    return false;
}

bool Scheduler::isUpdateScheduled(void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second->update != nullptr;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mainThreadMutex_);
    mainThreadFns_.push_back(std::move(fn));
}

// Calls the timer once; false when it must not fire again in this frame (it ended, was
// unscheduled or replaced by its own callback).
bool Scheduler::fire(Timer* t, float dt) {
    // The timer stays alive during its last call, so isScheduled() is still true there. If the
    // callback schedules the same key again, this timer is dead on return and the new one is left
    // alone.
    ++t->executed;
    t->fn(dt);
    if (!t->alive) return false;
    // With repeat 2 the third call makes executed 3, which is more than 2, and ends the timer.
    if (t->repeat != kRepeatForever && t->executed > t->repeat) {
        void* target = t->target;
        killTimer(t);
        dropStateIfEmpty(target);
        return false;
    }
    return true;
}

void Scheduler::tick(Timer* t, float dt) {
    // Frame times are floats: accumulate in double and accept a due time that is short by
    // less than the action epsilon, so "every 0.5 s" at 1/60 s frames fires on frame 30.
    t->elapsed += dt;
    // The time past the delay counts towards the first interval. With delay 1, interval 0.5 and a
    // first frame of 1.6 s, the timer fires with dt 1.0, then with 0.5, and keeps 0.1.
    if (t->useDelay) {
        if (t->elapsed < t->delay - kActionTimeEpsilon) return;
        t->elapsed -= t->delay;
        t->useDelay = false;
        if (!fire(t, static_cast<float>(t->delay))) return;
        if (t->interval <= 0.0) {
            t->elapsed = 0.0;
            return;
        }
    } else if (t->interval <= 0.0) {
        t->elapsed = 0.0;
        fire(t, dt);
        return;
    }
    // A long frame fires several times: interval 0.5 and 1.2 s elapsed give two calls and leave
    // 0.2. The remainder, which may be slightly negative, is carried over so that rounding does
    // not build up.
    while (t->elapsed >= t->interval - kActionTimeEpsilon) {
        t->elapsed -= t->interval;
        if (!fire(t, static_cast<float>(t->interval))) return;
    }
}

void Scheduler::update(float dt) {
    // Removals between frames are only flagged (freeing them one by one would make tearing
    // down a big scene quadratic); entries scheduled between frames join here.
    compact();
    ticking_ = true;
    // Updates and timers added during this frame (also from inside an update) sit beyond
    // these counts, so their time starts with the next frame.
    const size_t nUpdates = updates_.size();
    const size_t nTimers = timers_.size();
    for (size_t i = 0; i < nUpdates; ++i) {
        Update* u = updates_[i];
        // alive is tested first because a killed entry has a null state.
        if (u->alive && !u->state->paused) u->fn(dt);
    }
    for (size_t i = 0; i < nTimers; ++i) {
        Timer* t = timers_[i];
        if (t->alive && !t->state->paused) tick(t, dt);
    }
    ticking_ = false;
    compact();

    {
        // The lock is held only for the swap. A function that queues another would otherwise lock
        // the same mutex twice; the new one runs in the next update.
        std::lock_guard<std::mutex> lock(mainThreadMutex_);
        runningFns_.swap(mainThreadFns_);
    }
    for (auto& fn : runningFns_) fn();
    runningFns_.clear();
}

// Must not run while the frame loops do, since it moves and frees entries.
void Scheduler::compact() {
    if (!pendingUpdates_.empty()) {
        for (Update* u : pendingUpdates_) {
            if (!u->alive) {
                delete u;
                continue;
            }
            // After every update of the same or a lower priority: stable by scheduling order.
            auto pos = std::upper_bound(updates_.begin(), updates_.end(), u->priority,
                                        [](int p, const Update* e) { return p < e->priority; });
            // With priorities 0, 0, 5 a new 0 goes to index 2. Dead entries keep their priority,
            // so the list is still sorted for the search.
            updates_.insert(pos, u);
        }
        pendingUpdates_.clear();
    }
    if (!needsCompact_) return;
    needsCompact_ = false;
    // remove_if tests each element once, so deleting inside the predicate frees each dead entry
    // once; erase then drops the leftover pointers.
    auto deadTimer = [](Timer* t) {
        if (t->alive) return false;
        delete t;
        return true;
    };
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), deadTimer), timers_.end());
    auto deadUpdate = [](Update* u) {
        if (u->alive) return false;
        delete u;
        return true;
    };
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), deadUpdate), updates_.end());
}

}  // namespace eng
