/*
 * Maps each Java type to one variant alternative and reads results back out. defaultJavaValue
 * holds that mapping, and javaValueHasType relies on it, so the two cannot disagree. The type
 * check is strict, while the readers convert between some kinds and otherwise return the fallback.
 */
#include "platform/JavaValue.h"

namespace platform {

JavaValue defaultJavaValue(JavaType type) {
    switch (type) {
        case JavaType::Void:
            return std::monostate{};
        case JavaType::Boolean:
            return false;
        case JavaType::Int:
            // The exact-width type selects the alternative, so Int and Long stay distinct.
            return int32_t{0};
        case JavaType::Long:
            return int64_t{0};
        case JavaType::Float:
            return 0.0f;
        case JavaType::Double:
            return 0.0;
        case JavaType::String:
            return std::string();
    }
    return std::monostate{};
}

// Compares alternatives, not contents: an int32_t 5 does not match Long, although it would fit.
bool javaValueHasType(const JavaValue& value, JavaType type) {
    return value.index() == defaultJavaValue(type).index();
}

// Any nonzero integer counts as true; floating-point values and strings give the fallback.
bool javaValueToBool(const JavaValue& value, bool fallback) {
    if (const bool* b = std::get_if<bool>(&value)) return *b;
    if (const int32_t* i = std::get_if<int32_t>(&value)) return *i != 0;
    if (const int64_t* l = std::get_if<int64_t>(&value)) return *l != 0;
    return fallback;
}

int64_t javaValueToInt64(const JavaValue& value, int64_t fallback) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) return *i;
    if (const int64_t* l = std::get_if<int64_t>(&value)) return *l;
    if (const bool* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
    return fallback;
}

// Unlike the integer reader, this one gives the fallback for a bool. A long beyond 2^53 in
// magnitude may be rounded.
double javaValueToDouble(const JavaValue& value, double fallback) {
    if (const float* f = std::get_if<float>(&value)) return *f;
    if (const double* d = std::get_if<double>(&value)) return *d;
    if (const int32_t* i = std::get_if<int32_t>(&value)) return *i;
    if (const int64_t* l = std::get_if<int64_t>(&value)) return static_cast<double>(*l);
    return fallback;
}

std::string javaValueToString(const JavaValue& value, const std::string& fallback) {
    if (const std::string* s = std::get_if<std::string>(&value)) return *s;
    return fallback;
}

}  // namespace platform
