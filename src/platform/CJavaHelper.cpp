#include "platform/CJavaHelper.h"

#include "core/Log.h"
#include "platform/PlatformBridge.h"
#include "services/MessageBox.h"

using platform::JavaArgs;
using platform::JavaValue;

namespace {

enum class WhenMissing { Quiet, Box };

// A null C string crosses as "" rather than as a null Java reference.
std::string text(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

// One call on the helper's class; the fallback value when the method is missing.
JavaValue call(const std::string& cls, const char* method, const char* signature, const JavaArgs& args,
               JavaValue fallback, WhenMissing missing) {
    JavaValue result;
    const std::string name = text(method);
    if (platform::PlatformBridge::calls()->callStatic(cls, name, signature, args, &result)) return result;
    if (missing == WhenMissing::Box) eng::MessageBox("function not exist!", name);
    return fallback;
}

}  // namespace

void CJavaHelper::callStaticVoidVoidFunction(const char* method) {
    call(className_, method, "()V", {}, {}, WhenMissing::Box);
}

bool CJavaHelper::callStaticBoolVoidFunction(const char* method) {
    return platform::javaValueToBool(call(className_, method, "()Z", {}, false, WhenMissing::Quiet));
}

int CJavaHelper::callStaticIntVoidFunction(const char* method) {
    return static_cast<int>(
        platform::javaValueToInt64(call(className_, method, "()I", {}, int32_t{0}, WhenMissing::Quiet)));
}

float CJavaHelper::callStaticFloatVoidFunction(const char* method) {
    return static_cast<float>(
        platform::javaValueToDouble(call(className_, method, "()F", {}, 0.0f, WhenMissing::Quiet)));
}

std::string CJavaHelper::callStaticStringVoidFunction(const char* method) {
    return platform::javaValueToString(
        call(className_, method, "()Ljava/lang/String;", {}, std::string(), WhenMissing::Box));
}

void CJavaHelper::callStaticVoidBoolFunction(const char* method, bool flag) {
    call(className_, method, "(Z)V", {flag}, {}, WhenMissing::Quiet);
}

void CJavaHelper::callStaticVoidIntFunction(const char* method, int n) {
    call(className_, method, "(I)V", {int32_t{n}}, {}, WhenMissing::Box);
}

void CJavaHelper::callStaticVoidIntForDoShake(const char* method, int n) {
    call(className_, method, "(I)V", {int32_t{n}}, {}, WhenMissing::Box);
}

void CJavaHelper::callStaticVoidStringFunction(const char* method, const char* s) {
    call(className_, method, "(Ljava/lang/String;)V", {text(s)}, {}, WhenMissing::Quiet);
}

void CJavaHelper::callStaticVoidString_IntFunction(const char* method, const char* s, int n) {
    call(className_, method, "(Ljava/lang/String;I)V", {text(s), int32_t{n}}, {}, WhenMissing::Box);
}

void CJavaHelper::callStaticVoidString3Function(const char* method, const char* a, const char* b,
                                                const char* c) {
    call(className_, method, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {text(a), text(b), text(c)}, {}, WhenMissing::Quiet);
}

std::string CJavaHelper::callStaticString_StringFunction(const char* method, const char* s) {
    JavaValue result;
    if (!platform::PlatformBridge::calls()->callStatic(
            className_, text(method), "(Ljava/lang/String;)Ljava/lang/String;", {text(s)}, &result)) {
        return std::string();
    }
    std::string answer = platform::javaValueToString(result);
    ENG_LOGI("99999%s", answer.c_str());
    return answer;
}

bool CJavaHelper::callStaticBoolString2Function(const char* method, const char* a, const char* b) {
    return platform::javaValueToBool(call(className_, method, "(Ljava/lang/String;Ljava/lang/String;)Z",
                                          {text(a), text(b)}, false, WhenMissing::Quiet));
}
