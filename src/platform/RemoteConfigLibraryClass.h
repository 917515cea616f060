#pragma once
// Remote-configuration values from the Java remote-configuration library. Each getter gives the
// caller's default when the method is missing (or, on the desktop, when no value is configured).
#include <cstdint>
#include <string>

#include "core/Ref.h"

class RemoteConfigLibraryClass : public eng::Ref {
  public:
    /// The one instance (function-local static, lives until process exit).
    static RemoteConfigLibraryClass* getInstance();

    /// The remote text of `key` (UTF-8), or `defaultValue`.
    std::string getString(const std::string& key, const std::string& defaultValue);
    bool getBoolean(const std::string& key, bool defaultValue);
    /// The remote whole number narrowed to 32 bits (two's complement wrap), or `defaultValue`.
    int32_t getLong(const std::string& key, int32_t defaultValue);
    double getDouble(const std::string& key, double defaultValue);

    const std::string& getClassPath() const { return classPath_; }

  private:
    RemoteConfigLibraryClass();
    std::string classPath_;
};
