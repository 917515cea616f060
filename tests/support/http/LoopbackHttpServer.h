#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) with scripted answers, for network tests.
// One thread per connection; everything stops and is joined by stop() or the destructor.
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trevalon_test {

struct HttpRoute {
    static constexpr size_t kNever = static_cast<size_t>(-1);
    int status = 200;
    std::string body;
    bool sendContentLength = true;   ///< announce the full body length
    size_t closeAfterBytes = kNever; ///< drop the connection after this many body bytes
    size_t stallAfterBytes = kNever; ///< stop sending after this many body bytes; hold the connection open
    size_t pieceBytes = 0;           ///< send the body in pieces of this size (0: all at once) ...
    int pieceDelayMs = 0;            ///< ... with this pause between pieces
    bool repeatBody = false;         ///< send the body again and again (no length) until the client hangs up (1 GiB at most)
    long long announcedLength = -1;  ///< Content-Length to announce instead of the body's (>= 0)
    std::string contentType = "application/octet-stream";
    std::string location = "";       ///< a Location header (for a 3xx status)
};

class LoopbackHttpServer {
public:
    /// Binds 127.0.0.1 on a free port and starts accepting; check port() > 0.
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// Answers GET path with route (unknown paths get 404).
    void setRoute(const std::string& path, const HttpRoute& route);
    /// "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;
    int port() const { return port_; }
    /// How many requests for path have arrived.
    int requestCount(const std::string& path) const;
    /// Closes the listening socket, releases stalled connections and joins every thread.
    void stop();

private:
    void acceptLoop();
    void serve(int fd);
    bool waitStopping(int ms);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable stopCv_;
    std::map<std::string, HttpRoute> routes_;
    std::map<std::string, int> counts_;
    std::thread acceptThread_;
    std::vector<std::thread> connections_;
};

}  // namespace trevalon_test
