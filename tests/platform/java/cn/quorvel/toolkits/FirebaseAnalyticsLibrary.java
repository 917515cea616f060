package cn.quorvel.toolkits;

/** Test stand-in of the analytics library. */
public final class FirebaseAnalyticsLibrary {
    private FirebaseAnalyticsLibrary() {}

    public static void trackEvent(String name) { Recorder.record("trackEvent", name); }
    public static void trackEvent2(String a, String b, String c) { Recorder.record("trackEvent2", a, b, c); }
    public static void trackLevelUp(int level) { Recorder.record("trackLevelUp", level); }
}
