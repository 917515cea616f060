#pragma once
// File downloads on a worker thread (libcurl), one task after another. Every handler runs on the
// main thread (during Director::step). A file is written to a temporary name beside the target
// (<target>.part-<pid>-<n>), checked (a 2xx status other than 204, a non-empty body within the
// size cap, the announced length, the task's own verify function), synced and only then renamed
// into place: a failed, cut-off, oversized, stalled or rejected download leaves nothing under the
// final name. Temporary files that a killed process left in a folder are removed the first time
// this downloader works in that folder.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "services/NetworkLimits.h"

namespace eng {

class Scheduler;

struct DownloadTask {
    std::string identifier;
    std::string requestURL;
    std::string storagePath;  ///< absolute path of the finished file
    /// Optional check of the complete body, given the path of the temporary file (synced and
    /// closed) before it is moved into place; false fails the task with kErrorRejected and the
    /// file is removed. Runs on the downloader's worker thread: it may read the file, and must
    /// touch no game state or node.
    std::function<bool(const std::string& temporaryPath)> verify;
    /// Limits of this task alone; unset = the downloader's own (unset fields: forDownloads()).
    std::optional<NetworkLimits> limits;
};

class Downloader {
public:
    enum ErrorCode {
        kErrorNetwork = 1,    ///< transfer failed; internal code = libcurl's code (22: HTTP error status, 28: below the speed floor or past the overall time)
        kErrorHttpStatus = 2, ///< a non-2xx answer that libcurl let through; internal code = the status
        kErrorShortBody = 3,  ///< fewer bytes than the announced length; internal code = bytes received
        kErrorFile = 4,       ///< the file could not be written or moved into place; internal code = errno
        kErrorCancelled = 5,  ///< the downloader was destroyed first (never delivered)
        kErrorTooLarge = 6,   ///< the body (announced or received) passed the size cap; internal code = the cap in KiB
        kErrorEmptyBody = 7,  ///< a 204 or a body of no bytes; internal code = the status
        kErrorRejected = 8,   ///< the task's verify function refused the body; internal code = bytes received
    };

    /// (task, bytes since the last report, bytes so far, bytes expected or -1 when unknown)
    std::function<void(const DownloadTask&, int64_t, int64_t, int64_t)> onTaskProgress;
    /// The file is complete under task.storagePath.
    std::function<void(const DownloadTask&)> onFileTaskSuccess;
    /// (task, ErrorCode, internal code, readable reason)
    std::function<void(const DownloadTask&, int, int, const std::string&)> onTaskError;

    /// Limits of every task without its own (default NetworkLimits::forDownloads(): connect 15 s,
    /// below 1 KiB/s for 15 s, 300 s in all, 64 MiB); unset fields take those values.
    explicit Downloader(const NetworkLimits& limits = NetworkLimits::forDownloads());
    /// Aborts the running task, drops queued ones; no handler runs after this returns.
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    /// Queues a download of url into storagePath (its folder must exist).
    void createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                const std::string& identifier = "");
    /// Queues a download described in full (verify function, own limits).
    void createDownloadFileTask(const DownloadTask& task);

    /// Removes from folder (ending in '/' or not) every "<name>.part-<pid>-<n>" whose process
    /// <pid> no longer exists; answers how many were removed. Files of live processes stay.
    static int removeStaleTemporaryFiles(const std::string& folder);
    /// Removes from folder every "<name>.part-<pid>-<n>", whatever process the pid names now
    /// (pids are reused); answers how many were removed. Only for the owner of a folder that no
    /// other process writes to (a game holding its data folder's lock), before it downloads.
    static int removeAllTemporaryFiles(const std::string& folder);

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
    std::set<std::string> cleanedFolders_;  // worker thread only
    Scheduler* scheduler_ = nullptr;  // taken on the main thread; handlers are posted to it
    std::thread worker_;
};

}  // namespace eng
