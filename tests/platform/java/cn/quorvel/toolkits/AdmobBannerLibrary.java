package cn.quorvel.toolkits;

/** Test stand-in of the banner library. */
public final class AdmobBannerLibrary {
    private AdmobBannerLibrary() {}

    public static void setVerticalGravity(int gravity) { Recorder.record("setVerticalGravity", gravity); }
}
