/*
 * Runs queued GET requests one at a time on a worker thread. send copies a request into queue_
 * under mutex_; run takes it out, settles its limits and calls perform, which blocks in libcurl
 * and fills the response. run then posts that response to the scheduler, where the callback is
 * invoked. On shutdown stopping_ ends the wait for work and g_abort ends a transfer in progress.
 * Each queued request is paired with one ExternalWork::begin and one ExternalWork::end, whether it
 * is answered, dropped or aborted.
 */
#include "services/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdint>

#include "core/Director.h"
#include "core/Log.h"
#include "core/ExternalWork.h"
#include "core/Scheduler.h"

namespace eng {
namespace {

HttpClient* g_client = nullptr;
std::atomic<bool> g_abort{false};

struct Body {
    std::string data;
    int64_t cap = 0;  // 0 = no cap
    bool tooLarge = false;
};

// An endless or oversized answer stops here, before it can take the memory of the game.
size_t appendBody(char* data, size_t size, size_t count, void* out) {
    Body* body = static_cast<Body*>(out);
    size_t n = size * count;
    // Tested before the append, so data never grows past cap: with a cap of 1048576 and 1048000
    // bytes held, a chunk of 576 is kept and one of 577 is refused. Returning 0 for a non-empty
    // chunk makes libcurl end the transfer with a write error; tooLarge lets perform report the
    // real cause.
    if (body->cap > 0 && static_cast<int64_t>(body->data.size() + n) > body->cap) {
        body->tooLarge = true;
        return 0;
    }
    body->data.append(data, n);
    return n;
}

// A non-zero result makes libcurl abort the transfer. It is also called while no data arrives, so
// a stalled transfer notices g_abort too.
int abortCheck(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return g_abort.load() ? 1 : 0; }

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!g_client) g_client = new HttpClient();
    return g_client;
}

void HttpClient::destroyInstance() {
    delete g_client;
    g_client = nullptr;
}

HttpClient::HttpClient() {
    NetworkLimits::initCurlOnce();
    limits_ = NetworkLimits::forHttp();
    scheduler_ = Director::getInstance()->getScheduler();
    // An earlier client's destructor leaves the flag true; without this reset the new client's
    // first transfer would be aborted.
    g_abort = false;
    // Started last, because run reads limits_ and scheduler_.
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // run will not reach these requests, so their work is ended here; a request already taken
        // out is ended by run itself.
        for (size_t i = 0; i < queue_.size(); ++i) ExternalWork::end();
        queue_.clear();
    }
    // Must precede the join, which would otherwise wait until the running transfer finished or
    // timed out.
    g_abort = true;
    wake_.notify_all();
    worker_.join();
}

void HttpClient::send(const HttpRequest& request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Counted before the worker can see the request, so the matching end cannot come first.
        ExternalWork::begin();
        queue_.push_back(request);
    }
    wake_.notify_one();
}

void HttpClient::setLimits(const NetworkLimits& limits) {
    std::lock_guard<std::mutex> lock(mutex_);
    limits_ = limits;
}

NetworkLimits HttpClient::getLimits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return limits_;
}

void HttpClient::run() {
    for (;;) {
        HttpRequest request;
        NetworkLimits limits;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            request = std::move(queue_.front());
            queue_.pop_front();
            // A request's own limits replace limits_ as a whole, and their unset fields come from
            // forHttp(), not from setLimits: a request that sets only maxBodyBytes gets 30 s in
            // all even if the client was given 60.
            limits = (request.getLimits() ? *request.getLimits() : limits_).resolvedWith(NetworkLimits::forHttp());
        }
        HttpResponse response = perform(request, limits);
        if (g_abort) {
            ExternalWork::end();
            return;
        }
        // The handler captures the response by value and not this, so it does not depend on the
        // client still existing.
        ExternalWork::post(scheduler_, [response] {
            if (const auto& cb = response.getHttpRequest().getResponseCallback()) cb(response);
        });
        ExternalWork::end();
    }
}

HttpResponse HttpClient::perform(const HttpRequest& request, const NetworkLimits& limits) {
    HttpResponse response;
    response.setHttpRequest(request);
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.setErrorBuffer("cannot create a transfer");
        return response;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Body body;
    body.cap = limits.maxBodyBytes;
    limits.applyTo(curl, errorBuffer, request.getUrl());
    curl_easy_setopt(curl, CURLOPT_URL, request.getUrl().c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // libcurl calls the progress function only when NOPROGRESS is 0; without this line abortCheck
    // would never run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &abortCheck);
    curl_slist* headers = nullptr;
    for (const auto& h : request.getHeaders()) headers = curl_slist_append(headers, h.c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode rc = curl_easy_perform(curl);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    response.setResponseCode(code);
    // Both tests are needed: an unfollowed 304 ends with CURLE_OK, yet it is a failure here and is
    // reported as "HTTP status 304".
    if (rc == CURLE_OK && code >= 200 && code < 300) {
        response.setSucceed(true);
        response.setResponseData(std::move(body.data));
    } else {
        // The cap comes first, since a body refused by appendBody would otherwise read as a plain
        // write error; CURLE_FILESIZE_EXCEEDED covers an announced length over the cap.
        std::string why = body.tooLarge || rc == CURLE_FILESIZE_EXCEEDED
                              ? "the answer is larger than the limit of " + std::to_string(limits.maxBodyBytes) + " bytes"
                          : errorBuffer[0] ? errorBuffer : rc != CURLE_OK ? curl_easy_strerror(rc) : "HTTP status " + std::to_string(code);
        response.setErrorBuffer(why);
        ENG_LOGW("HttpClient: %s failed: %s", request.getTag().c_str(), why.c_str());
    }
    // libcurl does not copy the header list, so it may be freed only after the transfer has ended.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace eng
