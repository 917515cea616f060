/*
 * Forks and execs the fault server, learns its port by polling a file, and turns its log into a
 * list of requests. The port file and the log lie in a directory of this object's own, which the
 * destructor removes once the child is stopped. port_ stays 0 when the fork fails, the child ends
 * early or no port appears in time. log() and requests() read the file afresh at each call.
 */
#include "support/FaultServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TrevalonRun.h"

namespace trevalon_test {
namespace {

// True means the child has also been reaped, so its pid must not be signalled or waited for again.
bool waitExit(pid_t pid, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

FaultServerProcess::FaultServerProcess(const std::vector<std::string>& faultArgs) {
    static int counter = 0;
    // The process id keeps apart tests running at once, the counter several servers within one
    // test program.
    dir_ = (std::filesystem::temp_directory_path() /
            ("trevalon-fs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
               .string();
    // A port file left by an earlier process with the same id would otherwise be taken for this
    // server's.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::string portFile = dir_ + "/port", logFile = dir_ + "/log";
    std::vector<std::string> args = {std::string(TREVALON_BINARY_DIR) + "/tests/trevalon_faultserver",
                                     "--root", std::string(TREVALON_BINARY_DIR) + "/content/server",
                                     "--package", TREVALON_PACKAGE_NAME,
                                     "--port", "0",
                                     "--port-file", portFile,
                                     "--parent", std::to_string(::getpid())};
    args.insert(args.end(), faultArgs.begin(), faultArgs.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the exec.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ == 0) {
        int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int null = ::open("/dev/null", O_WRONLY);
        // The server's stderr becomes the log that requests() parses; its stdout is dropped.
        if (log >= 0) ::dup2(log, 2);
        if (null >= 0) ::dup2(null, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid_ < 0) return;
    for (int waited = 0; waited < 5000 && port_ == 0; waited += 10) {
        std::ifstream in(portFile);
        int port = 0;
        if (in >> port) port_ = port;
        else if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            // The child is already reaped, and its id may be given to another process; -1 keeps
            // the destructor from signalling it.
            pid_ = -1;
            return;
        } else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

FaultServerProcess::~FaultServerProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        if (!waitExit(pid_, 3000)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The error_code form does not throw on a file system error, which in a destructor would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string FaultServerProcess::log() const { return readWholeFile(dir_ + "/log"); }

std::vector<ServedRequest> FaultServerProcess::requests() const {
    // "faultserver: GET <target> -> <status>"
    std::vector<ServedRequest> served;
    std::istringstream lines(log());
    const std::string head = "faultserver: GET ", arrow = " -> ";
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.rfind(arrow);
        // The last arrow is taken, so a target that itself contains " -> " stays whole. In
        // "faultserver: GET -> 200" the arrow starts at 16, inside the 17 characters of head;
        // without the last test the length passed to substr would wrap round.
        if (line.rfind(head, 0) != 0 || at == std::string::npos || at < head.size()) continue;
        served.push_back({line.substr(head.size(), at - head.size()), std::atoi(line.c_str() + at + arrow.size())});
    }
    return served;
}

}  // namespace trevalon_test
