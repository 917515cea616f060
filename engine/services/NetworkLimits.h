#pragma once
// Limits and the safety options every libcurl transfer of the engine is made with. Each client
// has its own defaults (forHttp(), forDownloads()); a single request or task may carry its own.
#include <cstdint>
#include <string>

namespace eng {

struct NetworkLimits {
    long connectTimeoutSeconds = 15;     ///< to set up the connection (libcurl's own default is 300 s)
    long lowSpeedBytesPerSecond = 1024;  ///< a transfer slower than this ...
    long lowSpeedSeconds = 15;           ///< ... for this long is abandoned as stalled
    long totalTimeoutSeconds = 0;        ///< whole transfer, seconds; 0 or less = the client's default
    int64_t maxBodyBytes = 0;            ///< largest body accepted, bytes; 0 or less = the client's default

    /// HTTP answers: connect 15 s, stall below 1 KiB/s for 15 s, 30 s in all, body up to 1 MiB.
    static NetworkLimits forHttp();
    /// File downloads: connect 15 s, stall below 1 KiB/s for 15 s, 300 s in all, file up to 64 MiB.
    static NetworkLimits forDownloads();

    /// These limits with every unset (0 or less) field taken from defaults: no transfer goes
    /// without an overall time limit and a size cap.
    NetworkLimits resolvedWith(const NetworkLimits& defaults) const;

    /// The protocols a redirect of a request to url may go to: "https" when url is https (a
    /// secure request is never sent on in the clear), otherwise "http,https".
    static const char* redirectProtocolsFor(const std::string& url);

    /// Applies the limits and the fixed options to a libcurl easy handle (void* = CURL*) that will
    /// fetch url: TLS peer and host verification on, http/https only, at most 5 redirects under
    /// redirectProtocolsFor(url), no signals (worker threads), HTTP error statuses fail the
    /// transfer, an announced length above maxBodyBytes fails before any byte is taken, and
    /// errorBuffer (CURL_ERROR_SIZE bytes, owned by the caller) receives the error text. The body
    /// cap while bytes arrive is the write handler's job (libcurl does not count unannounced bodies).
    void applyTo(void* curl, char* errorBuffer, const std::string& url) const;
    /// Initialises libcurl once per process (thread-safe).
    static void initCurlOnce();
};

}  // namespace eng
