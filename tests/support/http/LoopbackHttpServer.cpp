/*
 * Serves scripted answers on a free loopback port, so network code can be tested against cut,
 * stalled, slow or endless bodies. The constructor binds and starts an accept thread, which gives
 * each connection its own thread; that thread copies the route for its path and then plays it out.
 * Routes, request counts and the list of threads are shared under mutex_. stop() sets the flag,
 * wakes the sleepers and joins everything, and the destructor calls it.
 */
#include "support/http/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "support/http/HttpWire.h"

namespace trevalon_test {
namespace {

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return;
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listenFd_);
        // A failed setup leaves listenFd_ at -1, port_ at 0 and no thread, a state stop() copes
        // with.
        listenFd_ = -1;
        return;
    }
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

// May be called while the server runs: requests looked up later get the new route, while one
// already being answered keeps its own copy.
void LoopbackHttpServer::setRoute(const std::string& path, const HttpRoute& route) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = route;
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LoopbackHttpServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Looked up with find so that asking about a path never requested adds no entry.
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

void LoopbackHttpServer::stop() {
    {
        // The flag is set under the lock so that a thread in waitStopping() cannot test it, miss
        // the change and then sleep through the notification.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stopCv_.notify_all();
    // The accept thread is joined first; after that nothing can add to connections_.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The threads are moved out and joined without the lock, because a connection thread needs
        // mutex_ in serve() and waitStopping() and would otherwise never finish.
        threads.swap(connections_);
    }
    for (auto& t : threads) t.join();
    // Closed only now that the accept thread no longer polls it. The -1 afterwards lets the
    // destructor repeat stop() harmlessly.
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

bool LoopbackHttpServer::waitStopping(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return stopCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

void LoopbackHttpServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackHttpServer::serve(int fd) {
    // Read the request head (bounded in size and time).
    std::string head;
    char buf[4096];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stopping_ &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
    }
    std::string path;
    // For "GET /a HTTP/1.1" the next space is at 6, so 6 - 4 = 2 characters give "/a". Any other
    // method leaves the path empty, and the request is counted under "".
    if (head.rfind("GET ", 0) == 0) path = head.substr(4, head.find(' ', 4) - 4);

    HttpRoute route;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Counted before anything is sent, so a client that has its answer already finds the
        // request in requestCount().
        ++counts_[path];
        auto it = routes_.find(path);
        if (it != routes_.end()) {
            // Copied so that the slow sending below runs without the lock and is not affected by a
            // later setRoute().
            route = it->second;
        } else {
            route.status = 404;
            route.body = "no such page";
        }
    }
    std::string response = "HTTP/1.1 " + std::to_string(route.status) + " " + reasonPhrase(route.status) + "\r\n";
    // An explicit length wins over everything, even for a repeated body, and need not match what
    // is sent.
    if (route.announcedLength >= 0) {
        response += "Content-Length: " + std::to_string(route.announcedLength) + "\r\n";
    } else if (route.sendContentLength && !route.repeatBody) {
        response += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    }
    if (!route.location.empty()) response += "Location: " + route.location + "\r\n";
    response += "Content-Type: " + route.contentType + "\r\nConnection: close\r\n\r\n";
    bool ok = sendAll(fd, response.data(), response.size());
    // An empty body is left out here because sent would never grow towards the 1 GiB limit.
    if (route.repeatBody && !route.body.empty()) {
        for (size_t sent = 0; ok && !stopping_ && sent < (size_t{1} << 30); sent += route.body.size())
            ok = sendAll(fd, route.body.data(), route.body.size());
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        return;
    }

    // The smallest of the three decides: a body of 1000 with closeAfterBytes 600 and no stall
    // sends 600.
    size_t limit = std::min({route.body.size(), route.closeAfterBytes, route.stallAfterBytes});
    size_t piece = route.pieceBytes ? route.pieceBytes : limit;
    for (size_t sent = 0; ok && sent < limit && !stopping_;) {
        size_t n = std::min(piece, limit - sent);
        ok = sendAll(fd, route.body.data() + sent, n);
        sent += n;
        // No pause follows the last piece, and a stop during a pause ends the sending.
        if (route.pieceDelayMs > 0 && sent < limit && waitStopping(route.pieceDelayMs)) break;
    }
    // Compared with the body size, so a stall point at or past the end of the body holds nothing
    // open. The wait lasts 30 s at most and ends early on stop().
    if (ok && route.stallAfterBytes < route.body.size()) waitStopping(30000);  // hold it open, silent
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace trevalon_test
