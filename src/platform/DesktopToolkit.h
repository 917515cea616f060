#pragma once
// The device's Java toolkit written in C++ for desktop and headless runs. It answers the same
// (class path, method, signature) table as the phone's Java layer:
// - rewarded videos and interstitials are simulated: one counts as loaded 1 s after it is
//   requested (and after start-up or reset()); showing one puts a DesktopAdOverlay on the
//   running scene and reports the end back through the exported native callbacks;
// - analytics events are appended as JSON lines to "analytics.log" in the writable directory
//   (rotated at kAnalyticsLogMaxBytes, one old log kept);
// - remote-configuration values come from "remote_config.json" in the writable directory
//   (an object of key -> value); a key it does not hold answers as "missing", so callers get
//   their own defaults;
// - vibration, the rating page, store and web pages are logged.
// Its clock is the Director's unscaled frame time (a step hook); main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/JavaCallInterface.h"
#include "platform/JavaMethodKey.h"
#include "platform/JavaSignature.h"

/// What the next rewarded video does.
enum class VideoOutcome {
    Viewed,       ///< watched to the end: reported viewed
    Canceled,     ///< the player closes it early: reported canceled
    Unavailable,  ///< nothing loaded: no video now, and the next request loads none
    Late,         ///< nothing loaded now; the next request loads only lateSeconds later
};

class DesktopToolkit : public platform::JavaCallInterface {
  public:
    /// Advert lengths (seconds) and the load delay.
    /// analytics.log is moved to analytics.log.1 (replacing the older one) once it reaches this
    /// size, and the next event starts a new log: at most twice this size is kept.
    static constexpr long kAnalyticsLogMaxBytes = 1024 * 1024;
    static constexpr float kLoadSeconds = 1.0f;
    static constexpr float kVideoSeconds = 3.0f;
    static constexpr float kInterstitialSeconds = 2.0f;
    /// When a Canceled video is closed by the simulated player (seconds after it starts).
    static constexpr float kCancelAfterSeconds = 1.0f;

    /// The one toolkit (created on first use, never freed). Creating it also lets the
    /// headless driver script video outcomes by word.
    static DesktopToolkit* getInstance();
    /// The outcome named by a script word: "viewed", "canceled", "unavailable" or "late";
    /// nullopt for any other word.
    static std::optional<VideoOutcome> videoOutcomeFromWord(const std::string& word);

    /// Scripts the next rewarded video (both the rewarded-advert library and the function
    /// library's video). Viewed/Canceled apply to the next one shown; Unavailable and Late drop a
    /// loaded video at once and apply to the next request. Used once, then back to Viewed.
    void setNextVideoOutcome(VideoOutcome outcome, float lateSeconds = 0.0f);
    /// Back to the start-up state: nothing loaded or pending, outcome Viewed; a video and an
    /// interstitial start loading (ready kLoadSeconds later).
    void reset();

    /// True while a rewarded video is loaded (any kind).
    bool isVideoLoaded() const { return videoLoaded_; }
    bool isInterstitialLoaded() const { return interstitialLoaded_; }
    /// True while an advert is being shown.
    bool isShowingAd() const { return showing_; }

    bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                    const platform::JavaArgs& args, platform::JavaValue* result) override;
    bool hasStaticMethod(const std::string& classPath, const std::string& method,
                         const std::string& signature) override;

  private:
    DesktopToolkit();
    // A handler answers a value of the signature's result type, or nothing to act as missing.
    using Handler = std::function<std::optional<platform::JavaValue>(const platform::JavaArgs&)>;
    void add(const char* classPath, const char* method, const char* signature, Handler handler);
    void registerFunctionLibrary();
    void registerServices();

    void after(float seconds, std::function<void()> fn);
    void tick(float dt);

    void requestVideo();
    // Shows a video; `done(watched)` reports its end.
    void showVideo(std::function<void(bool watched)> done);
    void requestInterstitial();
    void showInterstitial();
    // Shows an overlay on the running scene (or just waits when there is none).
    void showOverlay(const std::string& caption, float seconds, float closeAfter,
                     std::function<void(bool)> done);

    void appendAnalytics(const std::string& event,
                         const std::vector<std::pair<std::string, platform::JavaValue>>& extra);
    // The value of `key` in remote_config.json, re-read when the file changed.
    const std::map<std::string, platform::JavaValue>& remoteValues();

    // The call table, keyed by (class path, method, signature) and looked up without building a
    // key: a vibration per hit goes through it. The signature is parsed once, when registered.
    struct Entry {
        Handler handler;
        platform::JavaSignature signature;
    };
    using Key = platform::JavaMethodKey;
    using KeyView = platform::JavaMethodKeyView;
    std::map<Key, Entry, platform::JavaMethodKeyLess> handlers_;
    // The text of the last logged call, kept with its capacity.
    std::string logBuffer_;

    struct Pending {
        double at;
        unsigned generation;
        std::function<void()> fn;
    };
    std::vector<Pending> pending_;
    std::vector<Pending> due_;  // tick's work of the frame, kept with its capacity
    double clock_ = 0.0;
    unsigned generation_ = 0;  // bumped by reset(): older pending work is dropped

    VideoOutcome outcome_ = VideoOutcome::Viewed;
    float lateSeconds_ = 0.0f;
    bool videoLoaded_ = false;
    bool videoLoading_ = false;
    unsigned videoLoadToken_ = 0;  // identifies the load in progress
    bool interstitialLoaded_ = false;
    bool interstitialLoading_ = false;
    bool showing_ = false;

    bool analyticsWarned_ = false;
    std::string remoteText_;
    bool remoteRead_ = false;
    std::map<std::string, platform::JavaValue> remote_;
};
