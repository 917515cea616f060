package cn.quorvel.toolkits;

/** Test stand-in of the device's function library: records calls, answers scripted values. */
public final class FunctionLibrary {
    private FunctionLibrary() {}

    static native void onBannerShow();
    static native void onVedioAdEnd();
    static native void onInterstitialClosed();

    public static void setBannerIsTop(boolean top) { Recorder.record("setBannerIsTop", top); }
    public static void setBannerVisible(boolean visible) { Recorder.record("setBannerVisible", visible); }
    public static void setHalfBannerAdVisiable(boolean visible) { Recorder.record("setHalfBannerAdVisiable", visible); }
    public static void startLoadAds() { Recorder.record("startLoadAds"); }
    public static float getBannerHeight() { Recorder.record("getBannerHeight"); return Recorder.afloat("getBannerHeight"); }
    public static void doRequestFullAd() { Recorder.record("doRequestFullAd"); }
    public static boolean isFullAdFinished() { Recorder.record("isFullAdFinished"); return Recorder.bool("isFullAdFinished"); }
    public static void doShowFullAdC(boolean flag) { Recorder.record("doShowFullAdC", flag); }
    public static boolean canShowVedioAd() { Recorder.record("canShowVedioAd"); return Recorder.bool("canShowVedioAd"); }
    public static void doShowVedioAd() { Recorder.record("doShowVedioAd"); }
    public static void doRate() { Recorder.record("doRate"); }
    public static void alert(String text) { Recorder.record("alert", text); }
    public static void doEventByName(String name) { Recorder.record("doEventByName", name); }
    public static void doEventVaule(String name, int value) { Recorder.record("doEventVaule", name, value); }
    public static void doEventPageStart(String name) { Recorder.record("doEventPageStart", name); }
    public static void doEventPageEnd(String name) { Recorder.record("doEventPageEnd", name); }
    public static void setPlayerLevel(int level) { Recorder.record("setPlayerLevel", level); }
    public static void doOpenStoreUrl(String id) { Recorder.record("doOpenStoreUrl", id); }
    public static void doOpenStoreUrlForTavrel(String id) { Recorder.record("doOpenStoreUrlForTavrel", id); }
    public static void doListDeveloperApps(String id) { Recorder.record("doListDeveloperApps", id); }
    public static void doSendEmail() { Recorder.record("doSendEmail"); }
    public static void showAppWall() { Recorder.record("showAppWall"); }
    public static boolean copyToPhoto(String src, String dst) { Recorder.record("copyToPhoto", src, dst); return Recorder.bool("copyToPhoto"); }
    public static void doShareImage(String a, String b, String c) { Recorder.record("doShareImage", a, b, c); }
    public static void setHorizontalAlignment(int align) { Recorder.record("setHorizontalAlignment", align); }
    public static void doShake(int n) { Recorder.record("doShake", n); }
    public static void vibrate(int ms) { Recorder.record("vibrate", ms); }
    public static void cancelVibrate() { Recorder.record("cancelVibrate"); }
    public static void openWebUrl(String url) { Recorder.record("openWebUrl", url); }
    public static String downloadUrl(String url) { Recorder.record("downloadUrl", url); return Recorder.string("downloadUrl"); }
    public static String GetOnlineParam(String key) { Recorder.record("GetOnlineParam", key); return Recorder.string("GetOnlineParam"); }
    public static String getPackageInfo() { Recorder.record("getPackageInfo"); return Recorder.string("getPackageInfo"); }
    public static String GetReleaseVersion() { Recorder.record("GetReleaseVersion"); return Recorder.string("GetReleaseVersion"); }
    public static String GetDeviceIdentify() { Recorder.record("GetDeviceIdentify"); return Recorder.string("GetDeviceIdentify"); }
    public static String GetInstallApps() { Recorder.record("GetInstallApps"); return Recorder.string("GetInstallApps"); }
    public static String getCurrentCountry() { Recorder.record("getCurrentCountry"); return Recorder.string("getCurrentCountry"); }
    public static String getCurVersionName() { Recorder.record("getCurVersionName"); return Recorder.string("getCurVersionName"); }
    public static int getCurVersionCode() { Recorder.record("getCurVersionCode"); return Recorder.integer("getCurVersionCode"); }
    public static String getTotalMemory() { Recorder.record("getTotalMemory"); return Recorder.string("getTotalMemory"); }
    public static String getMemoryFree() { Recorder.record("getMemoryFree"); return Recorder.string("getMemoryFree"); }
    public static String getInternalToatalSpace() { Recorder.record("getInternalToatalSpace"); return Recorder.string("getInternalToatalSpace"); }
    public static boolean isNetworkConnected() { Recorder.record("isNetworkConnected"); return Recorder.bool("isNetworkConnected"); }
}
