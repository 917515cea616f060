#pragma once
// Values that cross the border to the device's Java layer, and the small set of JNI types the
// toolkit's static methods use.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform {

/// One argument or result of a static Java call. std::monostate stands for "void" (no result).
/// int32_t is Java's int (I), int64_t Java's long (J), std::string a java.lang.String as UTF-8.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;
using JavaArgs = std::vector<JavaValue>;

/// The Java types a toolkit signature may use.
enum class JavaType { Void, Boolean, Int, Long, Float, Double, String };

/// The JavaValue alternative that carries a value of `type` (Void -> std::monostate).
JavaValue defaultJavaValue(JavaType type);
/// True when `value` holds the alternative that `type` calls for.
bool javaValueHasType(const JavaValue& value, JavaType type);

/// Lenient readers of a result: the held value converted, or the fallback for another kind.
bool javaValueToBool(const JavaValue& value, bool fallback = false);
int64_t javaValueToInt64(const JavaValue& value, int64_t fallback = 0);
double javaValueToDouble(const JavaValue& value, double fallback = 0.0);
/// A string result as UTF-8; "" (or the fallback) for any other kind.
std::string javaValueToString(const JavaValue& value, const std::string& fallback = "");

}  // namespace platform
