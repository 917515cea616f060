/*
 * Forks a program with one pipe as its stdout and stderr and gathers what it writes until the pipe
 * ends or a deadline passes. start() leaves the process id and the pipe's read end in the object;
 * wait() uses both up and resets them. The destructor kills and reaps a child that wait() has not
 * collected.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace trevalon_test {

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env) {
    int fds[2];
    // Both ends close by themselves at exec, while the dup2 copies on stdout and stderr do not
    // carry the flag and stay open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) ::dup2(in, STDIN_FILENO);
        for (const std::string& e : env) {
            // "-NAME" removes a variable. Other entries split at the first '=', so "A=b=c" sets A
            // to "b=c"; one without '=' is ignored.
            if (!e.empty() && e[0] == '-') {
                ::unsetenv(e.c_str() + 1);
            } else if (const auto eq = e.find('='); eq != std::string::npos) {
                ::setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
            }
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent's write end had to be closed first: while it is open, the read in wait() can't
    // reach end of file.
    pid_ = pid;
    out_ = fds[0];
    return true;
}

ChildResult ChildProcess::wait(double timeoutSeconds) {
    ChildResult result;
    if (pid_ == 0) return result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    char buffer[4096];
    while (out_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(pid_, SIGKILL);
            break;
        }
        pollfd p{out_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which alone decides
        // whether time is up.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    if (out_ >= 0) ::close(out_);
    out_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    // A failed exec shows up here as 127, the value the child passes to _exit.
    result.exitCode = !result.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ChildProcess::~ChildProcess() {
    if (pid_ != 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
}

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, double timeoutSeconds) {
    ChildProcess child;
    if (!child.start(program, args, env)) return {};
    return child.wait(timeoutSeconds);
}

std::string trevalonBinary() { return TREVALON_BINARY_DIR "/trevalon"; }

}  // namespace trevalon_test
