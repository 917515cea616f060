#pragma once
// File downloads on a worker thread (libcurl), one task after another. Every handler runs on the
// main thread (during Director::step). A file is written to a temporary name beside the target,
// checked (status, expected size), synced and only then renamed into place: a failed, cut-off or
// stalled download leaves nothing under the final name.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/NetworkLimits.h"

namespace eng {

class Scheduler;

struct DownloadTask {
    std::string identifier;
    std::string requestURL;
    std::string storagePath;  ///< absolute path of the finished file
};

class Downloader {
public:
    enum ErrorCode {
        kErrorNetwork = 1,    ///< transfer failed; internal code = libcurl's code (22: HTTP error status)
        kErrorHttpStatus = 2, ///< a non-2xx answer that libcurl let through; internal code = the status
        kErrorShortBody = 3,  ///< fewer bytes than the announced length; internal code = bytes received
        kErrorFile = 4,       ///< the file could not be written or moved into place; internal code = errno
        kErrorCancelled = 5,  ///< the downloader was destroyed first (never delivered)
    };

    /// (task, bytes since the last report, bytes so far, bytes expected or -1 when unknown)
    std::function<void(const DownloadTask&, int64_t, int64_t, int64_t)> onTaskProgress;
    /// The file is complete under task.storagePath.
    std::function<void(const DownloadTask&)> onFileTaskSuccess;
    /// (task, ErrorCode, internal code, readable reason)
    std::function<void(const DownloadTask&, int, int, const std::string&)> onTaskError;

    /// Limits default to: connect 15 s, stall below 1 B/s for 20 s, no total limit.
    explicit Downloader(const NetworkLimits& limits = NetworkLimits());
    /// Aborts the running task, drops queued ones; no handler runs after this returns.
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    /// Queues a download of url into storagePath (its folder must exist).
    void createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                const std::string& identifier = "");

private:
    struct Shared;
    void run();
    void perform(const DownloadTask& task);

    NetworkLimits limits_;
    std::shared_ptr<Shared> shared_;  // what queued main-thread handlers may still reach
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<DownloadTask> queue_;
    bool stopping_ = false;
    Scheduler* scheduler_ = nullptr;  // taken on the main thread; handlers are posted to it
    std::thread worker_;
};

}  // namespace eng
