#pragma once
// Static calls on one Java class, one function per call shape. Each shape has a fixed JNI
// signature; when the method is missing it answers false, 0 or "" and, for the shapes marked
// below, shows "function not exist!" in the message box titled with the method name.
#include <array>
#include <initializer_list>
#include <string>

#include "platform/CSingletonClass.h"
#include "platform/JavaValue.h"

class CJavaHelper : public CSingletonClass<CJavaHelper> {
  public:
    /// Slash-separated path of the class whose static methods are called.
    void setClassName(const std::string& classPath) { className_ = classPath; }
    const std::string& getClassName() const { return className_; }

    /// "()V"; missing: message box.
    void callStaticVoidVoidFunction(const char* method);
    /// "()Z"; missing: false.
    bool callStaticBoolVoidFunction(const char* method);
    /// "()I"; missing: 0.
    int callStaticIntVoidFunction(const char* method);
    /// "()F"; missing: 0.
    float callStaticFloatVoidFunction(const char* method);
    /// "()Ljava/lang/String;" as UTF-8; missing: message box and "".
    std::string callStaticStringVoidFunction(const char* method);
    /// "(Z)V"; missing: nothing.
    void callStaticVoidBoolFunction(const char* method, bool flag);
    /// "(I)V"; missing: message box.
    void callStaticVoidIntFunction(const char* method, int n);
    /// "(I)V" for "doShake"; missing: message box.
    void callStaticVoidIntForDoShake(const char* method, int n);
    /// "(Ljava/lang/String;)V"; missing: nothing.
    void callStaticVoidStringFunction(const char* method, const char* s);
    /// "(Ljava/lang/String;I)V"; missing: message box.
    void callStaticVoidString_IntFunction(const char* method, const char* s, int n);
    /// "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"; missing: nothing.
    void callStaticVoidString3Function(const char* method, const char* a, const char* b, const char* c);
    /// "(Ljava/lang/String;)Ljava/lang/String;" as UTF-8, the answer logged; missing: "".
    std::string callStaticString_StringFunction(const char* method, const char* s);
    /// "(Ljava/lang/String;Ljava/lang/String;)Z" (the picture-copy call); missing: false.
    bool callStaticBoolString2Function(const char* method, const char* a, const char* b);

  private:
    friend class CSingletonClass<CJavaHelper>;
    CJavaHelper();
    enum class WhenMissing { Quiet, Box };
    // One call on the helper's class; `fallback` when the method is missing.
    platform::JavaValue call(const char* method, const char* signature, std::initializer_list<platform::JavaValue> args,
                             platform::JavaValue fallback, WhenMissing missing);

    std::string className_;
    // Argument lists kept with their capacity, one per call in progress (a Java method may call
    // back into the game, which calls Java again), so that a call with arguments (the vibration
    // of every hit) allocates only the first time. Deeper calls use a list of their own.
    std::array<platform::JavaArgs, 4> argLists_;
    size_t callDepth_ = 0;
};
