#include "core/ExternalWork.h"

#include <condition_variable>
#include <mutex>

namespace eng::ExternalWork {

namespace {

struct Count {
    std::mutex mutex;
    std::condition_variable idle;
    int inFlight = 0;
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
    return c.idle.wait_until(lock, deadline, [&c] { return c.inFlight == 0; });
}

}  // namespace eng::ExternalWork
