#pragma once
// HTTP/1.1 spoken by hand over loopback sockets, for tests of a server: a request target goes out
// byte for byte as given (no client tidies "%2F" or "/../" away), and replies are read back whole.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace trevalon_test {

struct RawReply {
    int status = 0;                              ///< 0 when no whole reply arrived
    std::map<std::string, std::string> headers;  ///< names in lower case
    std::string body;
};

/// Parses the reply at the front of data and returns the bytes it takes, or 0 while it is not all
/// there. A body without Content-Length runs to the end of the connection: closed says it ended.
size_t parseRawReply(const std::string& data, bool closed, RawReply* reply);

/// A TCP connection to 127.0.0.1:port (non-blocking ones may still be connecting); -1 on failure.
int connectLoopback(int port, bool nonBlocking = false);

/// Whether the server still holds the connection fd open (nothing arrived and no hang-up).
bool connectionOpen(int fd);

/// "GET target HTTP/1.1" with Host, "Connection: close" and headerLines ("Range: bytes=0-9"),
/// sent as given; the whole reply, or status 0 when none came within timeoutSeconds.
RawReply rawGet(int port, const std::string& target, const std::vector<std::string>& headerLines = {},
                double timeoutSeconds = 10.0);

}  // namespace trevalon_test
