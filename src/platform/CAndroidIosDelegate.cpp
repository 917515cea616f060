/*
 * Each method is a thin pass-through to one static Java method, called by name through
 * CJavaHelper, and returns the helper's answer unchanged. No state is kept here and no call
 * depends on an earlier one as far as this layer checks. The helper's name spells the signature,
 * return type first: callStaticVoidBoolFunction takes a bool and returns nothing. The quoted names
 * are matched at run time, so the compiler does not notice a changed letter.
 */
#include "platform/CAndroidIosDelegate.h"

#include "platform/CJavaHelper.h"

namespace {
CJavaHelper* java() { return CJavaHelper::getInstance(); }
}  // namespace

void CAndroidIosDelegate::setBannerIsAtTop(bool top) {
    // The Java name differs from the C++ one here and in several methods below, so renaming a
    // method must leave its string alone.
    java()->callStaticVoidBoolFunction("setBannerIsTop", top);
}
void CAndroidIosDelegate::setBannerVisible(bool visible) {
    java()->callStaticVoidBoolFunction("setBannerVisible", visible);
}
void CAndroidIosDelegate::setHalfBannerAdVisiable(bool visible) {
    java()->callStaticVoidBoolFunction("setHalfBannerAdVisiable", visible);
}
// CAdsDelegateClass also calls a "startLoadAds", but through its own class path; this one goes
// wherever the helper sends it.
void CAndroidIosDelegate::startLoadBannerAd() { java()->callStaticVoidVoidFunction("startLoadAds"); }
float CAndroidIosDelegate::getBannerHeight() {
    return java()->callStaticFloatVoidFunction("getBannerHeight");
}
void CAndroidIosDelegate::doRequestFullAd() { java()->callStaticVoidVoidFunction("doRequestFullAd"); }
bool CAndroidIosDelegate::isFullAdFinished() {
    return java()->callStaticBoolVoidFunction("isFullAdFinished");
}
// Forwards at once without asking isFullAdFinished; any such check belongs to the caller. The flag
// is passed on unread.
void CAndroidIosDelegate::doShowInterstitialAd(bool flag) {
    java()->callStaticVoidBoolFunction("doShowFullAdC", flag);
}
// Only reports the Java side's answer; doShowVedioAd does not consult it.
bool CAndroidIosDelegate::getCanPlayVedio() { return java()->callStaticBoolVoidFunction("canShowVedioAd"); }
void CAndroidIosDelegate::doShowVedioAd() { java()->callStaticVoidVoidFunction("doShowVedioAd"); }
void CAndroidIosDelegate::doRate() { java()->callStaticVoidVoidFunction("doRate"); }
void CAndroidIosDelegate::doAlert(const char* text) { java()->callStaticVoidStringFunction("alert", text); }
void CAndroidIosDelegate::doEventByName(const char* name) {
    java()->callStaticVoidStringFunction("doEventByName", name);
}
// The odd spelling is part of the Java method name too, so both sides would have to change
// together. The name goes first, then the value.
void CAndroidIosDelegate::doEventVaule(const char* name, int value) {
    java()->callStaticVoidString_IntFunction("doEventVaule", name, value);
}
// Nothing here remembers an open page, so matching each start with an end is up to the caller.
void CAndroidIosDelegate::doEventPageStart(const char* name) {
    java()->callStaticVoidStringFunction("doEventPageStart", name);
}
void CAndroidIosDelegate::doEventPageEnd(const char* name) {
    java()->callStaticVoidStringFunction("doEventPageEnd", name);
}
void CAndroidIosDelegate::setPlayerLevel(int level) {
    java()->callStaticVoidIntFunction("setPlayerLevel", level);
}
void CAndroidIosDelegate::doOpenStoreUrl(const char* id) {
    java()->callStaticVoidStringFunction("doOpenStoreUrl", id);
}
void CAndroidIosDelegate::doOpenStoreUrlForTavrel(const char* id) {
    java()->callStaticVoidStringFunction("doOpenStoreUrlForTavrel", id);
}
void CAndroidIosDelegate::doListDeveloperApps(const char* id) {
    java()->callStaticVoidStringFunction("doListDeveloperApps", id);
}
void CAndroidIosDelegate::doSendEmail() { java()->callStaticVoidVoidFunction("doSendEmail"); }
void CAndroidIosDelegate::showAppWall() { java()->callStaticVoidVoidFunction("showAppWall"); }
// Source first, destination second: both are plain strings, so swapping them would still compile.
// The result is the Java side's own answer.
bool CAndroidIosDelegate::doCopyPictureToPhoto(const char* src, const char* dst) {
    return java()->callStaticBoolString2Function("copyToPhoto", src, dst);
}
void CAndroidIosDelegate::doShareImage(const char* a, const char* b, const char* c) {
    java()->callStaticVoidString3Function("doShareImage", a, b, c);
}
// The number goes through unconverted, so callers must use the values the Java side expects.
void CAndroidIosDelegate::doSetHorizontalAlignment(int align) {
    java()->callStaticVoidIntFunction("setHorizontalAlignment", align);
}
// Uses a helper of its own instead of the general int one that onVibrate uses, so the two are not
// interchangeable at this level.
void CAndroidIosDelegate::doShake(int n) { java()->callStaticVoidIntForDoShake("doShake", n); }
void CAndroidIosDelegate::onVibrate(int ms) { java()->callStaticVoidIntFunction("vibrate", ms); }
void CAndroidIosDelegate::onCancelVibrate() { java()->callStaticVoidVoidFunction("cancelVibrate"); }
void CAndroidIosDelegate::openWebUrl(const char* url) {
    java()->callStaticVoidStringFunction("openWebUrl", url);
}
// The text comes back as the return value, so the caller waits until the Java method has finished.
std::string CAndroidIosDelegate::downloadUrl(const char* url) {
    return java()->callStaticString_StringFunction("downloadUrl", url);
}
std::string CAndroidIosDelegate::getOnlineParam(const char* key) {
    return java()->callStaticString_StringFunction("GetOnlineParam", key);
}
std::string CAndroidIosDelegate::getAppPageInfo() {
    return java()->callStaticStringVoidFunction("getPackageInfo");
}
std::string CAndroidIosDelegate::getReleaseVersion() {
    return java()->callStaticStringVoidFunction("GetReleaseVersion");
}
std::string CAndroidIosDelegate::getDeviceIdentify() {
    return java()->callStaticStringVoidFunction("GetDeviceIdentify");
}
std::string CAndroidIosDelegate::getInstallAppPackages() {
    return java()->callStaticStringVoidFunction("GetInstallApps");
}
std::string CAndroidIosDelegate::getCurrentCountry() {
    return java()->callStaticStringVoidFunction("getCurrentCountry");
}
std::string CAndroidIosDelegate::getCurVersionName() {
    return java()->callStaticStringVoidFunction("getCurVersionName");
}
// The version code is a number and can be compared directly, while getCurVersionName gives text.
int CAndroidIosDelegate::getCurVersionCode() {
    return java()->callStaticIntVoidFunction("getCurVersionCode");
}
// The memory and space figures arrive as text, so a caller that wants to calculate with them must
// parse them first.
std::string CAndroidIosDelegate::getTotalMemory() {
    return java()->callStaticStringVoidFunction("getTotalMemory");
}
std::string CAndroidIosDelegate::getMemoryFree() {
    return java()->callStaticStringVoidFunction("getMemoryFree");
}
std::string CAndroidIosDelegate::getInternalToatalSpace() {
    return java()->callStaticStringVoidFunction("getInternalToatalSpace");
}
// Asked anew on each call and not cached, so the answer holds only for that moment.
bool CAndroidIosDelegate::isNetworkConnected() {
    return java()->callStaticBoolVoidFunction("isNetworkConnected");
}
