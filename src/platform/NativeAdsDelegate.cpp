/*
 * Forwards native banner calls to the Java layer through PlatformBridge::callOr, with JNI
 * signatures that must match the Java methods exactly. The gravity call goes to a different Java
 * class from show, hide and height. The measured callback runs the other way, from a Java report
 * back into the game.
 */
#include "platform/NativeAdsDelegate.h"

#include "platform/PlatformBridge.h"
#include "platform/ToolkitClasses.h"

using platform::PlatformBridge;

NativeAdsDelegate* NativeAdsDelegate::getInstance() {
    static NativeAdsDelegate* instance = new NativeAdsDelegate();
    return instance;
}

void NativeAdsDelegate::setVerticalGravity(int gravity) {
    PlatformBridge::callOr(platform::kBannerLibraryClass, "setVerticalGravity", "(I)V", {int32_t{gravity}},
                           {});
}

void NativeAdsDelegate::showNativeBanner(bool flag) {
    PlatformBridge::callOr(platform::kNativeAdsLibraryClass, "showBanner", "(Z)V", {flag}, {});
}

void NativeAdsDelegate::hideNativeBanner() {
    PlatformBridge::callOr(platform::kNativeAdsLibraryClass, "hideBanner", "()V", {}, {});
}

float NativeAdsDelegate::getBannerHeight() {
    return static_cast<float>(platform::javaValueToDouble(
        PlatformBridge::callOr(platform::kNativeAdsLibraryClass, "getBannerHeight", "()F", {}, 0.0f)));
}

void NativeAdsDelegate::onBannerHeightMeasured() {
    // Moved out first: the callback may set a new one for the next measurement.
    std::function<void()> callback = std::move(heightMeasured_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; otherwise
    // a second report could run something.
    heightMeasured_ = nullptr;
    if (callback) callback();
}
