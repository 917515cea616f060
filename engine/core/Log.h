#pragma once
// Logging: one line per message to stderr, also kept (last 1000 lines) for tests to read. Debug
// lines (what happens many times a second, such as a vibration per hit) are kept but printed only
// when the environment sets TREVALON_LOG_DEBUG (to anything but "" or "0") or setLogDebugToStderr
// says so; the other levels are what a person at the terminal should read.
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

/// Logs one printf-style message at the given level.
void logf(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Logs a ready-made line.
void logLine(LogLevel level, const std::string& line);
/// The most recent lines (oldest first), each prefixed "D ", "I ", "W " or "E ".
std::vector<std::string> recentLogLines();
void clearRecentLogLines();
/// When false, lines are only kept, not printed (quiet tests). Default true.
void setLogToStderr(bool on);
/// Whether debug lines are printed too (while printing is on at all).
void setLogDebugToStderr(bool on);

}  // namespace eng

#define ENG_LOGD(...) ::eng::logf(::eng::LogLevel::Debug, __VA_ARGS__)
#define ENG_LOGI(...) ::eng::logf(::eng::LogLevel::Info, __VA_ARGS__)
#define ENG_LOGW(...) ::eng::logf(::eng::LogLevel::Warning, __VA_ARGS__)
#define ENG_LOGE(...) ::eng::logf(::eng::LogLevel::Error, __VA_ARGS__)
