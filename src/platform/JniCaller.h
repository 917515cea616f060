#pragma once
// The real Java layer: static calls through the JNIEnv of the thread that runs the game.
// Method ids are looked up once per (class, method, signature) and cached together with a global
// reference of the class; a failed look-up is cached too, so a missing optional method costs one
// look-up, not one per frame.
#include <jni.h>

#include <map>
#include <string>

#include "platform/JavaCallInterface.h"
#include "platform/JavaMethodKey.h"
#include "platform/JavaSignature.h"

namespace platform {

class JniCaller : public JavaCallInterface {
  public:
    /// Uses `env` (not owned; it must stay valid and be used on its own thread only).
    explicit JniCaller(JNIEnv* env);
    /// Deletes the cached global class references.
    ~JniCaller() override;
    JniCaller(const JniCaller&) = delete;
    JniCaller& operator=(const JniCaller&) = delete;

    bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                    const JavaArgs& args, JavaValue* result) override;
    bool hasStaticMethod(const std::string& classPath, const std::string& method,
                         const std::string& signature) override;

    /// A new local java.lang.String holding `utf8` (invalid bytes become U+FFFD); the caller
    /// deletes it. Null only when the JVM is out of memory (the exception is cleared).
    static jstring newJavaString(JNIEnv* env, const std::string& utf8);
    /// The UTF-8 text of a Java string (surrogate pairs combined, lone ones U+FFFD); "" for null.
    static std::string fromJavaString(JNIEnv* env, jstring text);

  private:
    struct Entry {
        jclass cls = nullptr;    // borrowed from classes_
        jmethodID id = nullptr;  // null when missing
    };
    // The cached global reference of a class; null (also cached) when it does not exist.
    jclass findClass(const std::string& classPath);
    const Entry& lookup(const std::string& classPath, const std::string& method,
                        const std::string& signature);
    // The parsed signature, kept: a call in every frame (a vibration per hit) parses nothing.
    const JavaSignature& parsed(const std::string& signature);
    // Logs and clears a pending Java exception; true when there was one.
    bool clearException(const char* what, const std::string& method);

    JNIEnv* env_;
    std::map<std::string, jclass> classes_;  // global references
    // Both looked up without building a key.
    std::map<JavaMethodKey, Entry, JavaMethodKeyLess> cache_;
    std::map<std::string, JavaSignature, std::less<>> signatures_;
};

}  // namespace platform
