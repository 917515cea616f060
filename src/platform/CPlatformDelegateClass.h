#pragma once
// The game's one facade to the device: banner, interstitials, videos, rating, store and web
// pages, analytics by name, vibration, sharing and device facts. Each call names a function-
// library method through CAndroidIosDelegate; the facade adds state only around the banner,
// shaking, the rating callback and the advert-closed notifications. Main thread only.
#include <functional>
#include <string>

#include "core/Ref.h"

namespace eng {
class CallFunc;
}

class CPlatformDelegateClass : public eng::Ref {
  public:
    /// The one facade (function-local static, lives until process exit). The first call reads
    /// "EnableShake" from the settings store and points CJavaHelper at the function library.
    static CPlatformDelegateClass* getInstance();

    ~CPlatformDelegateClass() override;

    /// Action run after the Java side reports a banner shown (retained; null clears). Setting the
    /// same action again does nothing.
    virtual eng::CallFunc* getBannerShowCall() const { return BannerShowCall; }
    virtual void setBannerShowCall(eng::CallFunc* action);
    /// Action run just before the rating page opens (retained; null clears).
    virtual eng::CallFunc* getRateTouchCallBack() const { return RateTouchCallBack; }
    virtual void setRateTouchCallBack(eng::CallFunc* action);

    // Banner.
    /// Stores the wanted position, then asks the Java side.
    void setBannerIsAtTop(bool top);
    /// Stores the wanted visibility, then asks the Java side.
    void setBannerVisible(bool visible);
    /// Forwards to Java "setHalfBannerAdVisiable".
    void setHalfBannerAdVisiable(bool visible);
    /// Forwards to Java "startLoadAds".
    void startLoadBannerAd();
    /// The Java banner height (pixels) plus 15; 15 when the method is missing.
    float getBannerHeight();
    /// True: every phone build shows the banner.
    bool isShowBannerToPhone() const { return true; }
    /// True once the Java side has reported a banner shown.
    bool getIsBannerShow() const { return IsBannerShow; }
    /// The last banner position / visibility the game asked for.
    bool getBannerIsAtTop() const { return BannerIsAtTop; }
    bool getBannerIsVisible() const { return BannerIsVisible; }

    // Interstitials and function-library videos.
    /// Forwards to Java "doRequestFullAd".
    void doRequestFullAd();
    /// True when an interstitial is loaded and can be shown; false when missing.
    bool isFullAdFinished();
    /// Shows the loaded interstitial (Java "doShowFullAdC" with true).
    void doShowInterstitialAd();
    /// Forwards to Java "canShowVedioAd".
    bool getCanPlayVedio();
    /// Forwards to Java "doShowVedioAd".
    void doShowVedioAd();
    /// One-shot callback run 0.5 s after the Java side reports an interstitial closed.
    void setFullAdClosedCallback(std::function<void()> fn) { FullAdClosedCallback = std::move(fn); }
    /// Callback run each time the Java side reports a video advert ended (it stays set).
    void setVedioPlayEnd_callBack(std::function<void()> fn) { VedioPlayEnd_callBack = std::move(fn); }

    // Pages, messages, analytics by name.
    /// Runs RateTouchCallBack (when set), then opens the rating page.
    void doRate();
    /// A platform message (toast or dialog) with the text.
    void doAlert(const std::string& text);
    /// Forwards to Java "doEventByName".
    void doEventByName(const std::string& name);
    /// Forwards to Java "doEventVaule".
    void doEventVaule(const std::string& name, int value);
    /// Forwards to Java "doEventPageStart".
    void doEventPageStart(const std::string& name);
    /// Forwards to Java "doEventPageEnd".
    void doEventPageEnd(const std::string& name);
    /// Forwards to Java "setPlayerLevel".
    void setPlayerLevel(int level);
    /// Forwards to Java "doOpenStoreUrl".
    void doOpenStoreUrl(const std::string& id);
    /// Forwards to Java "doOpenStoreUrlForTavrel".
    void doOpenStoreUrlForTavrel(const std::string& id);
    /// Forwards to Java "doListDeveloperApps".
    void doListDeveloperApps(const std::string& id);
    /// Forwards to Java "doSendEmail".
    void doSendEmail();
    /// Forwards to Java "showAppWall".
    void showAppWall();
    /// Forwards to Java "openWebUrl".
    void openWebUrl(const std::string& url);
    /// The Java answer (the flag is not passed on); false when missing.
    bool doCopyPictureToPhoto(const std::string& src, const std::string& dst, bool flag);
    /// Callbacks of the picture copy (run by onCopyPictureToPhotoFinish / ...Defeat).
    void setCopyPictureToPhotoFinishCallback(std::function<void()> fn) { copyFinished_ = std::move(fn); }
    void setCopyPictureToPhotoDefeatCallback(std::function<void()> fn) { copyFailed_ = std::move(fn); }
    /// Run the copy-finished / copy-failed callbacks when set.
    void onCopyPictureToPhotoFinish();
    void onCopyPictureToPhotoDefeat();
    /// Forwards to Java "doShareImage".
    void doShareImage(const std::string& a, const std::string& b, const std::string& c);
    /// Forwards to Java "setHorizontalAlignment".
    void doSetHorizontalAlignment(int align);

