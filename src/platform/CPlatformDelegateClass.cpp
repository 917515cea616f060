/*
 * Gives the game one object for adverts, rating, sharing, vibration and device questions. Most
 * methods pass straight through device() to the Java side, while a few keep state here, such as
 * the wanted banner visibility and the shake setting. In the other direction, reports such as
 * onBannerShow() and onFullAdClose() run callbacks the game has stored, some at once and some from
 * a scheduler timer. The Java class name is set in the constructor, so getInstance() has to run
 * before calls made through device() can reach the right class.
 */
#include "platform/CPlatformDelegateClass.h"

#include "core/ActionInstant.h"
#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "core/Scheduler.h"
#include "platform/CAndroidIosDelegate.h"
#include "platform/CJavaHelper.h"
#include "platform/PlatformBridge.h"
#include "platform/ToolkitClasses.h"
#include "services/UserDefault.h"

namespace {

// Shared by the constructor, setEnableShake() and getEnableShake(). Changing the text would lose
// the saved choice and bring back the default, true.
constexpr const char* kEnableShakeKey = "EnableShake";
// A timer is found again by this name together with its target, so schedule and unschedule must
// use the same constant.
constexpr const char* kBannerShowTimer = "CPlatformDelegateClass.bannerShow";
constexpr const char* kFullAdCloseTimer = "CPlatformDelegateClass.fullAdClose";

CAndroidIosDelegate* device() { return CAndroidIosDelegate::getInstance(); }

// Retains the new action, releases the old one; nothing when it is the same action.
void replaceRetained(eng::CallFunc*& slot, eng::CallFunc* action) {
    if (slot == action) return;
    // The new action is retained first, so releasing the old one cannot destroy it if the old one
    // held its last reference.
    if (action != nullptr) action->retain();
    if (slot != nullptr) slot->release();
    slot = action;
}

// Runs a call-function action outside any node (an instant action does its work on update).
void runAction(eng::CallFunc* action) {
    // An unset slot is normal: doRate() and the banner timer call this without checking.
    if (action == nullptr) return;
    action->retain();  // the function may clear the slot that holds it
    action->update(1.0f);
    action->release();
}

}  // namespace

CPlatformDelegateClass* CPlatformDelegateClass::getInstance() {
    // Constructed on the first call, which is when the saved shake setting is read and the Java
    // class name is set.
    static CPlatformDelegateClass instance;
    return &instance;
}

CPlatformDelegateClass::CPlatformDelegateClass() {
    // Cached so that doShake() need not read the store on each hit. Shaking is on until the player
    // has saved a choice.
    shakeEnabled_ = eng::UserDefault::getInstance()->getBoolForKey(kEnableShakeKey, true);
    // Has to precede the first Java call, because CJavaHelper looks up its methods on the class
    // named here.
    CJavaHelper::getInstance()->setClassName(platform::kFunctionLibraryClass);
    device();  // made now rather than on the first vibration, mid-play
}

CPlatformDelegateClass::~CPlatformDelegateClass() {
    // Process exit: the engine's pool and actions may already be gone, so the retained actions
    // are deliberately not released here.
}

void CPlatformDelegateClass::setBannerShowCall(eng::CallFunc* action) {
    // Null is accepted and clears the slot, releasing the action held before.
    replaceRetained(BannerShowCall, action);
}

void CPlatformDelegateClass::setRateTouchCallBack(eng::CallFunc* action) {
    replaceRetained(RateTouchCallBack, action);
}

void CPlatformDelegateClass::setBannerIsAtTop(bool top) {
    BannerIsAtTop = top;
    device()->setBannerIsAtTop(top);
}

void CPlatformDelegateClass::setBannerVisible(bool visible) {
    // Remembers what the game wants even if no banner is on screen yet; the timer in
    // onBannerShow() compares against it when one appears.
    BannerIsVisible = visible;
    device()->setBannerVisible(visible);
}

void CPlatformDelegateClass::setHalfBannerAdVisiable(bool visible) {
    device()->setHalfBannerAdVisiable(visible);
}
void CPlatformDelegateClass::startLoadBannerAd() { device()->startLoadBannerAd(); }
// The 15 is added to whatever the Java side reports: 100 becomes 115, and a missing method, which
// reports 0, still gives 15.
float CPlatformDelegateClass::getBannerHeight() { return device()->getBannerHeight() + 15.0f; }

