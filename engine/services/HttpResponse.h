#pragma once
// The outcome of an HttpRequest, handed to its callback on the main thread.
#include <string>

#include "services/HttpRequest.h"

namespace eng {

class HttpResponse {
public:
    /// The request this answers (its url, tag and headers).
    const HttpRequest& getHttpRequest() const { return request_; }
    const std::string& getTag() const { return request_.getTag(); }
    /// True only for a completed transfer with a 2xx status.
    bool isSucceed() const { return succeed_; }
    /// HTTP status; 0 when no answer came (connection refused, timed out, ...).
    long getResponseCode() const { return code_; }
    /// The body as received (empty on failure).
    const std::string& getResponseData() const { return body_; }
    /// Why it failed ("" on success).
    const std::string& getErrorBuffer() const { return error_; }

    /// Filled in by HttpClient (and by test doubles that answer in its place).
    void setHttpRequest(const HttpRequest& r) { request_ = r; }
    void setSucceed(bool v) { succeed_ = v; }
    void setResponseCode(long c) { code_ = c; }
    void setResponseData(std::string body) { body_ = std::move(body); }
    void setErrorBuffer(std::string e) { error_ = std::move(e); }

private:
    HttpRequest request_;
    bool succeed_ = false;
    long code_ = 0;
    std::string body_, error_;
};

}  // namespace eng
