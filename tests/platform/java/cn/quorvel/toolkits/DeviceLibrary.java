package cn.quorvel.toolkits;

/** Test stand-in of the device library. */
public final class DeviceLibrary {
    private DeviceLibrary() {}

    public static long getTotalMemory() { Recorder.record("getTotalMemory"); return Recorder.along("getTotalMemory"); }
    public static long getMemoryFree() { Recorder.record("getMemoryFree"); return Recorder.along("getMemoryFree"); }
}