void CPlatformDelegateClass::doRequestFullAd() { device()->doRequestFullAd(); }
bool CPlatformDelegateClass::isFullAdFinished() { return device()->isFullAdFinished(); }
void CPlatformDelegateClass::doShowInterstitialAd() { device()->doShowInterstitialAd(true); }
bool CPlatformDelegateClass::getCanPlayVedio() { return device()->getCanPlayVedio(); }
void CPlatformDelegateClass::doShowVedioAd() { device()->doShowVedioAd(); }

void CPlatformDelegateClass::doRate() {
    // Runs before the Java call, so the game's own handling is finished by the time the rating
    // request goes out.
    runAction(RateTouchCallBack);
    device()->doRate();
}

// This and the calls below pass text as a C string, so anything after an embedded zero byte is not
// sent.
void CPlatformDelegateClass::doAlert(const std::string& text) { device()->doAlert(text.c_str()); }
void CPlatformDelegateClass::doEventByName(const std::string& name) { device()->doEventByName(name.c_str()); }
void CPlatformDelegateClass::doEventVaule(const std::string& name, int value) {
    device()->doEventVaule(name.c_str(), value);
}
void CPlatformDelegateClass::doEventPageStart(const std::string& name) {
    device()->doEventPageStart(name.c_str());
}
void CPlatformDelegateClass::doEventPageEnd(const std::string& name) {
    device()->doEventPageEnd(name.c_str());
}
void CPlatformDelegateClass::setPlayerLevel(int level) { device()->setPlayerLevel(level); }
void CPlatformDelegateClass::doOpenStoreUrl(const std::string& id) { device()->doOpenStoreUrl(id.c_str()); }
void CPlatformDelegateClass::doOpenStoreUrlForTavrel(const std::string& id) {
    device()->doOpenStoreUrlForTavrel(id.c_str());
}
void CPlatformDelegateClass::doListDeveloperApps(const std::string& id) {
    device()->doListDeveloperApps(id.c_str());
}
void CPlatformDelegateClass::doSendEmail() { device()->doSendEmail(); }
void CPlatformDelegateClass::showAppWall() { device()->showAppWall(); }
void CPlatformDelegateClass::openWebUrl(const std::string& url) { device()->openWebUrl(url.c_str()); }

// The last parameter is ignored. The result is the Java side's immediate answer, false also when
// the method is missing; the two handlers below report the outcome separately.
bool CPlatformDelegateClass::doCopyPictureToPhoto(const std::string& src, const std::string& dst, bool) {
    return device()->doCopyPictureToPhoto(src.c_str(), dst.c_str());
}

void CPlatformDelegateClass::onCopyPictureToPhotoFinish() {
    // The check matters because calling an empty std::function throws. The same holds for the
    // other stored callbacks here.
    if (copyFinished_) copyFinished_();
}

void CPlatformDelegateClass::onCopyPictureToPhotoDefeat() {
    if (copyFailed_) copyFailed_();
}

void CPlatformDelegateClass::doShareImage(const std::string& a, const std::string& b, const std::string& c) {
    device()->doShareImage(a.c_str(), b.c_str(), c.c_str());
}

void CPlatformDelegateClass::doSetHorizontalAlignment(int align) {
    device()->doSetHorizontalAlignment(align);
}

void CPlatformDelegateClass::doShake(int n) {
    // Only this path obeys the player's setting; onVibrate() goes to the device whatever
    // shakeEnabled_ says.
    if (shakeEnabled_) device()->doShake(n);
}

void CPlatformDelegateClass::setEnableShake(bool enabled) {
    // The cached flag and the stored value change together, so doShake() follows the new choice at
    // once and the next start reads the same one.
    shakeEnabled_ = enabled;
    eng::UserDefault::getInstance()->setBoolForKey(kEnableShakeKey, enabled);
}

bool CPlatformDelegateClass::getEnableShake() const {
    // Reads the store rather than shakeEnabled_. The two agree as long as the key is written only
    // through setEnableShake(), and the default must match the constructor's.
    return eng::UserDefault::getInstance()->getBoolForKey(kEnableShakeKey, true);
}

bool CPlatformDelegateClass::canVibrate() const {
    // Only looks the method up and does not call it, so true means the device side offers shaking,
    // not that the player has it enabled.
    return platform::PlatformBridge::calls()->hasStaticMethod(platform::kFunctionLibraryClass, "doShake", "(I)V");
}

void CPlatformDelegateClass::onVibrate(int ms) { device()->onVibrate(ms); }
void CPlatformDelegateClass::onCancelVibrate() { device()->onCancelVibrate(); }

