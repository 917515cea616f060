#include "services/NetworkLimits.h"

#include <curl/curl.h>
#include <strings.h>

#include <mutex>

namespace eng {

NetworkLimits NetworkLimits::forHttp() {
    NetworkLimits limits;
    limits.totalTimeoutSeconds = 30;
    limits.maxBodyBytes = 1 << 20;  // web answers are a few hundred bytes
    return limits;
}

NetworkLimits NetworkLimits::forDownloads() {
    NetworkLimits limits;
    // A song of a few MiB takes well under a minute even on a slow phone link; 300 s in all
    // and 1 KiB/s at least keep one stalled task from holding up the queue behind it for good.
    limits.totalTimeoutSeconds = 300;
    limits.maxBodyBytes = int64_t{64} << 20;
    return limits;
}

NetworkLimits NetworkLimits::resolvedWith(const NetworkLimits& defaults) const {
    NetworkLimits out = *this;
    if (out.connectTimeoutSeconds <= 0) out.connectTimeoutSeconds = defaults.connectTimeoutSeconds;
    if (out.lowSpeedBytesPerSecond <= 0 || out.lowSpeedSeconds <= 0) {
        out.lowSpeedBytesPerSecond = defaults.lowSpeedBytesPerSecond;
        out.lowSpeedSeconds = defaults.lowSpeedSeconds;
    }
    if (out.totalTimeoutSeconds <= 0) out.totalTimeoutSeconds = defaults.totalTimeoutSeconds;
    if (out.maxBodyBytes <= 0) out.maxBodyBytes = defaults.maxBodyBytes;
    return out;
}

const char* NetworkLimits::redirectProtocolsFor(const std::string& url) {
    return ::strncasecmp(url.c_str(), "https://", 8) == 0 ? "https" : "http,https";
}

void NetworkLimits::applyTo(void* handle, char* errorBuffer, const std::string& url) const {
    CURL* curl = static_cast<CURL*>(handle);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocolsFor(url));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Without this an error page would arrive as a successful body (and be saved as the file).
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, totalTimeoutSeconds);
    if (maxBodyBytes > 0) curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
}

void NetworkLimits::initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace eng
