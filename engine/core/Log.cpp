#include "core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace eng {
namespace {
constexpr size_t kKeep = 1000;
// Room each kept line starts with: a log line during play (a vibration, a missing picture)
// must not allocate, so the ring's strings are made once and then only overwritten.
constexpr size_t kLineRoom = 160;

std::mutex g_mutex;
std::vector<std::string> g_ring;  // kKeep slots once the first line came; oldest at g_first
size_t g_first = 0, g_count = 0;
bool g_toStderr = true;

void keep(const char* prefix, const char* text, size_t length) {
    if (g_ring.empty()) {
        g_ring.resize(kKeep);
        for (std::string& s : g_ring) s.reserve(kLineRoom);
    }
    const size_t slot = (g_first + g_count) % kKeep;
    if (g_count < kKeep) {
        ++g_count;
    } else {
        g_first = (g_first + 1) % kKeep;
    }
    std::string& s = g_ring[slot];
    s.assign(prefix);
    s.append(text, length);
}

void logText(LogLevel level, const char* text, size_t length) {
    const char* prefix = level == LogLevel::Info ? "I " : level == LogLevel::Warning ? "W " : "E ";
    std::lock_guard<std::mutex> lock(g_mutex);
    keep(prefix, text, length);
    if (g_toStderr) std::fprintf(stderr, "[trevalon] %s%.*s\n", prefix, static_cast<int>(length), text);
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
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<std::string> out;
    out.reserve(g_count);
    for (size_t i = 0; i < g_count; ++i) out.push_back(g_ring[(g_first + i) % kKeep]);
    return out;
}

void clearRecentLogLines() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_first = g_count = 0;
}

void setLogToStderr(bool on) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_toStderr = on;
}

}  // namespace eng
