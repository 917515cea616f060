/*
 * Runs a loopback HTTP server that answers one GET per connection, either with a time stamp or
 * with a signed song, and spoils the answer as the options ask. bind() has to succeed before
 * run(), which accepts connections and hands each to a detached thread. That thread reads the
 * request head, builds a whole Answer and then writes it, so most faults are just field values
 * that send() obeys. The connection count and the remaining faults are shared under mutex_, while
 * the loops poll the atomic stopping_.
 */
#include "SongFaultServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "download/MD5Class.h"
#include "support/http/HttpWire.h"

namespace {

using trevalon_test::reasonPhrase;
using trevalon_test::sendAll;

constexpr size_t kMaxHead = 8192;
constexpr int kHeadSeconds = 5;
constexpr const char* kTimePath = "/rest/api3.do?api=mtop.common.getTimestamp";
constexpr int64_t kUtc8 = 28800;
constexpr size_t kMaxSongBytes = 64u * 1024 * 1024;

// Both bounds are inclusive, so equal bounds demand an exact length, as with the 12 digits of T.
bool allOf(const std::string& s, size_t minLen, size_t maxLen, bool (*ok)(char)) {
    return s.size() >= minLen && s.size() <= maxLen && std::all_of(s.begin(), s.end(), ok);
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLowerHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }

}  // namespace

// The defaults are a complete 404, so songAnswer() can return an untouched Answer wherever the
// address has the wrong shape or the file cannot be opened.
struct SongFaultServer::Answer {
    int status = 404;
    std::string type = "text/plain";
    std::string body = "not found\n";
    bool announceLength = true;
    size_t sendBytes = static_cast<size_t>(-1);  // cut the body here
    bool stallAfter = false;                     // after the cut: keep the connection, silent
};

// key_ is computed from options_, not from the moved-from parameter; this relies on options_ being
// declared before key_ in the class.
SongFaultServer::SongFaultServer(SongFaultServerOptions options)
    : options_(std::move(options)), key_(keyOf(options_.packageId)), faultsLeft_(options_.faultTimes) {}

SongFaultServer::~SongFaultServer() {
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string SongFaultServer::keyOf(const std::string& packageId) {
    std::string key = packageId;
    std::erase(key, '.');
    return key;
}

bool SongFaultServer::parseSigningMinute(const std::string& t, int64_t* utcSeconds) {
    // Checking for exactly twelve digits first means no std::stoi below can throw or see a sign.
    if (!allOf(t, 12, 12, isDigit)) return false;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so "202501150830" gives tm_year 125 and
    // tm_mon 0.
    tm.tm_year = std::stoi(t.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(t.substr(4, 2)) - 1;
    tm.tm_mday = std::stoi(t.substr(6, 2));
    tm.tm_hour = std::stoi(t.substr(8, 2));
    tm.tm_min = std::stoi(t.substr(10, 2));
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59)
        return false;
    // timegm normalises its argument in place, so the fields as asked are kept for the comparison
    // after it.
    const std::tm asked = tm;
    // timegm reads the fields as UTC whatever the machine's time zone. T is a UTC+8 wall clock, so
    // eight hours (28800 s) come off afterwards: 08:30 in T is 00:30 UTC.
    const std::time_t wall = timegm(&tm);
    // timegm folds 31 February into March: such a T names no minute.
    if (tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon) return false;
    *utcSeconds = static_cast<int64_t>(wall) - kUtc8;
    return true;
}

bool SongFaultServer::bind(std::string* error) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from another machine
    addr.sin_port = htons(static_cast<uint16_t>(options_.port));
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 64) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        *error = "cannot listen on 127.0.0.1:" + std::to_string(options_.port) + ": " + std::strerror(errno);
        return false;
    }
    // getsockname has overwritten addr with the real address, so this is the port the kernel chose
    // when options_.port is 0.
    port_ = ntohs(addr.sin_port);
    return true;
}

int64_t SongFaultServer::now() const { return static_cast<int64_t>(std::time(nullptr)); }

