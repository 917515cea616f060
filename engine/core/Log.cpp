#include "core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace eng {
namespace {
std::mutex g_mutex;
std::deque<std::string> g_lines;
bool g_toStderr = true;
constexpr size_t kKeep = 1000;
}  // namespace

void logLine(LogLevel level, const std::string& line) {
    const char* prefix = level == LogLevel::Info ? "I " : level == LogLevel::Warning ? "W " : "E ";
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.push_back(prefix + line);
    if (g_lines.size() > kKeep) g_lines.pop_front();
    if (g_toStderr) std::fprintf(stderr, "[trevalon] %s%s\n", prefix, line.c_str());
}

void logf(LogLevel level, const char* format, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    logLine(level, buf);
}

std::vector<std::string> recentLogLines() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return {g_lines.begin(), g_lines.end()};
}

void clearRecentLogLines() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.clear();
}

void setLogToStderr(bool on) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_toStderr = on;
}

}  // namespace eng
