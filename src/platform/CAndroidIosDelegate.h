#pragma once
// Names the function-library method behind each platform operation and calls it through
// CJavaHelper (missing methods give CJavaHelper's fallbacks). Holds no state.
#include <string>

#include "platform/CSingletonClass.h"

class CAndroidIosDelegate : public CSingletonClass<CAndroidIosDelegate> {
public:
    void setBannerIsAtTop(bool top);
    void setBannerVisible(bool visible);
    void setHalfBannerAdVisiable(bool visible);
    void startLoadBannerAd();
    /// Banner height in pixels as the Java side reports it; 0 when missing.
    float getBannerHeight();
    void doRequestFullAd();
    /// True when an interstitial is loaded; false when missing.
    bool isFullAdFinished();
    void doShowInterstitialAd(bool flag);
    bool getCanPlayVedio();
    void doShowVedioAd();
    void doRate();
    void doAlert(const char* text);
    void doEventByName(const char* name);
    void doEventVaule(const char* name, int value);
    void doEventPageStart(const char* name);
    void doEventPageEnd(const char* name);
    void setPlayerLevel(int level);
    void doOpenStoreUrl(const char* id);
    void doOpenStoreUrlForTavrel(const char* id);
    void doListDeveloperApps(const char* id);
    void doSendEmail();
    void showAppWall();
    /// The Java answer; false when missing.
    bool doCopyPictureToPhoto(const char* src, const char* dst);
    void doShareImage(const char* a, const char* b, const char* c);
    void doSetHorizontalAlignment(int align);
    void doShake(int n);
    void onVibrate(int ms);
    void onCancelVibrate();
    void openWebUrl(const char* url);
    /// String answers are UTF-8; "" when missing.
    std::string downloadUrl(const char* url);
    std::string getOnlineParam(const char* key);
    std::string getAppPageInfo();
    std::string getReleaseVersion();
    std::string getDeviceIdentify();
    std::string getInstallAppPackages();
    std::string getCurrentCountry();
    std::string getCurVersionName();
    int getCurVersionCode();
    std::string getTotalMemory();
    std::string getMemoryFree();
    std::string getInternalToatalSpace();
    bool isNetworkConnected();

private:
    friend class CSingletonClass<CAndroidIosDelegate>;
    CAndroidIosDelegate() = default;
};
