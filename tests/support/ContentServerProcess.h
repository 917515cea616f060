#pragma once
// The real song content server (the trevalon_contentserver binary of the build) started as a
// child process on a free loopback port for one test, and stopped (SIGTERM, then SIGKILL) when
// this object goes. Its request log is kept in a temporary file for the test to count.
#include <sys/types.h>

#include <string>
#include <vector>

namespace trevalon_test {

class ContentServerProcess {
  public:
    /// Starts the server on the build's downloadable songs (<build>/content/server) with the
    /// game's package identifier plus extraArgs (e.g. {"--fault", "500"}); waits at most 5 s for
    /// it to listen. Check ok().
    explicit ContentServerProcess(const std::vector<std::string>& extraArgs = {});
    ~ContentServerProcess();
    ContentServerProcess(const ContentServerProcess&) = delete;
    ContentServerProcess& operator=(const ContentServerProcess&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    /// "http://127.0.0.1:<port>/": the song CDN base address.
    std::string cdnUrl() const;
    /// The web-time address.
    std::string webTimeUrl() const;
    /// How many requests so far had a target containing `part` (from the server's log).
    int requestCount(const std::string& part) const;
    /// The server's log so far.
    std::string log() const;

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string dir_;
};

}  // namespace trevalon_test
