#pragma once
// A virtual X display of its own for a windowed test: Xvfb picks a free display number itself
// (-displayfd), so tests running side by side never share one. Stopped by the destructor.
#include <sys/types.h>

#include <string>
#include <vector>

namespace trevalon_test {

class XvfbDisplay {
  public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    /// Starts Xvfb with one screen of width x height pixels (24-bit colour) and waits until it
    /// answers. False with a reason for a skip message when Xvfb is missing or does not start.
    bool start(int width, int height, std::string* reason);
    /// start for a test that drives the window with xdotool: false, with the whole skip message,
    /// when there is no display or no xdotool.
    bool startForXdotool(int width, int height, std::string* reason);
    /// Points this process's own SDL at the display (DISPLAY and the X11 video driver), for a
    /// test that opens its window in-process.
    void useInThisProcess() const;
    /// ":N", the value for DISPLAY ("" before start).
    const std::string& name() const { return name_; }
    /// The environment a windowed game run wants on this display: DISPLAY, the X11 video driver,
    /// no Wayland, and the machine's own sound choice (the tests' dummy driver removed).
    std::vector<std::string> windowEnv() const;

  private:
    pid_t pid_ = 0;
    std::string name_;
};

/// Searches PATH for program; true when it is there and executable.
bool programOnPath(const std::string& program);

}  // namespace trevalon_test
