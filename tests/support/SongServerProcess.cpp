/*
 * Derives addresses, counts and waiting from the two virtuals port() and requests(), so server
 * kinds share this logic.
 */
#include "support/SongServerProcess.h"

#include <chrono>
#include <thread>

namespace trevalon_test {

std::string SongServerProcess::cdnUrl() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }

std::string SongServerProcess::webTimeUrl() const {
    // cdnUrl() already ends in a slash.
    return cdnUrl() + "rest/api3.do?api=mtop.common.getTimestamp";
}

int SongServerProcess::requestCount(const std::string& part, int status) const {
    int n = 0;
    for (const ServedRequest& r : requests()) {
        if (r.target.find(part) != std::string::npos && (status == 0 || r.status == status)) ++n;
    }
    return n;
}

bool SongServerProcess::waitForRequests(size_t count, double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Each round asks for the requests again, as they may have grown. The count is tested before
    // the time, so even zero seconds gets one look.
    while (requests().size() < count) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace trevalon_test
