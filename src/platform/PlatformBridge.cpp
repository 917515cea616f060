/*
 * Routes Java calls by a fixed precedence: an installed interface first, then the JNI caller, then
 * the desktop toolkit. The choice is made afresh on each call, so switching takes effect at once.
 */
#include "platform/PlatformBridge.h"

#include <memory>

#include "platform/DesktopToolkit.h"
#include "platform/JniCaller.h"

namespace platform {
namespace {

std::unique_ptr<JniCaller>& jniCaller() {
    static std::unique_ptr<JniCaller> caller;
    return caller;
}

JavaCallInterface*& installed() {
    static JavaCallInterface* calls = nullptr;
    return calls;
}

}  // namespace

JavaCallInterface* PlatformBridge::calls() {
    if (JavaCallInterface* c = installed()) return c;
    if (jniCaller()) return jniCaller().get();
    return DesktopToolkit::getInstance();
}

void PlatformBridge::useJniEnv(JNIEnv* env) {
    // Replacing the caller deletes the old one, so pointers obtained from calls() earlier must not
    // be kept across this.
    jniCaller().reset(env != nullptr ? new JniCaller(env) : nullptr);
}

void PlatformBridge::setCallInterface(JavaCallInterface* calls) { installed() = calls; }

JavaValue PlatformBridge::callOr(const std::string& classPath, const std::string& method,
                                 const std::string& signature, const JavaArgs& args, JavaValue fallback) {
    JavaValue result;
    // The result counts only when callStatic reports success.
    if (calls()->callStatic(classPath, method, signature, args, &result)) return result;
    return fallback;
}

}  // namespace platform
