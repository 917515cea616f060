#pragma once
// The desktop frame loop: an SDL window with a renderer, input turned into engine touches and
// keys, Director::step at the Director's animation interval, and the running scene drawn and
// presented every frame.
//
// Input: the left mouse button is finger 0 (press = began, drag with the button held = moved,
// release = ended); Escape, Backspace (and the phone back key) = KEY_BACK; F1 or the Menu key =
// KEY_MENU. Minimising or hiding the window, or its losing the keyboard focus, calls onBackground
// once; restoring or showing it, or its getting the focus back, calls onForeground once. Closing
// the window ends the Director's loop.
#include <functional>
#include <string>

namespace eng {

class SdlWindow;

struct SdlAppConfig {
    std::string title = "Trevalon";
    /// Window size in pixels; 0 x 0 = sdlDefaultWindowSize (portrait, 85 % of the display).
    int width = 0;
    int height = 0;
    std::function<void()> onBackground;
    std::function<void()> onForeground;
    /// The window changed size; the Director already has the new frame size (pixels).
    std::function<void()> onResize;
    /// Stop after this many frames (0 = run until Director::end() or the window is closed).
    int maxFrames = 0;
    /// Draw with SDL's software renderer even when a GPU one exists.
    bool softwareRenderer = false;
};

/// Opens the window, calls onLaunch (which sets up the first scene; false ends at once) and runs
/// the loop. Returns 0 after a normal end, 1 when SDL, the window or the renderer cannot be made
/// or onLaunch fails (logged). Call on the main thread; SDL video is shut down on return.
int runSdlApplication(const SdlAppConfig& config, std::function<bool()> onLaunch);

/// For a window that plays a script of inputs: handles the window's own events only (closing it
/// ends the Director's loop; a new size goes to the Director, then onResize). The mouse and the
/// keys are dropped, so a hand on the desk cannot change a scripted run.
void pumpScriptedWindowEvents(SdlWindow& window, const std::function<void()>& onResize);

}  // namespace eng
