package cn.quorvel.toolkits;

/** Test stand-in of the rewarded-advert library. */
public final class RewardedAdsLibrary {
    private RewardedAdsLibrary() {}

    static native void onRewardedAdViewed();
    static native void onRewardedAdClicked();
    static native void onRewardedAdCanceled();
    static native void onNativeRewardedAdLoaded();

    public static void startLoadAds() { Recorder.record("startLoadAds"); }
    public static void requestAds() { Recorder.record("requestAds"); }
    public static boolean isRewardedAdLoaded(int kind) { Recorder.record("isRewardedAdLoaded", kind); return Recorder.bool("isRewardedAdLoaded"); }
    public static void showReardedAd(int kind) { Recorder.record("showReardedAd", kind); }
}
