#pragma once
// Time limits and the safety options every libcurl transfer of the engine is made with.
#include <string>

namespace eng {

struct NetworkLimits {
    long connectTimeoutSeconds = 15;  ///< to set up the connection (libcurl's own default is 300 s)
    long lowSpeedBytesPerSecond = 1;  ///< a transfer slower than this ...
    long lowSpeedSeconds = 20;        ///< ... for this long is abandoned as stalled
    long totalTimeoutSeconds = 0;     ///< whole transfer; 0 = no limit (downloads of any size)

    /// Applies the limits and the fixed options to a libcurl easy handle (void* = CURL*): TLS peer
    /// and host verification on, http/https only (redirects too, at most 5), no signals (worker
    /// threads), HTTP error statuses fail the transfer, and errorBuffer (CURL_ERROR_SIZE bytes,
    /// owned by the caller) receives the error text.
    void applyTo(void* curl, char* errorBuffer) const;
    /// Initialises libcurl once per process (thread-safe).
    static void initCurlOnce();
};

}  // namespace eng
