#pragma once
// Runs one rewarded-video request from showing to its outcome. The outcome reaches the game only
// through the video result of the game-state store: 3 when the video was watched, 4 when it was
// canceled, none was available, or none loaded within 5 s of waiting (then the player also sees
// the "not_Loaded" text). While it waits, a touch-blocking "dialog_progress" lies on the running
// scene. A new request overwrites the kept callbacks and strings of an old one. Main thread.
#include <functional>
#include <string>

#include "core/Ref.h"

class VideoAdsHandler : public eng::Ref {
  public:
    using Callback = std::function<void(eng::Ref*)>;

    /// Seconds a request waits for a video to load.
    static constexpr int kLoadWaitSeconds = 5;

    /// The one handler (created on first use, never freed). Also creates the rewarded-advert bridge.
    static VideoAdsHandler* getInstance();

    /// Kept for the request; this flow does not call them (callers poll the video result).
    const Callback& getVideoCancelCallback() const { return VideoCancelCallback; }
    void setVideoCancelCallback(Callback fn) { VideoCancelCallback = std::move(fn); }
    const Callback& getVideoRewardedCallback() const { return VideoRewardedCallback; }
    void setVideoRewardedCallback(Callback fn) { VideoRewardedCallback = std::move(fn); }
    /// Run once (with the handler) just before the video is shown, then cleared.
    const Callback& getVideoShowStartCallback() const { return VideoShowStartCallback; }
    void setVideoShowStartCallback(Callback fn) { VideoShowStartCallback = std::move(fn); }
    const Callback& getVideoTimeoutCallback() const { return VideoTimeoutCallback; }
    void setVideoTimeoutCallback(Callback fn) { VideoTimeoutCallback = std::move(fn); }

    /// Starts a request for the placement ("revive" asks for advert kind 0, anything else kind 1):
    /// shows a loaded video at once, or waits up to 5 s for one behind "dialog_progress".
    void showVideo_fuc(Callback rewarded, Callback cancel, const std::string& placement,
                       const std::string& text);
    /// Shows the loaded video of the request's kind, or ends the request with result 4.
    void showAvailableVideo();
    /// A video loaded while the request waited: the waiting dialog goes and the video shows.
    void onVideoAdsLoaded_fuc();
    /// Ends a request: clears the four callbacks and the bridge's, and IsCurrentSceneActive.
    void cleanVideoCallbacks();

    /// The request's advert kind and placement.
    int getAdsKind() const { return adsKind_; }
    const std::string& getPlacement() const { return placement_; }
    const std::string& getText() const { return text_; }

  private:
    VideoAdsHandler() = default;
    void onLoadTimeout();

    Callback VideoCancelCallback;
    Callback VideoRewardedCallback;
    Callback VideoShowStartCallback;
    Callback VideoTimeoutCallback;
    std::string text_;
    int32_t adsKind_ = 1;
    std::string placement_ = "Unknown";
};
