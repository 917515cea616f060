package cn.quorvel.engine;

/** Test stand-in of the engine's Java helper. */
public final class EngineHelper {
    private EngineHelper() {}

    private static final StringBuilder calls = new StringBuilder();

    public static void setTouchIndex(int index) { calls.append("setTouchIndex|").append(index).append('\n'); }
    public static String takeCalls() {
        String s = calls.toString();
        calls.setLength(0);
        return s;
    }
}