    // Vibration.
    /// Vibrates with strength/duration n, only when shaking is enabled.
    void doShake(int n);
    /// Stores the switch and writes it to the settings key "EnableShake".
    void setEnableShake(bool enabled);
    /// The settings key "EnableShake", default true.
    bool getEnableShake() const;
    /// True when the device can vibrate: the Java layer has "doShake" (I)V (probed, not called).
    bool canVibrate() const;
    /// Forwards to Java "vibrate".
    void onVibrate(int ms);
    /// Forwards to Java "cancelVibrate".
    void onCancelVibrate();

    // Device facts; strings are UTF-8, "" when the method is missing.
    /// Forwards to Java "downloadUrl".
    std::string downloadUrl(const std::string& url);
    /// Forwards to Java "GetOnlineParam".
    std::string getOnlineParam(const std::string& key);
    /// The app's package name (the song downloader builds its path from it).
    std::string getAppPageInfo();
    /// Forwards to Java "GetReleaseVersion".
    std::string getReleaseVersion();
    /// Forwards to Java "GetDeviceIdentify".
    std::string getDeviceIdentify();
    /// Forwards to Java "GetInstallApps".
    std::string getInstallAppPackages();
    /// Forwards to Java "getCurrentCountry".
    std::string getCurrentCountry();
    /// Forwards to Java "getCurVersionName".
    std::string getCurVersionName();
    /// Forwards to Java "getCurVersionCode".
    int getCurVersionCode();
    /// Forwards to Java "getTotalMemory".
    std::string getTotalMemory();
    /// Forwards to Java "getMemoryFree".
    std::string getMemoryFree();
    /// Forwards to Java "getInternalToatalSpace".
    std::string getInternalToatalSpace();
    /// Asks the Java side, then answers true whatever it said.
    bool isNetworkConnected();

    /// True when the visible height / width is at least 2.0 (a tall, notched screen).
    bool isDeviceIPhoneX() const;
    /// -90 on a tall screen, else 0 (points).
    int isDeviceIPhoneXSh() const;
    /// 70 on a tall screen, else 0 (points).
    int isDeviceIPhoneXXh() const;

    // Calls of the Java side (through the exported native callbacks).
    /// A banner appeared: see the .cpp for the delayed notifications.
    void onBannerShow();
    /// An interstitial closed: FullAdClosedCallback runs once, 0.5 s later.
    void onFullAdClose();
    /// A video advert ended: runs VedioPlayEnd_callBack when set.
    void onVedioAdEnd();

    // Hooks the game does not use: they do nothing.
    void doShowMoreGames() {}
    void doPlaySound() {}
    void doSetAdBorderVisible() {}
    void doCallVoid_VoidFunctions() {}
    void doCallVoid_StrFunctions() {}
    void doCallVoid_StrIntFunctions() {}
    void doCallVoid_StrFloatFunctions() {}

  private:
    CPlatformDelegateClass();

    eng::CallFunc* BannerShowCall = nullptr;
    eng::CallFunc* RateTouchCallBack = nullptr;
    std::function<void()> copyFinished_;
    std::function<void()> copyFailed_;
    std::function<void()> FullAdClosedCallback;
    bool IsBannerShow = false;
    bool BannerIsAtTop = true;
    bool BannerIsVisible = true;
    bool shakeEnabled_ = true;
    std::function<void()> VedioPlayEnd_callBack;
};
