package cn.quorvel.toolkits;

/** Test stand-in of the remote-configuration library. */
public final class RemoteConfigLibrary {
    private RemoteConfigLibrary() {}

    public static String getString(String key) { Recorder.record("getString", key); return Recorder.string("getString"); }
    public static boolean getBoolean(String key) { Recorder.record("getBoolean", key); return Recorder.bool("getBoolean"); }
    public static long getLong(String key) { Recorder.record("getLong", key); return Recorder.along("getLong"); }
    public static double getDouble(String key) { Recorder.record("getDouble", key); return Recorder.adouble("getDouble"); }
}
