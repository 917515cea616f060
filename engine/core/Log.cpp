#include "core/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace eng {
namespace {
constexpr size_t kKeep = 1000;
// Room each kept line starts with: a log line during play (a vibration, a missing picture)
// must not allocate, so the ring's strings are made once and then only overwritten.
constexpr size_t kLineRoom = 160;

// Never destroyed: a worker thread may still log while the process exits, after static
// destructors have run.
struct Kept {
    std::mutex mutex;
    std::vector<std::string> ring;  // kKeep slots once the first line came; oldest at first
    size_t first = 0, count = 0;
    bool toStderr = true;
    bool debugToStderr = false;
};
Kept& kept() {
    static Kept* k = [] {
        auto* made = new Kept();
        const char* debug = std::getenv("TREVALON_LOG_DEBUG");
        made->debugToStderr = debug != nullptr && debug[0] != '\0' && std::strcmp(debug, "0") != 0;
        return made;
    }();
    return *k;
}

void keep(Kept& k, const char* prefix, const char* text, size_t length) {
    if (k.ring.empty()) {
        k.ring.resize(kKeep);
        for (std::string& s : k.ring) s.reserve(kLineRoom);
    }
    const size_t slot = (k.first + k.count) % kKeep;
    if (k.count < kKeep) {
        ++k.count;
    } else {
        k.first = (k.first + 1) % kKeep;
    }
    std::string& s = k.ring[slot];
    s.assign(prefix);
    s.append(text, length);
}

void logText(LogLevel level, const char* text, size_t length) {
    const char* prefix = level == LogLevel::Debug     ? "D "
                         : level == LogLevel::Info    ? "I "
                         : level == LogLevel::Warning ? "W "
                                                      : "E ";
    Kept& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    keep(k, prefix, text, length);
    if (k.toStderr && (level != LogLevel::Debug || k.debugToStderr))
        std::fprintf(stderr, "[trevalon] %s%.*s\n", prefix, static_cast<int>(length), text);
}
}  // namespace

void logLine(LogLevel level, const std::string& line) { logText(level, line.data(), line.size()); }

void logf(LogLevel level, const char* format, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    logText(level, buf, n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof buf - 1));
}

std::vector<std::string> recentLogLines() {
    Kept& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    std::vector<std::string> out;
    out.reserve(k.count);
    for (size_t i = 0; i < k.count; ++i) out.push_back(k.ring[(k.first + i) % kKeep]);
    return out;
}

void clearRecentLogLines() {
    Kept& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    k.first = k.count = 0;
}

void setLogDebugToStderr(bool on) {
    Kept& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    k.debugToStderr = on;
}

void setLogToStderr(bool on) {
    Kept& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    k.toStderr = on;
}

}  // namespace eng
