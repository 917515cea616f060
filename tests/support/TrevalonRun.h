#pragma once
// Runs the built trevalon binary, as reviewers and CI do, for tests of whole journeys.
#include <string>

namespace trevalon_test {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

/// The text in single quotes for the shell.
std::string shellQuoted(const std::string& s);

/// Runs TREVALON_BINARY_DIR/trevalon with the arguments (already quoted for the shell) and waits
/// for it; exit code -1 when it could not be started or did not exit normally.
RunResult runTrevalon(const std::string& arguments);

/// The whole file as text ("" when it cannot be read).
std::string readWholeFile(const std::string& path);

}  // namespace trevalon_test
