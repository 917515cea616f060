/*
 * Runs Xvfb as a child process and learns its display number through a pipe. start() forks, the
 * child becomes Xvfb with the pipe's write end as its -displayfd, and the parent reads digits
 * until a newline. The object owns the child from the fork onwards, so the destructor cleans up
 * after a half-finished start too.
 */
#include "support/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace trevalon_test {

bool programOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // Empty PATH entries are skipped, not taken as the current directory.
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

bool XvfbDisplay::start(int width, int height, std::string* reason) {
    if (!programOnPath("Xvfb")) {
        *reason = "Xvfb is not installed (./run installs the xvfb package)";
        return false;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        *reason = "no pipe for Xvfb";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t pid = ::fork();
    if (pid < 0) {
        *reason = "cannot fork for Xvfb";
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        // The pipe has no close-on-exec flag, so this descriptor number stays valid in Xvfb.
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // Stored before the wait below, so that a start that times out still gets its child stopped.
    pid_ = pid;
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The 15 s limit applies to each byte.
    while (::poll(&p, 1, 15000) > 0) {
        char c = 0;
        // With the parent's write end closed, a child that dies gives end of file here instead of
        // a full wait. "99" and a newline yield ":99".
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        *reason = "Xvfb did not start";
        return false;
    }
    name_ = ":" + number;
    return true;
}

bool XvfbDisplay::startForXdotool(int width, int height, std::string* reason) {
    std::string why;
    if (!start(width, height, &why)) {
        *reason = "no virtual display: " + why;
        return false;
    }
    // The display is already running at this point and stays up until the destructor.
    if (!programOnPath("xdotool")) {
        *reason = "xdotool is not installed (./run installs it)";
        return false;
    }
    return true;
}

void XvfbDisplay::useInThisProcess() const {
    ::setenv("DISPLAY", name_.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
}

std::vector<std::string> XvfbDisplay::windowEnv() const {
    return {"DISPLAY=" + name_, "SDL_VIDEODRIVER=x11", "-WAYLAND_DISPLAY", "-SDL_AUDIODRIVER"};
}

XvfbDisplay::~XvfbDisplay() {
    // Besides having nothing to stop, kill with pid 0 would signal the test's own process group.
    if (pid_ == 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

}  // namespace trevalon_test
