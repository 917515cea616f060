/*
 * Counts work in flight and passes its answers to a scheduler, or queues them while they are held.
 * One mutex guards the count, the hold flag and the queue. Each begin needs one matching end,
 * called after the work's last post, or a waiter could see idle too early.
 */
#include "core/ExternalWork.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "core/Scheduler.h"

namespace eng::ExternalWork {

namespace {

struct Count {
    std::mutex mutex;
    std::condition_variable idle;
    int inFlight = 0;
    bool holding = false;
    // Scheduler pointers are kept raw, so a scheduler must outlive the answers queued for it.
    std::vector<std::pair<Scheduler*, std::function<void()>>> held;
};

Count& count() {
    static Count c;
    return c;
}

}  // namespace

void begin() {
    Count& c = count();
    std::lock_guard<std::mutex> lock(c.mutex);
    ++c.inFlight;
}

void end() {
    Count& c = count();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        if (c.inFlight > 0) --c.inFlight;
        if (c.inFlight > 0) return;
    }
    c.idle.notify_all();
}

int inFlight() {
    Count& c = count();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.inFlight;
}

bool waitUntilIdle(std::chrono::steady_clock::time_point deadline) {
    Count& c = count();
    std::unique_lock<std::mutex> lock(c.mutex);
    // The condition is tested before sleeping and after each wake-up, so an idle count returns
    // true at once.
    return c.idle.wait_until(lock, deadline, [&c] { return c.inFlight == 0; });
}

void post(Scheduler* scheduler, std::function<void()> fn) {
    Count& c = count();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.holding) {
        c.held.emplace_back(scheduler, std::move(fn));
        return;
    }
    // Called with the mutex locked, which is not recursive, so this call must not re-enter these
    // functions.
    scheduler->performFunctionInMainThread(std::move(fn));
}

void holdAnswers(bool hold) {
    Count& c = count();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.holding = hold;
    if (hold) return;
    // Under the lock, so that an answer posted meanwhile cannot overtake the kept ones.
    for (auto& [scheduler, fn] : c.held) scheduler->performFunctionInMainThread(std::move(fn));
    c.held.clear();
}

}  // namespace eng::ExternalWork
