#pragma once
// Chooses, at start-up, which implementation answers calls to the Java layer: the desktop
// toolkit by default, the real JVM once the host hands over its JNIEnv.
#include <jni.h>

#include <string>

#include "platform/JavaCallInterface.h"

namespace platform {

class PlatformBridge {
  public:
    /// The active implementation; never null, owned by the bridge (or by whoever installed it).
    static JavaCallInterface* calls();
    /// Switches to the real Java layer through `env` (the game thread's environment, not owned).
    /// Null switches back to the desktop toolkit.
    static void useJniEnv(JNIEnv* env);
    /// Installs another implementation (not owned, e.g. a test double); null restores the default
    /// desktop toolkit.
    static void setCallInterface(JavaCallInterface* calls);

    /// One static call through the active implementation; `fallback` when the method is missing
    /// (quietly: the services' calls never show a message box).
    static JavaValue callOr(const std::string& classPath, const std::string& method,
                            const std::string& signature, const JavaArgs& args, JavaValue fallback);
};

}  // namespace platform
