/*
 * Reads remote settings by passing the key to a static Java getter and converting the returned
 * JavaValue to the C++ type. The caller's default travels through the same conversion as a real
 * answer, so its type has to suit the converter.
 */
#include "platform/RemoteConfigLibraryClass.h"

#include "platform/PlatformBridge.h"
#include "platform/ToolkitClasses.h"

using platform::JavaValue;
using platform::PlatformBridge;

RemoteConfigLibraryClass* RemoteConfigLibraryClass::getInstance() {
    static RemoteConfigLibraryClass instance;
    return &instance;
}

RemoteConfigLibraryClass::RemoteConfigLibraryClass() : classPath_(platform::kRemoteConfigLibraryClass) {}

std::string RemoteConfigLibraryClass::getString(const std::string& key, const std::string& defaultValue) {
    return platform::javaValueToString(PlatformBridge::callOr(
        classPath_, "getString", "(Ljava/lang/String;)Ljava/lang/String;", {key}, defaultValue));
}

bool RemoteConfigLibraryClass::getBoolean(const std::string& key, bool defaultValue) {
    return platform::javaValueToBool(
        PlatformBridge::callOr(classPath_, "getBoolean", "(Ljava/lang/String;)Z", {key}, defaultValue));
}

int32_t RemoteConfigLibraryClass::getLong(const std::string& key, int32_t defaultValue) {
    // The default is widened to 64 bits to match the Java long (J); it returns unchanged from the
    // narrowing below.
    const int64_t v = platform::javaValueToInt64(
        PlatformBridge::callOr(classPath_, "getLong", "(Ljava/lang/String;)J", {key}, int64_t{defaultValue}));
    // Keeps the low 32 bits: 4294967297 becomes 1 and 3000000000 becomes -1294967296.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

double RemoteConfigLibraryClass::getDouble(const std::string& key, double defaultValue) {
    return platform::javaValueToDouble(
        PlatformBridge::callOr(classPath_, "getDouble", "(Ljava/lang/String;)D", {key}, defaultValue));
}