std::string CPlatformDelegateClass::downloadUrl(const std::string& url) {
    return device()->downloadUrl(url.c_str());
}
std::string CPlatformDelegateClass::getOnlineParam(const std::string& key) {
    return device()->getOnlineParam(key.c_str());
}
std::string CPlatformDelegateClass::getAppPageInfo() { return device()->getAppPageInfo(); }
std::string CPlatformDelegateClass::getReleaseVersion() { return device()->getReleaseVersion(); }
std::string CPlatformDelegateClass::getDeviceIdentify() { return device()->getDeviceIdentify(); }
std::string CPlatformDelegateClass::getInstallAppPackages() { return device()->getInstallAppPackages(); }
std::string CPlatformDelegateClass::getCurrentCountry() { return device()->getCurrentCountry(); }
std::string CPlatformDelegateClass::getCurVersionName() { return device()->getCurVersionName(); }
int CPlatformDelegateClass::getCurVersionCode() { return device()->getCurVersionCode(); }
std::string CPlatformDelegateClass::getTotalMemory() { return device()->getTotalMemory(); }
std::string CPlatformDelegateClass::getMemoryFree() { return device()->getMemoryFree(); }
std::string CPlatformDelegateClass::getInternalToatalSpace() { return device()->getInternalToatalSpace(); }

bool CPlatformDelegateClass::isNetworkConnected() {
    device()->isNetworkConnected();
    return true;
}

bool CPlatformDelegateClass::isDeviceIPhoneX() const {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    // Judges by screen shape alone, so any tall portrait display counts: 1080 x 2160 is exactly
    // 2.0 and passes, 1080 x 1920 is about 1.78 and does not. The width test comes first to avoid
    // dividing by zero.
    return size.width > 0.0f && size.height / size.width >= 2.0f;
}

// Both offsets follow the ratio test above: a 1080 x 2400 view gives -90 here and 70 below, a 1080
// x 1920 view gives 0 for both.
int CPlatformDelegateClass::isDeviceIPhoneXSh() const { return isDeviceIPhoneX() ? -90 : 0; }
int CPlatformDelegateClass::isDeviceIPhoneXXh() const { return isDeviceIPhoneX() ? 70 : 0; }

void CPlatformDelegateClass::onBannerShow() {
    // Set at once, unlike the rest, so code that asks before the timer fires already sees the
    // banner as shown.
    IsBannerShow = true;
    // The notifications and the re-hide happen on a later frame, never inside the Java callback.
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    // Scheduled to repeat every 0.1 s without end; it acts once per report only because the
    // function removes its own timer.
    scheduler->schedule(
        [this](float) {
            // Without this first step, the notifications and the action would run again at every
            // interval.
            eng::Director::getInstance()->getScheduler()->unschedule(kBannerShowTimer, this);
            eng::NotificationCenter::getInstance()->postNotification("BannerShow");
            eng::NotificationCenter::getInstance()->postNotification("BannerShow2");
            // A banner that appeared while the game wanted it hidden is hidden at once.
            if (!BannerIsVisible) setBannerVisible(false);
            // Runs last, after any re-hide, so the action finds the banner's visibility already
            // settled.
            runAction(BannerShowCall);
        },
        this, 0.1f, eng::kRepeatForever, 0.0f, false, kBannerShowTimer);
}

void CPlatformDelegateClass::onFullAdClose() {
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    // Interval 0, no repeats and a delay of 0.5 make this fire once, half a second after the
    // report. The callback is picked up only then, so one set during the wait is the one that
    // runs.
    scheduler->schedule(
        [this](float) {
            eng::Director::getInstance()->getScheduler()->unschedule(kFullAdCloseTimer, this);
            // One-shot: cleared before it runs, so a second close report finds nothing to run.
            std::function<void()> callback = std::move(FullAdClosedCallback);
            // A moved-from std::function is left in an unspecified state, so this assignment is
            // what guarantees the slot is empty. Clearing before the call also lets the callback
            // store a new one for the next advert.
            FullAdClosedCallback = nullptr;
            if (callback) callback();
        },
        this, 0.0f, 0, 0.5f, false, kFullAdCloseTimer);
}

void CPlatformDelegateClass::onVedioAdEnd() {
    // Runs directly inside the report, with no timer, and the slot is kept, so the same callback
    // serves later videos until it is replaced.
    if (VedioPlayEnd_callBack) VedioPlayEnd_callBack();
}
