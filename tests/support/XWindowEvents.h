#pragma once
// What a window manager or another window would do to the game's X window, for windowed tests:
// libX11 is loaded at run time, so the tests link nothing more than the game does.
#include <string>

namespace trevalon_test {

/// What a window manager sends when the close button is clicked: WM_PROTOCOLS /
/// WM_DELETE_WINDOW to window on display. False with a reason when it cannot be sent.
bool sendCloseButton(const std::string& display, unsigned long window, std::string* reason);

/// Gives the keyboard focus to window (0: to no window at all, as when another program's window
/// is clicked). False with a reason when it cannot be set.
bool setInputFocus(const std::string& display, unsigned long window, std::string* reason);

/// The X window titled exactly title on display, waiting up to 30 s for it (xdotool search);
/// 0 when none shows.
unsigned long findWindow(const std::string& display, const std::string& title);

}  // namespace trevalon_test
