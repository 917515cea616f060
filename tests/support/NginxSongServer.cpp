/*
 * Drives the nginx start script through bash and learns about the running server from files under
 * a private prefix folder: the port file once after start, the logs afresh on each call. A failed
 * start throws nothing from its exit code; it leaves the port at 0, which ok() reports. The
 * destructor stops the server before it deletes the folder the server writes to.
 */
#include "support/NginxSongServer.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/ChildProcess.h"
#include "support/TrevalonRun.h"

namespace trevalon_test {

std::string localSongServerScript() { return std::string(TREVALON_SOURCE_DIR) + "/deploy/nginx/local-server"; }

NginxSongServer::NginxSongServer(const NginxSongServerOptions& options) {
    static int counter = 0;
    // Process id plus counter keeps parallel test processes, and several servers within one test,
    // apart.
    prefix_ = std::string(TREVALON_BINARY_DIR) + "/test-data/song-server/" + std::to_string(::getpid()) + "-" +
              std::to_string(counter++);
    // Process ids get reused, so an old folder with a stale port file or log may sit here.
    std::filesystem::remove_all(prefix_);
    const std::string songs =
        options.songs.empty() ? std::string(TREVALON_BINARY_DIR) + "/content/server" : options.songs;
    std::vector<std::string> args = {localSongServerScript(), "start", "--prefix", prefix_, "--songs", songs,
                                     "--package", TREVALON_PACKAGE_NAME, "--window-minutes",
                                     std::to_string(options.windowMinutes), "--parent", std::to_string(::getpid())};
    if (options.rateBytesPerSecond > 0) {
        args.push_back("--rate");
        args.push_back(std::to_string(options.rateBytesPerSecond));
    }
    const ChildResult run = runChild("bash", args, {}, 60.0);
    startOutput_ = run.output;
    if (run.exitCode == 0) port_ = std::atoi(readWholeFile(prefix_ + "/port").c_str());
}

NginxSongServer::~NginxSongServer() {
    runChild("bash", {localSongServerScript(), "stop", "--prefix", prefix_}, {}, 30.0);
    // The error_code overload does not throw on a failed removal; an exception leaving a
    // destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(prefix_, ec);
}

std::vector<ServedRequest> NginxSongServer::requests() const {
    // 127.0.0.1 - - [31/Dec/2026:16:01:54 +0000] "GET /target HTTP/1.1" 200 300000 "-" "agent"
    std::vector<ServedRequest> served;
    std::istringstream lines(readWholeFile(accessLogPath()));
    for (std::string line; std::getline(lines, line);) {
        // For the sample line the quoted part is "GET /target HTTP/1.1": spaces at 3 and 11 give
        // the 7 characters "/target". A line without both quotes is skipped.
        const size_t open = line.find('"'), close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos) continue;
        const std::string request = line.substr(open + 1, close - open - 1);
        const size_t sp1 = request.find(' '), sp2 = request.rfind(' ');
        ServedRequest r;
        r.target = sp1 != std::string::npos && sp2 > sp1 ? request.substr(sp1 + 1, sp2 - sp1 - 1) : request;
        r.status = std::atoi(line.c_str() + close + 1);
        served.push_back(r);
    }
    return served;
}

std::string NginxSongServer::log() const {
    return "access log:\n" + readWholeFile(accessLogPath()) + "error log:\n" + readWholeFile(prefix_ + "/logs/error.log") +
           "start:\n" + startOutput_;
}

}  // namespace trevalon_test
