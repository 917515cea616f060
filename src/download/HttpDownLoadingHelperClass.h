#pragma once
// Fetches one song's audio into the writable directory ("mp3/" + file name) from the song
// content server. The address is signed with the app's package identifier and a UTC+8 minute;
// when the first attempt fails, the server's clock is asked for once and the download is tried
// once more with it. Progress and the one outcome go to the installed callbacks. Everything,
// callbacks included, runs on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "services/NetworkLimits.h"
#include "songs/SongAudioCheck.h"

namespace eng {
class Downloader;
class HttpResponse;
struct DownloadTask;
}  // namespace eng

class HttpDownLoadingHelperClass {
  public:
    /// Percent 0..100 of the file received.
    using ProgressCallback = std::function<void(float)>;
    /// true: the file is stored and playable; false: the download failed for good.
    using SuccessCallback = std::function<void(bool)>;
    /// The device clock in seconds since 1970 (UTC).
    using Clock = std::function<int64_t()>;

    /// Added to every clock reading before signing: the server signs in UTC+8.
    static constexpr int64_t kClockShiftSeconds = 28800;
    /// Largest song file read by the check (bytes), the downloads' own cap.
    static constexpr int64_t kMaxSongBytes = SongAudioCheck::kMaxSongBytes;

    /// The one helper, made on first use; lives until destroyInstance() or the process ends.
    static HttpDownLoadingHelperClass* getInstance();
    /// Abandons any download (no callback runs afterwards) and deletes the helper (tests).
    static void destroyInstance();

    /// Unless force, does nothing when "mp3/" + fileName is already present. Otherwise takes the
    /// device clock + 28800 s as signing time, clears the retry, signs the address and starts the
    /// download. The second argument is not used.
    void DownloadMusicToSandBox_fuc(const std::string& fileName, const std::string& ignored, bool force);
    void setDownLoadProgressCallback_fuc(ProgressCallback callback) { progress_ = std::move(callback); }
    void setDownLoadSuccessCallback_fuc(SuccessCallback callback) { success_ = std::move(callback); }
    /// Empties both callbacks; the download itself goes on.
    void cleanDownLoadCallbacks_fuc();

    /// Signs the address from the signing time and the file name; keeps the previous address
    /// when the signing time is 0 or less.
    void onChangeUrl_fuc();
    /// Starts a file download from the current address to writable directory + "mp3/" + file name
    /// (the folder is made when missing).
    void onDownloadSend_fuc();
    /// Asks the web-time service (tag "WebTime") for the server's clock.
    void onHttpRequest_fuc();
    /// The web-time answer: a good one becomes the signing time (+28800 s) and the download is
    /// started again; a failed or malformed one reports failure.
    void onHttpComplete_fuc(const eng::HttpResponse& response);

    /// The seconds since 1970 in a web-time answer: member "t" of object "data", a string or a
    /// number of at least 10 digits (milliseconds have 13), of which the first 10 are taken.
    /// False for anything else (no "data", no "t", fewer digits, other characters).
    static bool readWebTime_fuc(const std::string& body, int64_t* seconds);
    /// Whether a task's address is the one of fileName: it ends with "/mp3/" + fileName.
    static bool isTaskFor_fuc(const std::string& requestUrl, const std::string& fileName);
    /// The signing time as the UTC calendar minute "%Y%m%d%H%M" (12 digits).
    static std::string formatSigningMinute_fuc(int64_t signingTime);
    /// SongAudioCheck::isPlayableSongFile_fuc, the check every download passes before it is
    /// moved into place (and the one the game's presence check asks).
    static bool isPlayableSongFile_fuc(const std::string& path);

    /// The current download address ("" before the first download).
    const std::string& getUrl_fuc() const { return url_; }
    /// The signing time in seconds since 1970, already shifted by +28800 s (0 before the first).
    int64_t getSigningTime_fuc() const { return signingTime_; }
    /// Whether the one retry with the server clock has been used for this download.
    bool getRetried_fuc() const { return retried_; }
    /// The file being fetched ("%d.mp3").
    const std::string& getFileName_fuc() const { return fileName_; }

    /// Replaces the device clock (tests); an empty one restores the system clock.
    void setDeviceClock_fuc(Clock clock);
    /// Limits of song downloads from now on (default NetworkLimits::forDownloads()).
    void setNetworkLimits_fuc(const eng::NetworkLimits& limits) { limits_ = limits; }

  private:
    HttpDownLoadingHelperClass();
    ~HttpDownLoadingHelperClass();

    bool isCurrentTask(const eng::DownloadTask& task, uint64_t generation) const;
    void onTaskProgress(const eng::DownloadTask& task, uint64_t generation, int64_t received, int64_t expected);
    void onTaskSuccess(const eng::DownloadTask& task, uint64_t generation);
    void onTaskError(const eng::DownloadTask& task, uint64_t generation);
    void reportProgress(float percent);
    void reportOutcome(bool ok);
    std::string storagePath() const;

    int64_t signingTime_ = 0;
    std::string url_;
    std::string fileName_;
    bool retried_ = false;
    bool reported_ = false;
    ProgressCallback progress_;
    SuccessCallback success_;
    Clock clock_;
    eng::NetworkLimits limits_;
    // A new downloader per attempt; the one before is kept until the next attempt, because its
    // own handler may be what starts the next one. Handlers of an old attempt are ignored.
    std::unique_ptr<eng::Downloader> downloader_, retired_;
    uint64_t generation_ = 0;  // of the attempt whose handlers count
    uint64_t session_ = 0;     // of the DownloadMusicToSandBox_fuc call a web-time answer belongs to
    std::shared_ptr<bool> alive_;  // web-time answers arriving after destroyInstance() see false
};
