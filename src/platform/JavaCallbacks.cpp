/*
 * Receives reports from three Java classes and hands each to a native object on the same call,
 * without queuing. Function library reports go to the platform delegate, rewarded reports to the
 * current listener, and the banner measurement to the native adverts delegate. The JVM finds these
 * functions by package, class and method name, so each spelling must match its Java declaration,
 * including onVedioAdEnd.
 */
#include "platform/JavaCallbacks.h"

#include "platform/CPlatformDelegateClass.h"
#include "platform/NativeAdsDelegate.h"
#include "platform/RewardedAdsListener.h"

extern "C" {

JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_FunctionLibrary_onBannerShow(JNIEnv*, jclass) {
    CPlatformDelegateClass::getInstance()->onBannerShow();
}

JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_FunctionLibrary_onVedioAdEnd(JNIEnv*, jclass) {
    CPlatformDelegateClass::getInstance()->onVedioAdEnd();
}

JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_FunctionLibrary_onInterstitialClosed(JNIEnv*, jclass) {
    CPlatformDelegateClass::getInstance()->onFullAdClose();
}

JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_RewardedAdsLibrary_onRewardedAdViewed(JNIEnv*, jclass) {
    // With no listener installed the report is dropped, as in the other rewarded callbacks.
    if (RewardedAdsListener* l = RewardedAdsListener::current()) l->onRewardedAdViewed();
}

JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_RewardedAdsLibrary_onRewardedAdClicked(JNIEnv*, jclass) {
    if (RewardedAdsListener* l = RewardedAdsListener::current()) l->onRewardedAdClicked();
}

JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_RewardedAdsLibrary_onRewardedAdCanceled(JNIEnv*, jclass) {
    if (RewardedAdsListener* l = RewardedAdsListener::current()) l->onRewardedAdCanceled();
}

// The listener's method is named without the "Native" part.
JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_RewardedAdsLibrary_onNativeRewardedAdLoaded(JNIEnv*, jclass) {
    if (RewardedAdsListener* l = RewardedAdsListener::current()) l->onRewardedAdLoaded();
}

JNIEXPORT void JNICALL Java_cn_quorvel_toolkits_AdmobNativeUtils_onBannerHeightMeasured(JNIEnv*, jclass) {
    NativeAdsDelegate::getInstance()->onBannerHeightMeasured();
}

}  // extern "C"
