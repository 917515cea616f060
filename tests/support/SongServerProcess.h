#pragma once
// A song server run as its own process on a free loopback port for one test: the real one
// (NginxSongServer) or the one that misbehaves on purpose (FaultServerProcess). Both keep a log
// of the requests they answered, which tests read back.
#include <string>
#include <vector>

namespace trevalon_test {

/// One request as the server's log tells it.
struct ServedRequest {
    std::string target;  ///< the request target as sent (path and query)
    int status = 0;
};

class SongServerProcess {
  public:
    virtual ~SongServerProcess() = default;

    /// Listening on port().
    bool ok() const { return port() > 0; }
    virtual int port() const = 0;
    /// "http://127.0.0.1:<port>/": the song CDN base address.
    std::string cdnUrl() const;
    /// The web-time address.
    std::string webTimeUrl() const;
    /// The requests answered so far, oldest first.
    virtual std::vector<ServedRequest> requests() const = 0;
    /// How many answered requests had a target containing `part` (and, when status is not 0,
    /// that status).
    int requestCount(const std::string& part, int status = 0) const;
    /// Waits until at least count requests are in the log (a reply may reach the client a moment
    /// before its log line is written); false when they are not after seconds.
    bool waitForRequests(size_t count, double seconds) const;
    /// The server's logs so far, for failure messages.
    virtual std::string log() const = 0;
};

}  // namespace trevalon_test
