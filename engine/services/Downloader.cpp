/*
 * Downloads files one after another on a worker thread and reports to handlers on the main thread.
 * Tasks enter a queue guarded by mutex_; run() takes them out in order and perform() streams the
 * body into a temporary file, checks it and renames it over the destination. Results travel back
 * as posted closures that hold Shared, which tells them whether the Downloader still exists.
 * ExternalWork is told of the begin and end of every task, including those dropped unstarted by
 * the destructor.
 */
#include "services/Downloader.h"

#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/Director.h"
#include "core/ExternalWork.h"
#include "core/Log.h"
#include "core/Scheduler.h"

namespace eng {

// Handlers posted to the main thread hold this, not the Downloader: once the Downloader is
// gone (alive = false) they do nothing.
struct Downloader::Shared {
    // Guards alive and owner. abort is atomic instead, because the transfer's callbacks read it on
    // the worker thread without taking a lock.
    std::mutex mutex;
    bool alive = true;
    std::atomic<bool> abort{false};
    Downloader* owner = nullptr;
};

namespace {

// State of one transfer, shared by perform() and the two libcurl callbacks. written counts bytes
// stored, reported those already announced through progress; expected stays -1 until the server's
// length is known.
struct Transfer {
    int fd = -1;
    int64_t cap = 0;  // 0 = no cap
    bool tooLarge = false;
    int64_t written = 0;
    int64_t reported = 0;
    int64_t expected = -1;
    bool writeFailed = false;
    int writeErrno = 0;
    std::chrono::steady_clock::time_point lastReport{};
    std::function<void(int64_t, int64_t, int64_t)> progress;
    std::atomic<bool>* abort = nullptr;
};

// libcurl's write callback: any return other than the number of bytes offered ends the transfer.
// The tooLarge and writeFailed flags tell perform() which reason it was, since libcurl reports
// both as the same write error.
size_t writeToFile(char* data, size_t size, size_t count, void* p) {
    Transfer* t = static_cast<Transfer*>(p);
    size_t total = size * count, done = 0;
    // libcurl only checks a length the server announces; an unannounced or endless body is
    // counted here.
    if (t->cap > 0 && t->written + static_cast<int64_t>(total) > t->cap) {
        t->tooLarge = true;
        return 0;
    }
    // write() may store only part of the block; the loop goes on from done, and a call interrupted
    // by a signal is repeated.
    while (done < total) {
        ssize_t n = ::write(t->fd, data + done, total - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            t->writeFailed = true;
            t->writeErrno = errno;
            return 0;  // makes libcurl stop with a write error
        }
        done += static_cast<size_t>(n);
    }
    t->written += static_cast<int64_t>(total);
    return total;
}

// Progress goes to the main thread at most every 50 ms, so a fast transfer does not flood it.
int onProgress(void* p, curl_off_t dlTotal, curl_off_t, curl_off_t, curl_off_t) {
    Transfer* t = static_cast<Transfer*>(p);
    // A nonzero answer makes libcurl give up, which is how the destructor cuts short a running
    // download.
    if (t->abort->load()) return 1;
    if (dlTotal > 0) t->expected = dlTotal;
    auto now = std::chrono::steady_clock::now();
    if (t->written > t->reported && now - t->lastReport >= std::chrono::milliseconds(50)) {
        // Sends the growth since the last report: with 4096 reported and 10240 written, delta is
        // 6144. perform() sends whatever remains at the end.
        t->progress(t->written - t->reported, t->written, t->expected);
        t->reported = t->written;
        t->lastReport = now;
    }
    return 0;
}

// "<anything>.part-<pid>-<n>": the pid, or -1 when name is no temporary file of ours.
long partOwner(const std::string& name) {
    size_t at = name.rfind(".part-");
    if (at == std::string::npos || at == 0) return -1;
    const char* p = name.c_str() + at + 6;
    char* end = nullptr;
    long pid = std::strtol(p, &end, 10);
    if (end == p || *end != '-' || pid <= 0) return -1;
    const char* n = end + 1;
    std::strtoul(n, &end, 10);
    if (end == n || *end != '\0') return -1;
    return pid;
}

}  // namespace

namespace {

// Removes the temporary files of folder whose owner pid `stale` accepts.
template <typename Stale>
int removeTemporaryFilesOf(const std::string& folder, Stale stale, const char* why) {
    std::string dir = folder.empty() ? "./" : folder.back() == '/' ? folder : folder + "/";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        long pid = partOwner(name);
        // The pid test comes first because kill() takes 0 and negative numbers as process groups,
        // not as one process.
        if (pid <= 0 || !stale(pid)) continue;
        if (::unlink((dir + name).c_str()) == 0) {
            ++removed;
            ENG_LOGI("Downloader: removed %s, %s", (dir + name).c_str(), why);
        }
    }
    ::closedir(d);
    return removed;
}

}  // namespace

