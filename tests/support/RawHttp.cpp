/*
 * Builds one GET by hand, sends it over a blocking loopback socket and collects bytes until
 * parseRawReply accepts them as a whole reply. The parser keeps no state: it starts again from the
 * front of the buffer each time and leaves *reply untouched while it returns 0. That is why rawGet
 * can call it after each read and still hand back status 0 on failure.
 */
#include "support/RawHttp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace trevalon_test {

size_t parseRawReply(const std::string& data, bool closed, RawReply* reply) {
    const size_t headEnd = data.find("\r\n\r\n");
    if (headEnd == std::string::npos) return 0;
    RawReply r;
    const size_t lineEnd = data.find("\r\n");
    const std::string statusLine = data.substr(0, lineEnd);
    // "HTTP/1.1 200" is 12 characters, with the status code starting at offset 9.
    if (statusLine.rfind("HTTP/1.", 0) != 0 || statusLine.size() < 12) return 0;
    r.status = std::atoi(statusLine.c_str() + 9);
    // With no header lines, lineEnd equals headEnd and the loop does not run. A repeated header
    // keeps its last value.
    for (size_t at = lineEnd + 2; at < headEnd;) {
        const size_t end = data.find("\r\n", at);
        const std::string line = data.substr(at, end - at);
        at = end + 2;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        const size_t value = line.find_first_not_of(' ', colon + 1);
        r.headers[name] = value == std::string::npos ? "" : line.substr(value);
    }
    const size_t bodyAt = headEnd + 4;
    size_t bodyEnd = data.size();
    if (auto length = r.headers.find("content-length"); length != r.headers.end()) {
        bodyEnd = bodyAt + std::strtoull(length->second.c_str(), nullptr, 10);
        if (data.size() < bodyEnd) return 0;
    } else if (!closed) {
        return 0;
    }
    r.body = data.substr(bodyAt, bodyEnd - bodyAt);
    *reply = std::move(r);
    // Counts head and body, so a caller can look for a following reply from this offset.
    return bodyEnd;
}

int connectLoopback(int port, bool nonBlocking) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // A non-blocking connect normally reports EINPROGRESS; the caller must wait for writability
    // before relying on the connection.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && !(nonBlocking && errno == EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool connectionOpen(int fd) {
    pollfd p{fd, POLLIN, 0};
    // End of stream also makes a socket readable, so poll returns 0 just while nothing is pending.
    // Unread reply bytes give false too: drain them first.
    return ::poll(&p, 1, 0) == 0;
}

RawReply rawGet(int port, const std::string& target, const std::vector<std::string>& headerLines,
                double timeoutSeconds) {
    RawReply reply;
    const int fd = connectLoopback(port);
    if (fd < 0) return reply;
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const std::string& line : headerLines) request += line + "\r\n";
    request += "\r\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // Without MSG_NOSIGNAL, a peer that has already closed could kill the test process with
    // SIGPIPE.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::string data;
        char buffer[65536];
        bool closed = false;
        while (!closed && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            // Waiting in 100 ms slices lets the loop look at the deadline again.
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) data.append(buffer, static_cast<size_t>(n));
            else closed = true;
            if (!closed && parseRawReply(data, false, &reply) > 0) break;
        }
        // Once the peer has closed, this accepts a body without Content-Length; after a timeout
        // closed is still false, so such a reply stays at status 0.
        parseRawReply(data, closed, &reply);
    }
    ::close(fd);
    return reply;
}

}  // namespace trevalon_test
