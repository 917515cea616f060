#pragma once
// One HTTP GET request: address, tag, extra headers and the handler of its response.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/NetworkLimits.h"

namespace eng {

class HttpResponse;

class HttpRequest {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    /// Absolute http:// or https:// address.
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    /// Free text that comes back in the response (to tell requests apart).
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    /// Extra request headers, each "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    /// Runs on the main thread when the request has finished, failed or timed out.
    void setResponseCallback(Callback cb) { callback_ = std::move(cb); }
    const Callback& getResponseCallback() const { return callback_; }
    /// Limits of this request alone (body cap, times); unset = the client's own.
    void setLimits(const NetworkLimits& limits) { limits_ = limits; }
    const std::optional<NetworkLimits>& getLimits() const { return limits_; }

private:
    std::string url_, tag_;
    std::vector<std::string> headers_;
    Callback callback_;
    std::optional<NetworkLimits> limits_;
};

}  // namespace eng
