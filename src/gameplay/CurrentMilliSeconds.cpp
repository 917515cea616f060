/*
 * Gives the local time of day in milliseconds from one system clock reading.
 */
#include "gameplay/CurrentMilliSeconds.h"

#include <chrono>
#include <ctime>

long getCurrentMilliSeconds_fuc() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return 0;
    }
    const long micros =
        static_cast<long>(duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000);
    // At 01:02:03 and 456789 microseconds this is 3723 x 1000 + 456 = 3723456.
    return (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 1000L + micros / 1000L;
}
