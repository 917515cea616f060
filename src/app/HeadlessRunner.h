#pragma once
// The trevalon binary without a window: the game on the headless backend, driven by a script.
#include <string>

struct AppOptions;

/// Launches the game headless with options (asset dir already resolved) and plays
/// options.scriptFile when given (otherwise runs one frame). Returns the process exit code:
/// 0 when the script ran to its end or "quit", 1 when the script is unreadable, has a bad line
/// or a command failed (reason on stderr).
int runHeadless(const AppOptions& options);
