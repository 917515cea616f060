/*
 * Forwards rewarded-advert requests to static Java methods of one class and brings the library's
 * reports back to callbacks set by the game. Nothing receives reports until the first getInstance
 * call, whose constructor installs the listener.
 */
#include "platform/CAdsDelegateClass.h"

#include "platform/PlatformBridge.h"
#include "platform/ToolkitClasses.h"

using platform::JavaValue;
using platform::PlatformBridge;

CAdsDelegateClass* CAdsDelegateClass::getInstance() {
    static CAdsDelegateClass instance;
    return &instance;
}

CAdsDelegateClass::CAdsDelegateClass() : classPath_(platform::kRewardedAdsLibraryClass) {
    (void)loaded_;
    RewardedAdsListener::setCurrent(this);
}

CAdsDelegateClass::~CAdsDelegateClass() {
    // Another listener may have been installed since; it must stay in place.
    if (RewardedAdsListener::current() == this) RewardedAdsListener::setCurrent(nullptr);
}

void CAdsDelegateClass::requestAds() {
    PlatformBridge::callOr(classPath_, "requestAds", "()V", {}, JavaValue{});
}

void CAdsDelegateClass::startLoadAds() {
    PlatformBridge::callOr(classPath_, "startLoadAds", "()V", {}, JavaValue{});
}

bool CAdsDelegateClass::isRewardedAdLoaded(int kind) {
    // The false at the end is the fallback answer, so a failed call reads as "no video loaded".
    return platform::javaValueToBool(
        PlatformBridge::callOr(classPath_, "isRewardedAdLoaded", "(I)Z", {int32_t{kind}}, false));
}

void CAdsDelegateClass::showReardedAd(int kind) {
    // Set before the Java call and not reset by the report handlers here; clearing it is left to
    // setIsCurrentSceneActive.
    IsCurrentSceneActive = true;
    PlatformBridge::callOr(classPath_, "showReardedAd", "(I)V", {int32_t{kind}}, JavaValue{});
}

void CAdsDelegateClass::runCallback(const Callback& slot) {
    // A copy: the callback usually clears its own slot while it runs.
    if (!slot) return;
    Callback fn = slot;
    fn();
}

void CAdsDelegateClass::onRewardedAdLoaded() { runCallback(loadedCallback_); }
void CAdsDelegateClass::onRewardedAdViewed() { runCallback(viewedCallback_); }
void CAdsDelegateClass::onRewardedAdClicked() { runCallback(clickedCallback_); }
void CAdsDelegateClass::onRewardedAdCanceled() { runCallback(canceledCallback_); }

void CAdsDelegateClass::cleanRewardedCallbacks() {
    viewedCallback_ = nullptr;
    clickedCallback_ = nullptr;
    canceledCallback_ = nullptr;
    loadedCallback_ = nullptr;
}
