/*
 * Runs the built binary through the shell and collects its output and exit code, with helpers to
 * quote arguments and read files back.
 */
#include "support/TrevalonRun.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace trevalon_test {

std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        // A single quote cannot be escaped inside single quotes, so close, escape and reopen: a'b
        // becomes 'a'\''b'.
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

RunResult runTrevalon(const std::string& arguments) {
    const std::string command = shellQuoted(TREVALON_BINARY_DIR "/trevalon") + " " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> chunk{};
    size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.output.append(chunk.data(), n);
    // Called only after reading to the end, so a child with much output never blocks on a full
    // pipe.
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace trevalon_test
