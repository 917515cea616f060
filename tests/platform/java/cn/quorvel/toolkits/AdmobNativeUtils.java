package cn.quorvel.toolkits;

/** Test stand-in of the native-banner library. */
public final class AdmobNativeUtils {
    private AdmobNativeUtils() {}

    static native void onBannerHeightMeasured();

    public static void showBanner(boolean flag) { Recorder.record("showBanner", flag); }
    public static void hideBanner() { Recorder.record("hideBanner"); }
    public static float getBannerHeight() { Recorder.record("getBannerHeight"); return Recorder.afloat("getBannerHeight"); }
}
