package cn.quorvel.toolkits;

import java.util.HashMap;
import java.util.Map;

/** Test side of the toolkit classes: records every call and answers scripted values. */
public final class Recorder {
    private static final StringBuilder calls = new StringBuilder();
    private static final Map<String, String> answers = new HashMap<>();
    private static String lastCodePoints = "";

    private Recorder() {}

    /** Appends "method|arg|arg\n"; a method scripted with "!throw" throws instead. */
    static void record(String method, Object... args) {
        calls.append(method);
        for (Object a : args) {
            calls.append('|').append(a);
            if (a instanceof String) lastCodePoints = codePoints((String) a);
        }
        calls.append('\n');
        if ("!throw".equals(answers.get(method))) throw new IllegalStateException(method);
    }

    static String codePoints(String s) {
        StringBuilder b = new StringBuilder();
        s.codePoints().forEach(cp -> b.append(b.length() == 0 ? "" : " ").append(Integer.toHexString(cp)));
        return b.toString();
    }

    static String answer(String method, String fallback) {
        String a = answers.get(method);
        return a == null || a.equals("!throw") ? fallback : a;
    }
    static boolean bool(String method) { return Boolean.parseBoolean(answer(method, "false")); }
    static int integer(String method) { return Integer.parseInt(answer(method, "0")); }
    static long along(String method) { return Long.parseLong(answer(method, "0")); }
    static float afloat(String method) { return Float.parseFloat(answer(method, "0")); }
    static double adouble(String method) { return Double.parseDouble(answer(method, "0")); }
    static String string(String method) {
        String a = answer(method, "");
        switch (a) {
            case "!null": return null;
            case "!astral": return "A\uD83C\uDFB5\u00E9";  // A, U+1F3B5, e-acute
            case "!lonehigh": return "x\uD800y";
            case "!lonelow": return "\uDC00";
            default: return a;
        }
    }

    /** Everything recorded since the last take, then forgets it. */
    public static String takeCalls() {
        String s = calls.toString();
        calls.setLength(0);
        return s;
    }
    /** Code points (hex, space-separated) of the last string argument received. */
    public static String lastCodePoints() { return lastCodePoints; }
    /** Scripts the answer (or "!throw") of a method. */
    public static void script(String method, String value) { answers.put(method, value); }
    public static void reset() {
        answers.clear();
        calls.setLength(0);
        lastCodePoints = "";
    }

    /** Calls one of the toolkit's native callbacks, as the device would. */
    public static void fireNative(String name) {
        switch (name) {
            case "onBannerShow": FunctionLibrary.onBannerShow(); break;
            case "onVedioAdEnd": FunctionLibrary.onVedioAdEnd(); break;
            case "onInterstitialClosed": FunctionLibrary.onInterstitialClosed(); break;
            case "onRewardedAdViewed": RewardedAdsLibrary.onRewardedAdViewed(); break;
            case "onRewardedAdClicked": RewardedAdsLibrary.onRewardedAdClicked(); break;
            case "onRewardedAdCanceled": RewardedAdsLibrary.onRewardedAdCanceled(); break;
            case "onNativeRewardedAdLoaded": RewardedAdsLibrary.onNativeRewardedAdLoaded(); break;
            case "onBannerHeightMeasured": AdmobNativeUtils.onBannerHeightMeasured(); break;
            default: throw new IllegalArgumentException(name);
        }
    }
}