// Sleeps up to ms and returns true as soon as the server is stopping. stop() only sets the flag
// and does not notify, so a sleeper is normally woken by run() once that has left its loop.
bool SongFaultServer::waitStop(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

void SongFaultServer::run() {
    while (!stopping_) {
        // Signal 0 delivers nothing and only tests that the process exists. Only ESRCH counts as
        // gone; a refusal for lack of permission still means it is alive.
        if (options_.parentPid > 0 && ::kill(options_.parentPid, 0) != 0 && errno == ESRCH) break;
        pollfd p{listenFd_, POLLIN, 0};
        // The 200 ms limit bounds how long a stop or the parent's death can go unnoticed. A poll
        // interrupted by a signal also lands here and rechecks the flag.
        if (::poll(&p, 1, 200) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (open_ >= options_.maxConnections) {
                ::close(fd);
                continue;
            }
            // Counted before the thread starts, so the final wait in run() cannot overlook a
            // connection that was accepted but is not yet running.
            ++open_;
        }
        std::thread([this, fd] {
            serve(fd);
            // The lock is held across the notification, so run() cannot see the count reach 0 and
            // return while cv_ is still being used here.
            std::lock_guard<std::mutex> lock(mutex_);
            --open_;
            cv_.notify_all();
        }).detach();
    }
    // The loop may have ended because the parent went away, in which case nobody has called stop()
    // and the connection threads still need the flag.
    stopping_ = true;
    // Taking the mutex before notifying closes a gap: a thread in waitStop() has either yet to
    // test the flag, and will see it set, or is already asleep and gets the notification.
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.notify_all();
    cv_.wait_for(lock, std::chrono::seconds(5), [this] { return open_ == 0; });
}

void SongFaultServer::serve(int fd) {
    std::string head;
    char buf[2048];
    // One deadline covers the whole head, so a client sending a byte at a time cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kHeadSeconds);
    // The size is tested before each read, so the head can pass kMaxHead by up to one buffer less
    // a byte: 8191 + 2048 = 10239.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead && !stopping_ &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
    }
    Answer a;
    std::string target;
    const size_t lineEnd = head.find("\r\n");
    // A timeout, an oversized head, an early hang-up and a stop all end up here as a 400.
    if (head.find("\r\n\r\n") == std::string::npos || lineEnd == std::string::npos) {
        a.status = 400;
        a.body = "bad request\n";
    } else {
        const std::string line = head.substr(0, lineEnd);
        // The target lies between the first and last space: "GET /x HTTP/1.1" has them at 3 and 6,
        // giving "/x". A line with a single space has both at the same place and is refused.
        const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
        if (sp1 == std::string::npos || sp2 <= sp1) {
            a.status = 400;
            a.body = "bad request\n";
        } else if (line.compare(0, sp1, "GET") != 0) {
            a.status = 405;
            a.body = "GET only\n";
        } else {
            target = line.substr(sp1 + 1, sp2 - sp1 - 1);
            a = answer(target);
        }
    }
    std::fprintf(stderr, "faultserver: GET %s -> %d\n", target.c_str(), a.status);
    send(fd, a);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

SongFaultServer::Answer SongFaultServer::answer(const std::string& target) {
    // The query is part of the comparison, so any other spelling of the time address goes to
    // songAnswer() and fails its shape check with a 404.
    if (target == kTimePath) return timeAnswer();
    return songAnswer(target);
}

SongFaultServer::Answer SongFaultServer::timeAnswer() const {
    Answer a;
    a.status = 200;
    a.type = "application/json";
    // Seconds become milliseconds with a fixed, non-zero tail: 1700000000 turns into
    // "1700000000123", 13 digits.
    const std::string ms = std::to_string(now() * 1000 + 123);
    const std::string head = "{\"api\":\"mtop.common.getTimestamp\",\"v\":\"*\",\"ret\":[\"SUCCESS::ok\"],";
    const std::string& f = options_.timeFault;
    if (f == "number") {
        a.body = head + "\"data\":{\"t\":" + ms + "}}";
    } else if (f == "malformed") {
        // Only the JSON is cut, with no closing quote or braces. The Content-Length matches the
        // cut text, so the HTTP answer itself is complete.
        a.body = head + "\"data\":{\"t\":\"" + ms.substr(0, 5);
    } else if (f == "nodata") {
        a.body = "{\"api\":\"mtop.common.getTimestamp\",\"ret\":[\"SUCCESS::ok\"]}";
    } else if (f == "letters") {
        // Replaces the fifth digit and keeps the length: "1700000000123" becomes "1700x00000123".
        a.body = head + "\"data\":{\"t\":\"" + ms.substr(0, 4) + "x" + ms.substr(5) + "\"}}";
    } else if (f == "shortdigits") {
        a.body = head + "\"data\":{\"t\":\"" + ms.substr(0, 6) + "\"}}";
    } else if (f == "500") {
        a.status = 500;
        a.type = "text/plain";
        a.body = "time service failed\n";
    } else {
        a.body = head + "\"data\":{\"t\":\"" + ms + "\"}}";
    }
    return a;
}

SongFaultServer::Answer SongFaultServer::songAnswer(const std::string& target) {
    Answer a;
    // "/<T>/<D>/mp3/<id>.mp3": every part is checked by its form, so no request names a file
    // outside <root>/mp3/.
    std::vector<std::string> parts;
    size_t start = 1;
    if (target.empty() || target[0] != '/') return a;
    // Reading stops at five parts because a fifth already proves the address too long; a trailing
    // slash after the file name yields an empty fifth part and so a 404.
    while (parts.size() < 5) {
        const size_t slash = target.find('/', start);
        parts.push_back(target.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (parts.size() != 4 || parts[2] != "mp3") return a;
    const std::string& t = parts[0];
    const std::string& d = parts[1];
    const std::string& file = parts[3];
    // The first ".mp3" must also end the name: "12.mp3" passes (2 + 4 = 6), while "1.mp3.mp3" or
    // an added query does not.
    const size_t dot = file.find(".mp3");
    if (dot == std::string::npos || dot + 4 != file.size() || !allOf(file.substr(0, dot), 1, 9, isDigit) ||
        !allOf(d, 32, 32, isLowerHex)) {
        return a;
    }
    int64_t signedAt = 0;
    const std::string path = "/mp3/" + file;
    // The minute is parsed first, so a malformed T is refused without hashing. The path is part of
    // the hash, so a signature for one song does not open another.
    if (!parseSigningMinute(t, &signedAt) || MD5Class(key_ + t + path).hexdigest() != d) {
        a.status = 403;
        a.body = "bad signature\n";
        return a;
    }
    // T is the minute the client signed in, so a good clock is up to 59 s ahead of it.
    const int64_t drift = now() - signedAt;
    // With windowMinutes at 15 the window is 900 s, and drifts from -900 to 959 are accepted. A
    // client signing at 12:00:59 sends T 12:00 and is still served at 12:15:59, but not a second
    // later.
    const int64_t window = static_cast<int64_t>(options_.windowMinutes) * 60;
    if (drift < -window || drift > window + 59) {
        a.status = 403;
        a.body = "signature expired\n";
        return a;
    }
    std::ifstream in(options_.root + path, std::ios::binary);
    if (!in) return a;
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (body.size() > kMaxSongBytes) {
        a.status = 500;
        a.body = "song too large\n";
        return a;
    }
    a.status = 200;
    a.type = "audio/mpeg";
    a.body = std::move(body);

    std::string fault;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A positive count runs down to 0 and then songs are served normally; -1 never changes, so
        // the fault stays. Only requests that passed the checks and found their file use one up,
        // and the lock keeps two parallel requests from both taking the last.
        if (!options_.fault.empty() && faultsLeft_ != 0) {
            fault = options_.fault;
            if (faultsLeft_ > 0) --faultsLeft_;
        }
    }
    if (fault == "drop") {
        // The full length is still announced: of a 1000-byte song the client is promised 1000
        // bytes and gets 500 before the close.
        a.sendBytes = a.body.size() / 2;
    } else if (fault == "short") {
        // Without a length the close itself marks the end of the body, so nothing in the HTTP
        // framing tells the client that half is missing.
        a.announceLength = false;
        a.sendBytes = a.body.size() / 2;
    } else if (fault == "stall") {
        a.sendBytes = a.body.size() / 2;
        a.stallAfter = true;
    } else if (fault == "500") {
        a.status = 500;
        a.type = "text/plain";
        a.body = "told to fail\n";
    } else if (fault == "html") {
        // The status stays 200, so only the type or the content gives the page away.
        a.type = "text/html";
        a.body = "<html><body>maintenance</body></html>\n";
    }
    return a;
}

void SongFaultServer::send(int fd, const Answer& a) {
    std::string head = "HTTP/1.1 " + std::to_string(a.status) + " " + reasonPhrase(a.status) + "\r\n";
    head += "Content-Type: " + a.type + "\r\n";
    if (a.announceLength) head += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!sendAll(fd, head.data(), head.size())) return;
    const size_t limit = std::min(a.sendBytes, a.body.size());
    // Pieces with short pauses, so a client sees progress before the end.
    const size_t piece = std::max<size_t>(limit / 8, 1);
    // A limit of 1000 goes out as eight pieces of 125 with seven pauses of 30 ms. The piece is at
    // least 1 byte, so a limit below 8 still makes progress.
    for (size_t sent = 0; sent < limit && !stopping_;) {
        const size_t n = std::min(piece, limit - sent);
        if (!sendAll(fd, a.body.data() + sent, n)) return;
        sent += n;
        if (sent < limit && waitStop(30)) return;
    }
    if (a.stallAfter) waitStop(options_.stallSeconds * 1000);
}
