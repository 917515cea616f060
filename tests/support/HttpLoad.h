#pragma once
// A load of GET requests on a loopback server from many keep-alive connections at once, driven
// from one thread: each connection sends its next request when the reply to the last one is in.
// Every request's outcome is kept, so a test can check each reply. A latency runs from the moment
// a request is due on its connection (its first one includes the connect) to its reply's last byte.
#include <cstddef>
#include <string>
#include <vector>

namespace trevalon_test {

struct LoadOutcome {
    int status = 0;           ///< 0: no reply (connection failed, closed or the load timed out)
    size_t bodyBytes = 0;
    size_t bodyHash = 0;      ///< std::hash of the body
    double latencyMs = 0;
    std::string error;        ///< why there is no reply
};

struct LoadFigures {
    double seconds = 0;       ///< the whole load, first connect to last reply
    double p50Ms = 0, p99Ms = 0, maxMs = 0;  ///< of the requests that got a reply
};

/// Sends targets[i] in order over `connections` connections to 127.0.0.1:port and returns the
/// outcome of each, in the order of targets; gives up on what is left after timeoutSeconds.
std::vector<LoadOutcome> runHttpLoad(int port, const std::vector<std::string>& targets, int connections,
                                     double timeoutSeconds, LoadFigures* figures);

}  // namespace trevalon_test
