/*
 * Signs a song address, downloads the file and reports how it went, with one retry on the server's
 * clock. A download call fixes the signing time, builds the address and hands a task to a fresh
 * downloader. The first error leads to the web-time request, whose answer signs and sends again; a
 * second error ends in failure. Late events are sorted out by two counters, generation_ for
 * download attempts and session_ for web-time answers.
 */
#include "download/HttpDownLoadingHelperClass.h"

#include <rapidjson/document.h>

#include <cctype>
#include <ctime>

#include "core/Log.h"
#include "download/MD5Class.h"
#include "download/SongServerSettingsClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "services/Downloader.h"
#include "services/FileUtils.h"
#include "services/HttpClient.h"
#include "services/HttpRequest.h"
#include "services/HttpResponse.h"
#include "songs/SongAudioCheck.h"
#include "state/GameDataClass.h"

namespace {

HttpDownLoadingHelperClass* g_instance = nullptr;

}  // namespace

HttpDownLoadingHelperClass* HttpDownLoadingHelperClass::getInstance() {
    if (g_instance == nullptr) g_instance = new HttpDownLoadingHelperClass();
    return g_instance;
}

void HttpDownLoadingHelperClass::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

HttpDownLoadingHelperClass::HttpDownLoadingHelperClass()
    : limits_(eng::NetworkLimits::forDownloads()), alive_(std::make_shared<bool>(true)) {}

// Web-time requests hold this flag only weakly, so an answer that comes later finds it gone or
// false.
HttpDownLoadingHelperClass::~HttpDownLoadingHelperClass() { *alive_ = false; }

void HttpDownLoadingHelperClass::setDeviceClock_fuc(Clock clock) { clock_ = std::move(clock); }

// An outcome that arrives while the callbacks are empty still counts as reported, so a callback
// installed afterwards hears nothing of that download.
void HttpDownLoadingHelperClass::cleanDownLoadCallbacks_fuc() {
    progress_ = nullptr;
    success_ = nullptr;
}

void HttpDownLoadingHelperClass::DownloadMusicToSandBox_fuc(const std::string& fileName, const std::string& /*ignored*/,
                                                           bool force) {
    // Leaves before any state changes and without running a callback, so a caller waiting for an
    // outcome must handle a file that is already present.
    if (!force && GameDataClass::getInstance()->isHaveFileData_fuc(fileName, false)) return;
    fileName_ = fileName;
    const int64_t now = clock_ ? clock_() : static_cast<int64_t>(std::time(nullptr));
    signingTime_ = now + kClockShiftSeconds;
    retried_ = false;
    reported_ = false;
    // A web-time answer still under way for an earlier call carries the older number and is
    // dropped.
    ++session_;
    onChangeUrl_fuc();
    onDownloadSend_fuc();
}

// The shift is already in signingTime, so the UTC conversion yields the UTC+8 wall clock: device
// time 0 becomes 28800 and gives "197001010800". An unconvertible time gives "".
std::string HttpDownLoadingHelperClass::formatSigningMinute_fuc(int64_t signingTime) {
    const std::time_t t = static_cast<std::time_t>(signingTime);
    std::tm utc{};
    if (gmtime_r(&t, &utc) == nullptr) return "";
    char text[32];
    return std::strftime(text, sizeof text, "%Y%m%d%H%M", &utc) > 0 ? std::string(text) : std::string();
}

void HttpDownLoadingHelperClass::onChangeUrl_fuc() {
    if (signingTime_ <= 0) return;
    std::string key = CPlatformDelegateClass::getInstance()->getAppPageInfo();
    // The dots must go before hashing: "a.b.c" signs as "abc".
    std::erase(key, '.');
    const std::string minute = formatSigningMinute_fuc(signingTime_);
    const std::string path = "/mp3/" + fileName_;
    // Key, minute and path are joined without separators, and the path keeps its leading slash; a
    // change in order or spelling gives another digest. The address then reads base, minute, "/",
    // digest, path.
    const std::string digest = MD5Class(key + minute + path).hexdigest();
    url_ = SongServerSettingsClass::getInstance()->getSongCdnUrl_fuc() + minute + "/" + digest + path;
}

std::string HttpDownLoadingHelperClass::storagePath() const {
    return eng::FileUtils::getInstance()->getWritablePath() + "mp3/" + fileName_;
}

void HttpDownLoadingHelperClass::onDownloadSend_fuc() {
    // This assignment also destroys the downloader of the attempt before the previous one, so at
    // most two exist at a time.
    retired_ = std::move(downloader_);
    downloader_ = std::make_unique<eng::Downloader>(limits_);
    // Captured by value below, so each handler keeps its own attempt's number while generation_
    // moves on.
    const uint64_t generation = ++generation_;
    downloader_->onTaskProgress = [this, generation](const eng::DownloadTask& task, int64_t, int64_t received,
                                                     int64_t expected) {
        onTaskProgress(task, generation, received, expected);
    };
    downloader_->onFileTaskSuccess = [this, generation](const eng::DownloadTask& task) {
        onTaskSuccess(task, generation);
    };
    downloader_->onTaskError = [this, generation](const eng::DownloadTask& task, int, int, const std::string&) {
        onTaskError(task, generation);
    };
    eng::FileUtils::getInstance()->createDirectory(eng::FileUtils::getInstance()->getWritablePath() + "mp3/");
    eng::DownloadTask task;
    task.requestURL = url_;
    task.storagePath = storagePath();
    // Checked before it takes the final name: a body that is no whole song (a cut-off stream
    // sent without a length, an error page with a good status) never counts as present.
    task.verify = &SongAudioCheck::isPlayableSongFile_fuc;
    downloader_->createDownloadFileTask(task);
}

