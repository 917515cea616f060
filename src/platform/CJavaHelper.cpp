/*
 * Turns C++ calls into static Java calls by pairing each call shape with its signature string and
 * passing both to PlatformBridge. Nearly all shapes go through call(), which copies the arguments
 * into a list chosen by nesting depth, runs the bridge call and swaps in a fallback when the
 * bridge returns false; the shape function then converts the JavaValue to its own return type. The
 * class name is read at the moment of the call, so setClassName must come first, as
 * CPlatformDelegateClass does in its constructor.
 */
#include "platform/CJavaHelper.h"

#include "core/Log.h"
#include "platform/PlatformBridge.h"
#include "services/MessageBox.h"

using platform::JavaArgs;
using platform::JavaValue;

namespace {

// A null C string crosses as "" rather than as a null Java reference.
std::string text(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

}  // namespace

CJavaHelper::CJavaHelper() {
    // Room for the most arguments a call shape passes, so the first call of play takes none.
    for (JavaArgs& list : argLists_) list.reserve(3);
}

JavaValue CJavaHelper::call(const char* method, const char* signature, std::initializer_list<JavaValue> args,
                            JavaValue fallback, WhenMissing missing) {
    JavaArgs spare;
    // The index is the number of calls already in progress: an outermost call takes list 0, a call
    // made from inside it list 1, and a fifth nested one, with callDepth_ at 4, falls back to
    // spare. With one shared list, the inner call would overwrite the arguments of the outer one.
    JavaArgs& list = callDepth_ < argLists_.size() ? argLists_[callDepth_] : spare;
    list.assign(args);
    // Counts this call until the function ends; the destructor lowers the depth on both return
    // paths and on an exception, so the list becomes free again.
    struct Depth {
        size_t& depth;
        explicit Depth(size_t& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } inCall(callDepth_);
    JavaValue result;
    const std::string name = text(method);
    if (platform::PlatformBridge::calls()->callStatic(className_, name, signature, list, &result)) return result;
    if (missing == WhenMissing::Box) eng::MessageBox("function not exist!", name);
    return fallback;
}

void CJavaHelper::callStaticVoidVoidFunction(const char* method) {
    call(method, "()V", {}, {}, WhenMissing::Box);
}

bool CJavaHelper::callStaticBoolVoidFunction(const char* method) {
    return platform::javaValueToBool(call(method, "()Z", {}, false, WhenMissing::Quiet));
}

int CJavaHelper::callStaticIntVoidFunction(const char* method) {
    return static_cast<int>(
        platform::javaValueToInt64(call(method, "()I", {}, int32_t{0}, WhenMissing::Quiet)));
}

float CJavaHelper::callStaticFloatVoidFunction(const char* method) {
    return static_cast<float>(
        platform::javaValueToDouble(call(method, "()F", {}, 0.0f, WhenMissing::Quiet)));
}

std::string CJavaHelper::callStaticStringVoidFunction(const char* method) {
    return platform::javaValueToString(
        call(method, "()Ljava/lang/String;", {}, std::string(), WhenMissing::Box));
}

void CJavaHelper::callStaticVoidBoolFunction(const char* method, bool flag) {
    call(method, "(Z)V", {flag}, {}, WhenMissing::Quiet);
}

void CJavaHelper::callStaticVoidIntFunction(const char* method, int n) {
    call(method, "(I)V", {int32_t{n}}, {}, WhenMissing::Box);
}

void CJavaHelper::callStaticVoidIntForDoShake(const char* method, int n) {
    call(method, "(I)V", {int32_t{n}}, {}, WhenMissing::Box);
}

void CJavaHelper::callStaticVoidStringFunction(const char* method, const char* s) {
    call(method, "(Ljava/lang/String;)V", {text(s)}, {}, WhenMissing::Quiet);
}

void CJavaHelper::callStaticVoidString_IntFunction(const char* method, const char* s, int n) {
    call(method, "(Ljava/lang/String;I)V", {text(s), int32_t{n}}, {}, WhenMissing::Box);
}

void CJavaHelper::callStaticVoidString3Function(const char* method, const char* a, const char* b,
                                                const char* c) {
    call(method, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {text(a), text(b), text(c)}, {}, WhenMissing::Quiet);
}

std::string CJavaHelper::callStaticString_StringFunction(const char* method, const char* s) {
    JavaValue result;
    // Goes to the bridge directly rather than through call(), so it uses no kept list and leaves
    // callDepth_ alone.
    if (!platform::PlatformBridge::calls()->callStatic(
            className_, text(method), "(Ljava/lang/String;)Ljava/lang/String;", {text(s)}, &result)) {
        return std::string();
    }
    std::string answer = platform::javaValueToString(result);
    ENG_LOGI("99999%s", answer.c_str());
    return answer;
}

bool CJavaHelper::callStaticBoolString2Function(const char* method, const char* a, const char* b) {
    return platform::javaValueToBool(call(method, "(Ljava/lang/String;Ljava/lang/String;)Z",
                                          {text(a), text(b)}, false, WhenMissing::Quiet));
}
