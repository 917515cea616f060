#pragma once
// Device facts: memory from the Java device library, the rest answered natively.
#include <cstdint>

#include "platform/CSingletonClass.h"

class DeviceManagerClass : public CSingletonClass<DeviceManagerClass> {
  public:
    /// Total memory in bytes as the Java side reports it; 0 when the method is missing.
    int64_t getTotalMemory();
    /// Free memory in bytes; 0 when the method is missing.
    int64_t getMemoryFree();
    /// Always false: every device is treated as a normal-memory device.
    bool isLowMemoryDevice_fuc() const { return false; }
    /// Always true.
    bool isNetworkConnected() const { return true; }

  private:
    friend class CSingletonClass<DeviceManagerClass>;
    DeviceManagerClass() = default;
};
