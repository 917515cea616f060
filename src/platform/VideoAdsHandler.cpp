/*
 * Drives a rewarded video through callbacks placed on the advert delegate. A request shows a
 * loaded video directly; otherwise it leaves a loaded callback there and puts a dialog with a
 * timeout on the scene, and the path that fires first disarms the other. Once a video is shown,
 * the viewed or canceled report writes a result number into the game data, where the outcome is
 * read.
 */
#include "platform/VideoAdsHandler.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "data/CStrinCfgClass.h"
#include "kit/ProgressTouchDialogClass.h"
#include "platform/CAdsDelegateClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

namespace {
constexpr const char* kProgressDialogName = "dialog_progress";
constexpr int kProgressDialogZ = 99999;
constexpr int kResultRewarded = 3;
constexpr int kResultNotRewarded = 4;
}  // namespace

VideoAdsHandler* VideoAdsHandler::getInstance() {
    static VideoAdsHandler* instance = [] {
        CAdsDelegateClass::getInstance();  // installs the receiver of the Java reports
        return new VideoAdsHandler();
    }();
    return instance;
}

void VideoAdsHandler::showVideo_fuc(Callback rewarded, Callback cancel, const std::string& placement,
                                    const std::string& text) {
    VideoRewardedCallback = std::move(rewarded);
    VideoCancelCallback = std::move(cancel);
    text_ = text;
    placement_ = placement;
    adsKind_ = placement == "revive" ? 0 : 1;

    CAdsDelegateClass* ads = CAdsDelegateClass::getInstance();
    if (ads->isRewardedAdLoaded(adsKind_)) {
        showAvailableVideo();
        return;
    }
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
        // A request of an earlier wait is replaced, so only one timeout can answer.
        scene->removeChildByName(kProgressDialogName);
        ProgressTouchDialogClass* dialog = ProgressTouchDialogClass::create();
        dialog->setTimeoutSeconds(kLoadWaitSeconds);
        // Capturing `this` is sound because the single handler is never destroyed.
        dialog->setTimeoutCallback_fuc([this](ProgressTouchDialogClass*) { onLoadTimeout(); });
        scene->addChild(dialog, kProgressDialogZ, kProgressDialogName);
    } else {
        ENG_LOGW("rewarded video: no running scene to wait on");
    }
    // The callback is set before the request goes out, so a report that arrives while requestAds
    // is still running is not lost.
    ads->setLoadedCallback([this]() { onVideoAdsLoaded_fuc(); });
    ads->requestAds();
}

void VideoAdsHandler::onLoadTimeout() {
    GameDataClass::getInstance()->setVideoCallbackNum_fuc(kResultNotRewarded);
    // Without this, a video that loads late would start after the player was told that none had
    // loaded.
    CAdsDelegateClass::getInstance()->setLoadedCallback(nullptr);
    CPlatformDelegateClass::getInstance()->doAlert(getLocalString_fuc("not_Loaded"));
}

void VideoAdsHandler::onVideoAdsLoaded_fuc() {
    // One report serves one request; left in place, the callback would start another video at the
    // next load.
    CAdsDelegateClass::getInstance()->setLoadedCallback(nullptr);
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
        scene->removeChildByName(kProgressDialogName);
    }
    showAvailableVideo();
}

void VideoAdsHandler::showAvailableVideo() {
    CAdsDelegateClass* ads = CAdsDelegateClass::getInstance();
    // The loaded report does not say which kind of advert arrived, so the request's own kind is
    // checked again before showing.
    if (!ads->isRewardedAdLoaded(adsKind_)) {
        GameDataClass::getInstance()->setVideoCallbackNum_fuc(kResultNotRewarded);
        cleanVideoCallbacks();
        return;
    }
    // The first report settles the request: a provider that also reports the advert closed
    // after the reward must not turn a watched video into a refused one (or the other way).
    auto settle = [ads](int result) {
        ads->setViewedCallback(nullptr);
        ads->setCanceledCallback(nullptr);
        GameDataClass::getInstance()->setVideoCallbackNum_fuc(result);
    };
    // Both callbacks must be in place before the video is shown. If a viewed report is followed by
    // a closed one, the first stores 3 and removes both callbacks, so the second cannot change it
    // to 4.
    ads->setViewedCallback([settle]() { settle(kResultRewarded); });
    ads->setCanceledCallback([settle]() { settle(kResultNotRewarded); });
    if (VideoShowStartCallback) {
        // Moving the callback out first lets it install a new one for the next video without that
        // being wiped afterwards. The explicit null is needed because a moved-from std::function
        // has an unspecified state.
        Callback start = std::move(VideoShowStartCallback);
        VideoShowStartCallback = nullptr;
        start(this);
    }
    SongManagerClass::getInstance()->pauseMusicBg_fuc();
    ads->showReardedAd(adsKind_);
}

// The callbacks are dropped without being run. Placement, text and advert kind keep their values
// until the next request.
void VideoAdsHandler::cleanVideoCallbacks() {
    VideoCancelCallback = nullptr;
    VideoRewardedCallback = nullptr;
    VideoShowStartCallback = nullptr;
    VideoTimeoutCallback = nullptr;
    CAdsDelegateClass* ads = CAdsDelegateClass::getInstance();
    ads->cleanRewardedCallbacks();
    ads->setIsCurrentSceneActive(false);
}