// The address must end with the file's own path: a plain "contains" would let the task of
// "112.mp3" act for "12.mp3".
bool HttpDownLoadingHelperClass::isTaskFor_fuc(const std::string& requestUrl, const std::string& fileName) {
    const std::string tail = "/mp3/" + fileName;
    // An empty name would match any address ending in "/mp3/", and the length test keeps the
    // subtraction below from wrapping around.
    return !fileName.empty() && requestUrl.size() >= tail.size() &&
           requestUrl.compare(requestUrl.size() - tail.size(), tail.size(), tail) == 0;
}

// Only the current attempt's task for the current file counts.
bool HttpDownLoadingHelperClass::isCurrentTask(const eng::DownloadTask& task, uint64_t generation) const {
    // The name alone is not enough: the retry fetches the same file, so only the number tells a
    // late event of the first attempt from the second.
    return generation == generation_ && isTaskFor_fuc(task.requestURL, fileName_);
}

void HttpDownLoadingHelperClass::onTaskProgress(const eng::DownloadTask& task, uint64_t generation, int64_t received,
                                                int64_t expected) {
    if (!isCurrentTask(task, generation)) return;
    // With no known length the percentage stays 0. Otherwise 1500000 of 6000000 bytes gives 25.
    const float percent = expected > 0 ? static_cast<float>(received) * 100.0f / static_cast<float>(expected) : 0.0f;
    // 100 is said only by the success handler, once the file is known to be in place.
    if (percent < 100.0f) reportProgress(percent);
}

void HttpDownLoadingHelperClass::onTaskSuccess(const eng::DownloadTask& task, uint64_t generation) {
    if (!isCurrentTask(task, generation)) return;
    if (GameDataClass::getInstance()->isHaveFileData_fuc(fileName_, false)) {
        // Progress goes first, because reportOutcome closes reporting and the 100 would then be
        // dropped.
        reportProgress(100.0f);
        reportOutcome(true);
    } else {
        reportOutcome(false);  // stored and gone again: a failure, not silence
    }
}

void HttpDownLoadingHelperClass::onTaskError(const eng::DownloadTask& task, uint64_t generation) {
    if (!isCurrentTask(task, generation)) return;
    if (!retried_) {
        // Set before the request, so an error of the second attempt takes the other branch instead
        // of asking for the time again.
        retried_ = true;
        onHttpRequest_fuc();
    } else {
        reportOutcome(false);
    }
}

void HttpDownLoadingHelperClass::onHttpRequest_fuc() {
    const std::string url = SongServerSettingsClass::getInstance()->getWebTimeUrl_fuc();
    // Without a time service there is nothing new to sign with, so the first error is final.
    if (url.empty()) {
        reportOutcome(false);
        return;
    }
    eng::HttpRequest request;
    request.setUrl(url);
    request.setTag("WebTime");
    std::weak_ptr<bool> alive = alive_;
    const uint64_t session = session_;
    request.setResponseCallback([alive, session](const eng::HttpResponse& response) {
        std::shared_ptr<bool> live = alive.lock();
        // The flag stands for the helper that asked; g_instance may by now be null or a newer
        // helper, so both are checked before session_ is read.
        if (!live || !*live || g_instance == nullptr || g_instance->session_ != session) return;
        g_instance->onHttpComplete_fuc(response);
    });
    eng::HttpClient::getInstance()->send(request);
}

void HttpDownLoadingHelperClass::onHttpComplete_fuc(const eng::HttpResponse& response) {
    int64_t seconds = 0;
    if (!response.isSucceed() || !readWebTime_fuc(response.getResponseData(), &seconds)) {
        ENG_LOGW("HttpDownLoadingHelperClass: no server time (status %ld)", response.getResponseCode());
        reportOutcome(false);
        return;
    }
    signingTime_ = seconds + kClockShiftSeconds;
    // Signing comes before sending, which reads url_. The file name, retried_ and session_ stay as
    // they are, so this is still the same download call.
    onChangeUrl_fuc();
    onDownloadSend_fuc();
}

bool HttpDownLoadingHelperClass::readWebTime_fuc(const std::string& body, int64_t* seconds) {
    rapidjson::Document doc;
    // Iterative parsing keeps a deeply nested body from using up the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    auto data = doc.FindMember("data");
    if (data == doc.MemberEnd() || !data->value.IsObject()) return false;
    auto t = data->value.FindMember("t");
    if (t == data->value.MemberEnd()) return false;
    std::string digits;
    if (t->value.IsString()) {
        digits.assign(t->value.GetString(), t->value.GetStringLength());
    } else if (t->value.IsUint64()) {
        digits = std::to_string(t->value.GetUint64());
    } else {
        return false;  // negative, fractional, or not a number
    }
    // Both "1700000000123" and the number 1700000000123 give 1700000000. Ten digits always fit the
    // 64-bit result.
    if (digits.size() < 10) return false;
    // Digits past the tenth are checked too, so "1700000000x" is refused although its first ten
    // would do.
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    *seconds = std::stoll(digits.substr(0, 10));
    return true;
}

bool HttpDownLoadingHelperClass::isPlayableSongFile_fuc(const std::string& path) {
    return SongAudioCheck::isPlayableSongFile_fuc(path);
}

void HttpDownLoadingHelperClass::reportProgress(float percent) {
    if (reported_) return;
    ProgressCallback callback = progress_;  // the callback may replace or clear it
    if (callback) callback(percent);
}

void HttpDownLoadingHelperClass::reportOutcome(bool ok) {
    if (reported_) return;
    // Set before the callback runs: a callback that starts another download clears the flag, and
    // setting it afterwards would silence that new download.
    reported_ = true;
    // A copy is called, so the callback can clear or replace success_ while it is running.
    SuccessCallback callback = success_;
    if (callback) callback(ok);
}
