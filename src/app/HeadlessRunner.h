#pragma once
// The trevalon binary without a window: the game on the headless backend, driven by a script.
#include <functional>
#include <string>

struct AppOptions;

namespace eng::testing {
class HeadlessApp;
}

/// A real window lent to a scripted run: attach runs once the world exists (it hooks the
/// window's drawing in after every frame) and is given what to call when the window's size
/// changed; screenshot takes the place of the off-screen picture.
struct ScriptWindowHost {
    std::function<void(eng::testing::HeadlessApp&, std::function<void()> onFrameSizeChanged)> attach;
    std::function<bool(const std::string& pngPath)> screenshot;
    /// Gives the window a new size in pixels and waits until the Director has it (false when it
    /// never comes).
    std::function<bool(int width, int height)> resize;
};

/// Launches the game headless with options (asset dir already resolved) and plays
/// options.scriptFile when given (otherwise runs one frame). Returns the process exit code:
/// 0 when the script ran to its end or "quit", 1 when the script is unreadable, has a bad line
/// or a command failed (reason on stderr). With a window, the same run is shown in it frame by
/// frame (same frames, same clock, same input, so the same result).
int runHeadless(const AppOptions& options, const ScriptWindowHost* window = nullptr);