// Signal 0 sends nothing and only asks whether the process exists. Files of this process are kept,
// as another download may still be writing them.
int Downloader::removeStaleTemporaryFiles(const std::string& folder) {
    return removeTemporaryFilesOf(
        folder,
        [](long pid) {
            // EPERM means the process exists (someone else's): keep its file.
            return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        },
        "left by a process that ended mid-download");
}

// Accepts every owner, this process and running ones included, so it belongs where no download
// into the folder is under way: a file unlinked mid-transfer can no longer be renamed into place.
int Downloader::removeAllTemporaryFiles(const std::string& folder) {
    return removeTemporaryFilesOf(folder, [](long) { return true; }, "left by a download that did not finish");
}

Downloader::Downloader(const NetworkLimits& limits) : limits_(limits), shared_(std::make_shared<Shared>()) {
    NetworkLimits::initCurlOnce();
    shared_->owner = this;
    scheduler_ = Director::getInstance()->getScheduler();
    // Started last, because run() uses shared_ and scheduler_ without a lock.
    worker_ = std::thread([this] { run(); });
}

Downloader::~Downloader() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        // From here on, handlers already posted find alive false and return without touching this
        // object.
        shared_->alive = false;
        shared_->owner = nullptr;
    }
    // Set before the join, which would otherwise wait for the current transfer to run its full
    // length.
    shared_->abort = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Balances the begin() of each task that never started; the one in progress gets its end()
        // from run().
        for (size_t i = 0; i < queue_.size(); ++i) ExternalWork::end();
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void Downloader::createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                        const std::string& identifier) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        DownloadTask task;
        task.identifier = identifier;
        task.requestURL = url;
        task.storagePath = storagePath;
        // Called under the lock, before the worker can take the task, so that begin() precedes the
        // matching end().
        ExternalWork::begin();
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void Downloader::createDownloadFileTask(const DownloadTask& task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ExternalWork::begin();
        queue_.push_back(task);
    }
    wake_.notify_one();
}

void Downloader::run() {
    for (;;) {
        DownloadTask task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            // Moved out so that the lock is free during the transfer and new tasks can be queued
            // meanwhile.
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        perform(task);
        ExternalWork::end();  // every handler of the task is posted
    }
}

