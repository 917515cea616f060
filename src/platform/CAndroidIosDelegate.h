#pragma once
// Names the function-library method behind each platform operation and calls it through
// CJavaHelper (missing methods give CJavaHelper's fallbacks). Holds no state.
#include <string>

#include "platform/CSingletonClass.h"

class CAndroidIosDelegate : public CSingletonClass<CAndroidIosDelegate> {
  public:
    /// Java "setBannerIsTop" (Z)V.
    void setBannerIsAtTop(bool top);
    /// Java "setBannerVisible" (Z)V.
    void setBannerVisible(bool visible);
    /// Java "setHalfBannerAdVisiable" (Z)V.
    void setHalfBannerAdVisiable(bool visible);
    /// Java "startLoadAds" ()V.
    void startLoadBannerAd();
    /// Banner height in pixels as the Java side reports it; 0 when missing. Java "getBannerHeight" ()F.
    float getBannerHeight();
    /// Java "doRequestFullAd" ()V.
    void doRequestFullAd();
    /// True when an interstitial is loaded; false when missing. Java "isFullAdFinished" ()Z.
    bool isFullAdFinished();
    /// Java "doShowFullAdC" (Z)V.
    void doShowInterstitialAd(bool flag);
    /// Java "canShowVedioAd" ()Z.
    bool getCanPlayVedio();
    /// Java "doShowVedioAd" ()V.
    void doShowVedioAd();
    /// Java "doRate" ()V.
    void doRate();
    /// Java "alert" (Ljava/lang/String;)V.
    void doAlert(const char* text);
    /// Java "doEventByName" (Ljava/lang/String;)V.
    void doEventByName(const char* name);
    /// Java "doEventVaule" (Ljava/lang/String;I)V.
    void doEventVaule(const char* name, int value);
    /// Java "doEventPageStart" (Ljava/lang/String;)V.
    void doEventPageStart(const char* name);
    /// Java "doEventPageEnd" (Ljava/lang/String;)V.
    void doEventPageEnd(const char* name);
    /// Java "setPlayerLevel" (I)V.
    void setPlayerLevel(int level);
    /// Java "doOpenStoreUrl" (Ljava/lang/String;)V.
    void doOpenStoreUrl(const char* id);
    /// Java "doOpenStoreUrlForTavrel" (Ljava/lang/String;)V.
    void doOpenStoreUrlForTavrel(const char* id);
    /// Java "doListDeveloperApps" (Ljava/lang/String;)V.
    void doListDeveloperApps(const char* id);
    /// Java "doSendEmail" ()V.
    void doSendEmail();
    /// Java "showAppWall" ()V.
    void showAppWall();
    /// The Java answer; false when missing. Java "copyToPhoto" (Ljava/lang/String;Ljava/lang/String;)Z.
    bool doCopyPictureToPhoto(const char* src, const char* dst);
    /// Java "doShareImage" (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V.
    void doShareImage(const char* a, const char* b, const char* c);
    /// Java "setHorizontalAlignment" (I)V.
    void doSetHorizontalAlignment(int align);
    /// Java "doShake" (I)V.
    void doShake(int n);
    /// Java "vibrate" (I)V.
    void onVibrate(int ms);
    /// Java "cancelVibrate" ()V.
    void onCancelVibrate();
    /// Java "openWebUrl" (Ljava/lang/String;)V.
    void openWebUrl(const char* url);
    // String answers below are UTF-8; "" when the method is missing.
    /// Java "downloadUrl" (Ljava/lang/String;)Ljava/lang/String;.
    std::string downloadUrl(const char* url);
    /// Java "GetOnlineParam" (Ljava/lang/String;)Ljava/lang/String;.
    std::string getOnlineParam(const char* key);
    /// Java "getPackageInfo" ()Ljava/lang/String;.
    std::string getAppPageInfo();
    /// Java "GetReleaseVersion" ()Ljava/lang/String;.
    std::string getReleaseVersion();
    /// Java "GetDeviceIdentify" ()Ljava/lang/String;.
    std::string getDeviceIdentify();
    /// Java "GetInstallApps" ()Ljava/lang/String;.
    std::string getInstallAppPackages();
    /// Java "getCurrentCountry" ()Ljava/lang/String;.
    std::string getCurrentCountry();
    /// Java "getCurVersionName" ()Ljava/lang/String;.
    std::string getCurVersionName();
    /// Java "getCurVersionCode" ()I.
    int getCurVersionCode();
    /// Java "getTotalMemory" ()Ljava/lang/String;.
    std::string getTotalMemory();
    /// Java "getMemoryFree" ()Ljava/lang/String;.
    std::string getMemoryFree();
    /// Java "getInternalToatalSpace" ()Ljava/lang/String;.
    std::string getInternalToatalSpace();
    /// Java "isNetworkConnected" ()Z.
    bool isNetworkConnected();

  private:
    friend class CSingletonClass<CAndroidIosDelegate>;
    CAndroidIosDelegate() = default;
};
