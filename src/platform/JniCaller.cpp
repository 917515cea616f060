/*
 * Carries out static Java calls that are described by text: a class path, a method name and a
 * signature, with the arguments as variants. A call is first checked against its parsed signature,
 * then resolved to a method id; only after that are the arguments converted, the JNI function for
 * the result type chosen and the answer converted back. Classes, ids and signatures stay in maps
 * for the life of the object. Exceptions from look-ups, string creation and the called method are
 * cleared here, so callers see false, null or a default value instead.
 */
#include "platform/JniCaller.h"

#include <array>
#include <memory>
#include <vector>

#include "core/Log.h"
#include "platform/JavaSignature.h"
#include "platform/JniLocalRef.h"
#include "platform/Utf16Codec.h"

namespace platform {

JniCaller::JniCaller(JNIEnv* env) : env_(env) {}

// The environment must still be usable at this point. Classes that were not found are stored as
// null and have nothing to delete; the class pointers in `cache_` are only borrowed from this map
// and need no release of their own.
JniCaller::~JniCaller() {
    for (auto& [path, cls] : classes_) {
        if (cls != nullptr) env_->DeleteGlobalRef(cls);
    }
}

bool JniCaller::clearException(const char* what, const std::string& method) {
    if (!env_->ExceptionCheck()) return false;
    env_->ExceptionClear();
    ENG_LOGW("java: %s %s raised an exception (cleared)", what, method.c_str());
    return true;
}

jclass JniCaller::findClass(const std::string& classPath) {
    auto it = classes_.find(classPath);
    // A stored null is returned as well, so several methods of one absent class cost a single
    // FindClass.
    if (it != classes_.end()) return it->second;
    jclass global = nullptr;
    JniLocalRef<jclass> local(env_, env_->FindClass(classPath.c_str()));
    if (!local) {
        // FindClass leaves a NoClassDefFoundError pending; any later JNI call would abort.
        env_->ExceptionClear();
        ENG_LOGW("java: class %s not found", classPath.c_str());
    } else {
        // The local reference ends with this function, so the map needs a global one. It also
        // keeps the class from being unloaded, which would make the cached method ids invalid.
        global = static_cast<jclass>(env_->NewGlobalRef(local.get()));
    }
    classes_.emplace(classPath, global);
    return global;
}

const JniCaller::Entry& JniCaller::lookup(const std::string& classPath, const std::string& method,
                                          const std::string& signature) {
    auto it = cache_.find(JavaMethodKeyView(classPath, method, signature));
    if (it != cache_.end()) return it->second;

    Entry entry;
    entry.cls = findClass(classPath);
    if (entry.cls != nullptr) {
        entry.id = env_->GetStaticMethodID(entry.cls, method.c_str(), signature.c_str());
        if (entry.id == nullptr) {
            env_->ExceptionClear();  // NoSuchMethodError
            ENG_LOGW("java: %s.%s%s not found", classPath.c_str(), method.c_str(), signature.c_str());
        }
    }
    // Map elements do not move when others are inserted, so the returned reference stays good for
    // the life of the object, even if a Java method calls back into native code that adds entries.
    return cache_.emplace(JavaMethodKey(classPath, method, signature), entry).first->second;
}

const JavaSignature& JniCaller::parsed(const std::string& signature) {
    auto it = signatures_.find(signature);
    if (it == signatures_.end()) it = signatures_.emplace(signature, JavaSignature(signature)).first;
    return it->second;
}

bool JniCaller::hasStaticMethod(const std::string& classPath, const std::string& method,
                                const std::string& signature) {
    // A signature that does not parse is answered here, without asking the JVM or adding an entry
    // to the method cache.
    if (!parsed(signature).isValid()) return false;
    return lookup(classPath, method, signature).id != nullptr;
}

// False means that Java was not called and `result` is untouched. A method that ran but threw
// still gives true, with the default value of its result type.
bool JniCaller::callStatic(const std::string& classPath, const std::string& method,
                           const std::string& signature, const JavaArgs& args, JavaValue* result) {
    const JavaSignature& sig = parsed(signature);
    // The conversion loop relies on this check: it indexes the parameters by argument position and
    // uses std::get, which throws when the variant holds another kind.
    if (!sig.acceptsArgs(args)) {
        ENG_LOGE("java: %s%s called with unsuitable arguments", method.c_str(), signature.c_str());
        return false;
    }
    const Entry& entry = lookup(classPath, method, signature);
    if (entry.id == nullptr) return false;

    // Arguments; every string is a local reference released when the call is over. The toolkit's
    // methods take at most three, which fit on the stack.
    std::array<jvalue, 4> few{};
    // Four arguments leave `many` empty, so the stack array serves; five make it hold five
    // elements, and `values` points there instead.
    std::vector<jvalue> many(args.size() > few.size() ? args.size() : 0);
    jvalue* values = many.empty() ? few.data() : many.data();
    // JniLocalRef can be neither copied nor moved, so each guard is held by pointer to let the
    // vector grow. The guards must outlive the call, as `values` holds only the bare references.
    std::vector<std::unique_ptr<JniLocalRef<jstring>>> strings;
    for (size_t i = 0; i < args.size(); ++i) {
        const JavaValue& a = args[i];
        switch (sig.parameters()[i]) {
            case JavaType::Boolean:
                values[i].z = std::get<bool>(a) ? JNI_TRUE : JNI_FALSE;
                break;
            case JavaType::Int:
                values[i].i = std::get<int32_t>(a);
                break;
            case JavaType::Long:
                values[i].j = std::get<int64_t>(a);
                break;
            case JavaType::Float:
                values[i].f = std::get<float>(a);
                break;
            case JavaType::Double:
                values[i].d = std::get<double>(a);
                break;
            case JavaType::String:
                strings.push_back(std::make_unique<JniLocalRef<jstring>>(
                    env_, newJavaString(env_, std::get<std::string>(a))));
                // This is null if the string could not be created; the method is then called with
                // a null argument.
                values[i].l = strings.back()->get();
                break;
            case JavaType::Void:
                break;
        }
    }

    JavaValue out = defaultJavaValue(sig.result());
    switch (sig.result()) {
        case JavaType::Void:
            env_->CallStaticVoidMethodA(entry.cls, entry.id, values);
            break;
        case JavaType::Boolean:
            out = env_->CallStaticBooleanMethodA(entry.cls, entry.id, values) == JNI_TRUE;
            break;
        case JavaType::Int:
            out = int32_t{env_->CallStaticIntMethodA(entry.cls, entry.id, values)};
            break;
        case JavaType::Long:
            out = int64_t{env_->CallStaticLongMethodA(entry.cls, entry.id, values)};
            break;
        case JavaType::Float:
            out = env_->CallStaticFloatMethodA(entry.cls, entry.id, values);
            break;
        case JavaType::Double:
            out = env_->CallStaticDoubleMethodA(entry.cls, entry.id, values);
            break;
        case JavaType::String: {
            JniLocalRef<jstring> text(env_, static_cast<jstring>(env_->CallStaticObjectMethodA(
                                                entry.cls, entry.id, values)));
            // String functions must not be called while an exception is pending, so the text is
            // read only after this check; otherwise `out` keeps its default.
            if (!env_->ExceptionCheck()) out = fromJavaString(env_, text.get());
            break;
        }
    }
    // What a JNI call returns is meaningless once the method has thrown, so the value is replaced
    // before it reaches the caller.
    if (clearException("call", method)) out = defaultJavaValue(sig.result());
    if (result != nullptr) *result = std::move(out);
    return true;
}

jstring JniCaller::newJavaString(JNIEnv* env, const std::string& utf8) {
    const std::u16string units = Utf16Codec::utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length counts UTF-16 units, not characters: U+1F600 is four bytes in UTF-8 and arrives
    // here as the two units D83D DE00.
    jstring s =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (s == nullptr) {
        env->ExceptionClear();  // OutOfMemoryError
        ENG_LOGE("java: could not make a string of %zu characters", units.size());
    }
    return s;
}

std::string JniCaller::fromJavaString(JNIEnv* env, jstring text) {
    if (text == nullptr) return std::string();
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (chars == nullptr) {
        env->ExceptionClear();
        return std::string();
    }
    // The units need not end in a zero, so the length is passed along. The text is copied out
    // before the buffer is released.
    std::string out =
        Utf16Codec::utf16ToUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return out;
}

}  // namespace platform
