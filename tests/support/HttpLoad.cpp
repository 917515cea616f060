/*
 * Spreads a list of GET requests over several loopback connections in one poll loop and records
 * how each ended. next hands out the targets in order and done counts those settled; a connection
 * carries one request at a time through sending, receiving and parsing, then takes the next. The
 * loop stops when all are settled or the deadline passes, and what is left then gets an error.
 */
#include "support/HttpLoad.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string_view>

#include "support/RawHttp.h"

namespace trevalon_test {
namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// An open fd with request -1 is a kept connection for which no target was left.
struct Connection {
    int fd = -1;
    long request = -1;  // index of the request in flight, -1 when idle
    std::string out;    // what is left to send of it
    std::string in;     // what has arrived of its reply
    Clock::time_point sentAt;
};

// Takes a copy because it sorts. Of 200 values, share 0.99 picks index 198, and share 1.0 would
// pick 200 but is held to 199, the largest.
double percentile(std::vector<double> v, double share) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(share * static_cast<double>(v.size())))];
}

}  // namespace

std::vector<LoadOutcome> runHttpLoad(int port, const std::vector<std::string>& targets, int connections,
                                     double timeoutSeconds, LoadFigures* figures) {
    std::vector<LoadOutcome> outcomes(targets.size());
    std::vector<Connection> conns(static_cast<size_t>(std::max(connections, 1)));
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(timeoutSeconds);
    size_t next = 0, done = 0;

    // The outcome must be written before the reset, which clears the request index. An idle
    // connection is just closed, with nothing counted.
    auto fail = [&](Connection& c, const std::string& why) {
        if (c.request >= 0) {
            outcomes[static_cast<size_t>(c.request)].error = why;
            ++done;
        }
        if (c.fd >= 0) ::close(c.fd);
        c = Connection{};
    };
    auto startNext = [&](Connection& c) {
        if (next >= targets.size()) return;
        if (c.fd < 0 && (c.fd = connectLoopback(port, true)) < 0) {
            c.request = static_cast<long>(next++);
            fail(c, "cannot connect");
            return;
        }
        c.request = static_cast<long>(next);
        c.out = "GET " + targets[next++] + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        c.in.clear();
        c.sentAt = Clock::now();
    };

    for (Connection& c : conns) startNext(c);
    std::vector<pollfd> polls;
    while (done < targets.size() && Clock::now() < deadline) {
        polls.clear();
        for (const Connection& c : conns) {
            // poll skips negative descriptors, so a closed connection keeps its entry and polls[i]
            // stays matched to conns[i].
            polls.push_back({c.fd, static_cast<short>(c.fd < 0 ? 0 : (c.out.empty() ? POLLIN : POLLOUT)), 0});
        }
        // The 100 ms limit brings the loop back to its deadline test even when no connection
        // stirs.
        if (::poll(polls.data(), polls.size(), 100) <= 0) continue;
        for (size_t i = 0; i < conns.size(); ++i) {
            Connection& c = conns[i];
            if (c.fd < 0 || polls[i].revents == 0) continue;
            if (!c.out.empty()) {
                // MSG_NOSIGNAL turns a write to a closed peer into an error here instead of a
                // SIGPIPE that would kill the test program.
                const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
                if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
                if (n <= 0) {
                    fail(c, "send failed");
                    startNext(c);
                    continue;
                }
                // A send may take only part of the request; the rest goes out when the socket is
                // next writable.
                c.out.erase(0, static_cast<size_t>(n));
                continue;
            }
            char buffer[65536];
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) {
                fail(c, "connection closed before the reply was whole");
                startNext(c);
                continue;
            }
            c.in.append(buffer, static_cast<size_t>(n));
            RawReply reply;
            // A zero means the reply is not whole yet; the bytes stay in c.in and are parsed again
            // from the start when more arrive.
            if (parseRawReply(c.in, false, &reply) == 0) continue;
            LoadOutcome& o = outcomes[static_cast<size_t>(c.request)];
            o.status = reply.status;
            o.bodyBytes = reply.body.size();
            // The standard makes this equal to std::hash of a std::string with the same bytes, so
            // a test can compare it with either.
            o.bodyHash = std::hash<std::string_view>{}(reply.body);
            o.latencyMs = msBetween(c.sentAt, Clock::now());
            ++done;
            // Marks the request as settled, so that the closing fail() after the loop does not
            // overwrite its outcome.
            c.request = -1;
            // The server will not take another request on this socket; with fd at -1 startNext
            // opens a new one.
            if (reply.headers["connection"] == "close") {
                ::close(c.fd);
                c.fd = -1;
            }
            startNext(c);
        }
    }
    for (Connection& c : conns) fail(c, "no reply within the load's time");
    for (; next < targets.size(); ++next) outcomes[next].error = "not sent within the load's time";

    if (figures) {
        std::vector<double> ms;
        for (const LoadOutcome& o : outcomes)
            if (o.status != 0) ms.push_back(o.latencyMs);
        figures->seconds = msBetween(start, Clock::now()) / 1000.0;
        figures->p50Ms = percentile(ms, 0.5);
        figures->p99Ms = percentile(ms, 0.99);
        figures->maxMs = percentile(ms, 1.0);
    }
    return outcomes;
}

}  // namespace trevalon_test
