#pragma once
// Native callbacks of the device's Java toolkit: exported, unmangled, taking only the JNI
// environment and the calling class (no payload). They run their handlers on the calling
// thread, which must be the game's main thread. The desktop toolkit calls them the same way
// (with null arguments).
#include <jni.h>

extern "C" {
/// A banner appeared: CPlatformDelegateClass::onBannerShow.
JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_FunctionLibrary_onBannerShow(JNIEnv* env, jclass cls);
/// A video advert of the function library ended: runs the facade's video-end callback.
JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_FunctionLibrary_onVedioAdEnd(JNIEnv* env, jclass cls);
/// An interstitial closed: CPlatformDelegateClass::onFullAdClose.
JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_FunctionLibrary_onInterstitialClosed(JNIEnv* env, jclass cls);
/// Rewarded-advert reports, forwarded to the installed RewardedAdsListener.
JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_RewardedAdsLibrary_onRewardedAdViewed(JNIEnv* env,
                                                                                      jclass cls);
JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_RewardedAdsLibrary_onRewardedAdClicked(JNIEnv* env,
                                                                                       jclass cls);
JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_RewardedAdsLibrary_onRewardedAdCanceled(JNIEnv* env,
                                                                                        jclass cls);
JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_RewardedAdsLibrary_onNativeRewardedAdLoaded(JNIEnv* env,
                                                                                            jclass cls);
/// The native banner was measured: NativeAdsDelegate::onBannerHeightMeasured.
JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_AdmobNativeUtils_onBannerHeightMeasured(JNIEnv* env,
                                                                                        jclass cls);
}
