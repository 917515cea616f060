#pragma once
// Runs another program the way a person's shell would: its own environment changes, stdout and
// stderr collected together, a time limit after which it is killed.
#include <sys/types.h>

#include <string>
#include <vector>

namespace trevalon_test {

struct ChildResult {
    int exitCode = -1;     ///< exit status; -1 when it died of a signal or was killed at the limit
    bool timedOut = false;  ///< killed because it ran past the limit
    std::string output;    ///< stdout and stderr, interleaved as written
};

class ChildProcess {
  public:
    /// Starts program with args (argv[1..]). env holds "NAME=value" to set and "-NAME" to
    /// unset in the child only. False (with nothing started) when it cannot be started.
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {});
    /// Collects the output until the child ends, killing it (SIGKILL) after timeoutSeconds.
    ChildResult wait(double timeoutSeconds);
    /// Process id of the running child (0 when none).
    pid_t pid() const { return pid_; }
    /// Kills a child that is still running and reaps it.
    ~ChildProcess();

  private:
    pid_t pid_ = 0;
    int out_ = -1;
};

/// Starts, waits and collects in one call.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}, double timeoutSeconds = 120.0);

/// The built game binary (TREVALON_BINARY_DIR/trevalon).
std::string trevalonBinary();

}  // namespace trevalon_test
