/*
 * Turns analytics reports into static calls on one Java class, whose path the constructor stores
 * once for every send. Game code enters through the free function at the end, which fetches the
 * shared instance and forwards the name. Arguments are listed in signature order, and the empty
 * fallback fits the void results.
 */
#include "platform/FirebaseAnalyticsService.h"

#include "platform/PlatformBridge.h"
#include "platform/ToolkitClasses.h"

using platform::PlatformBridge;

FirebaseAnalyticsService* FirebaseAnalyticsService::getInstance() {
    static FirebaseAnalyticsService* instance = new FirebaseAnalyticsService();
    return instance;
}

FirebaseAnalyticsService::FirebaseAnalyticsService() : classPath_(platform::kAnalyticsLibraryClass) {}

void FirebaseAnalyticsService::trackEvent(const std::string& name) {
    PlatformBridge::callOr(classPath_, "trackEvent", "(Ljava/lang/String;)V", {name}, {});
}

void FirebaseAnalyticsService::trackEvent2(const std::string& a, const std::string& b, const std::string& c) {
    PlatformBridge::callOr(classPath_, "trackEvent2",
                           "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {a, b, c}, {});
}

void FirebaseAnalyticsService::trackLevelUp(int level) {
    PlatformBridge::callOr(classPath_, "trackLevelUp", "(I)V", {int32_t{level}}, {});
}

void track_firebase_event(const std::string& name) {
    FirebaseAnalyticsService::getInstance()->trackEvent(name);
}