// Runs on the worker thread. The destination is touched only by the final rename, so after a
// failure before it an older file there is unchanged. Each failure removes the temporary file and
// posts one onTaskError; an abort posts nothing.
void Downloader::perform(const DownloadTask& task) {
    std::shared_ptr<Shared> shared = shared_;
    // Runs fn(owner) on the main thread if the Downloader still exists then.
    Scheduler* scheduler = scheduler_;
    // Handlers get copies of what they need, since they may run after perform() has returned.
    auto deliver = [shared, scheduler](std::function<void(Downloader&)> fn) {
        ExternalWork::post(scheduler, [shared, fn] {
            std::unique_lock<std::mutex> lock(shared->mutex);
            if (!shared->alive || !shared->owner) return;
            Downloader* owner = shared->owner;
            lock.unlock();  // a handler may destroy the downloader
            fn(*owner);
        });
    };
    auto fail = [&](int code, int internal, const std::string& why) {
        ENG_LOGW("Downloader: %s failed: %s", task.storagePath.c_str(), why.c_str());
        deliver([task, code, internal, why](Downloader& d) {
            if (d.onTaskError) d.onTaskError(task, code, internal, why);
        });
    };

    // A task's own limits replace those of the Downloader as a whole; the two are not merged.
    const NetworkLimits limits = (task.limits ? *task.limits : limits_).resolvedWith(NetworkLimits::forDownloads());
    // "a/b.zip" gives "a/". Without a slash, npos + 1 wraps to 0 and the folder is empty, which
    // the cleanup reads as the current directory.
    std::string folder = task.storagePath.substr(0, task.storagePath.find_last_of('/') + 1);
    // insert() answers true only for a new folder, so each is swept once per Downloader.
    if (cleanedFolders_.insert(folder).second) removeStaleTemporaryFiles(folder);

    static std::atomic<unsigned> counter{0};
    // The counter is shared by all Downloaders of the process, so two downloads to one path get
    // different temporary files. Staying in the same folder lets rename() work within one file
    // system.
    std::string tmp = task.storagePath + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    Transfer t;
    t.abort = &shared->abort;
    t.cap = limits.maxBodyBytes;
    t.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (t.fd < 0) {
        int e = errno;
        fail(kErrorFile, e, std::string("cannot create the file: ") + std::strerror(e));
        return;
    }
    t.progress = [task, deliver](int64_t delta, int64_t total, int64_t expected) {
        deliver([task, delta, total, expected](Downloader& d) {
            if (d.onTaskProgress) d.onTaskProgress(task, delta, total, expected);
        });
    };

    CURL* curl = curl_easy_init();
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    // Stays in force when no handle could be made, so that case ends in the network error below.
    CURLcode rc = CURLE_FAILED_INIT;
    long status = 0;
    curl_off_t length = -1;
    if (curl) {
        limits.applyTo(curl, errorBuffer, task.requestURL);
        curl_easy_setopt(curl, CURLOPT_URL, task.requestURL.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        curl_easy_cleanup(curl);
    }

    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool synced = ::fsync(t.fd) == 0;
    int syncErrno = errno;
    bool closed = ::close(t.fd) == 0;
    auto discard = [&] { ::unlink(tmp.c_str()); };
    if (shared->abort) return discard();
    // Own write errors and the cap are looked at before rc, which would show them as a plain
    // network failure.
    if (t.writeFailed) {
        discard();
        return fail(kErrorFile, t.writeErrno, std::string("cannot write the file: ") + std::strerror(t.writeErrno));
    }
    const int capKiB = static_cast<int>(limits.maxBodyBytes / 1024);
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        discard();
        return fail(kErrorTooLarge, capKiB,
                    "the file is larger than the limit of " + std::to_string(limits.maxBodyBytes) + " bytes");
    }
    if (rc != CURLE_OK) {
        discard();
        std::string why = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
        return fail(kErrorNetwork, static_cast<int>(rc), why);
    }
    if (status < 200 || status >= 300) {
        discard();
        return fail(kErrorHttpStatus, static_cast<int>(status), "HTTP status " + std::to_string(status));
    }
    if (status == 204 || t.written == 0) {
        discard();
        return fail(kErrorEmptyBody, static_cast<int>(status), "HTTP status " + std::to_string(status) + " with no body");
    }
    // length is -1 when the server announced none, and the comparison is then skipped.
    if (length >= 0 && t.written != length) {
        discard();
        return fail(kErrorShortBody, static_cast<int>(t.written),
                    "received " + std::to_string(t.written) + " of " + std::to_string(length) + " bytes");
    }
    if (!synced || !closed) {
        discard();
        return fail(kErrorFile, syncErrno, std::string("cannot store the file: ") + std::strerror(syncErrno));
    }
    // The check runs on the worker thread and gets the temporary path, so a refused file never
    // appears under its final name.
    if (task.verify && !task.verify(tmp)) {
        discard();
        return fail(kErrorRejected, static_cast<int>(t.written > INT32_MAX ? INT32_MAX : t.written),
                    "the received file was refused by its check");
    }
    // rename() replaces an existing file in one step: readers find either the old content or the
    // complete new one.
    if (::rename(tmp.c_str(), task.storagePath.c_str()) != 0) {
        int e = errno;
        discard();
        return fail(kErrorFile, e, std::string("cannot move the file into place: ") + std::strerror(e));
    }
    // Make the rename itself durable.
    std::string dir = task.storagePath.substr(0, task.storagePath.find_last_of('/') + 1);
    if (int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // The rest not yet reported: 10240 written and 8192 reported leave 2048. Without an announced
    // length, the size received serves as the expected one.
    int64_t total = t.written, delta = t.written - t.reported, expected = length >= 0 ? length : t.written;
    // Two deliveries, each checking that the downloader still exists: the last progress handler
    // may destroy it, and then the success handler must not run.
    if (delta > 0)
        deliver([task, delta, total, expected](Downloader& d) {
            if (d.onTaskProgress) d.onTaskProgress(task, delta, total, expected);
        });
    deliver([task](Downloader& d) {
        if (d.onFileTaskSuccess) d.onFileTaskSuccess(task);
    });
}

}  // namespace eng
