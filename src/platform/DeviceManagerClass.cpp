/*
 * Reads both memory figures through argument-free static Java calls with a long result; the
 * int64_t zero fallback matches that type, and javaValueToInt64 unwraps it.
 */
#include "platform/DeviceManagerClass.h"

#include "platform/PlatformBridge.h"
#include "platform/ToolkitClasses.h"

using platform::PlatformBridge;

int64_t DeviceManagerClass::getTotalMemory() {
    return platform::javaValueToInt64(
        PlatformBridge::callOr(platform::kDeviceLibraryClass, "getTotalMemory", "()J", {}, int64_t{0}));
}

int64_t DeviceManagerClass::getMemoryFree() {
    return platform::javaValueToInt64(
        PlatformBridge::callOr(platform::kDeviceLibraryClass, "getMemoryFree", "()J", {}, int64_t{0}));
}
