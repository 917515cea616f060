#pragma once
// The one way native code reaches the device's Java layer: a static method named by its class
// path ("cn/quorvel/toolkits/FunctionLibrary"), its name and its JNI signature. Two
// implementations answer it: JniCaller (a real JVM through a JNIEnv) and DesktopToolkit (C++).
#include <string>

#include "platform/JavaValue.h"

namespace platform {

class JavaCallInterface {
  public:
    virtual ~JavaCallInterface() = default;

    /// Calls the static method. Returns false when the class has no such method with that signature
    /// (the method is "missing"); `result` is then left unchanged. On success `*result` (when not
    /// null) holds a value of the signature's result type (std::monostate for V); a Java exception
    /// thrown by the method is cleared, logged, and gives the type's default value.
    virtual bool callStatic(const std::string& classPath, const std::string& method,
                            const std::string& signature, const JavaArgs& args, JavaValue* result) = 0;

    /// True when the static method exists (probes optional methods without calling them).
    virtual bool hasStaticMethod(const std::string& classPath, const std::string& method,
                                 const std::string& signature) = 0;
};

}  // namespace platform
