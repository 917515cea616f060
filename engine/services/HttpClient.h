#pragma once
// HTTP GET on a worker thread (libcurl); every callback runs on the main thread, during a
// Director::step, through Scheduler::performFunctionInMainThread.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "services/HttpRequest.h"
#include "services/HttpResponse.h"
#include "services/NetworkLimits.h"

namespace eng {

class Scheduler;

class HttpClient {
public:
    /// The one client (created on first use).
    static HttpClient* getInstance();
    /// Stops the worker (a running transfer is aborted, queued requests are dropped without
    /// callbacks) and deletes the client; the next getInstance() makes a fresh one.
    static void destroyInstance();

    /// Queues a GET of request.getUrl(); its callback gets the response on the main thread.
    void send(const HttpRequest& request);
    /// Limits for requests sent from now on that carry none of their own (default
    /// NetworkLimits::forHttp(): connect 15 s, below 1 KiB/s for 15 s, 30 s in all, body up to
    /// 1 MiB; unset fields take those values). A body over the cap fails the request (code as
    /// sent, no data) as soon as it passes.
    void setLimits(const NetworkLimits& limits);
    NetworkLimits getLimits() const;

private:
    HttpClient();
    ~HttpClient();
    void run();
    HttpResponse perform(const HttpRequest& request, const NetworkLimits& limits);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<HttpRequest> queue_;
    NetworkLimits limits_;
    bool stopping_ = false;
    Scheduler* scheduler_ = nullptr;  // taken on the main thread; results are posted to it
    std::thread worker_;
};

}  // namespace eng
