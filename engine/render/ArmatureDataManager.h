#pragma once
// The store of armature definitions loaded from armature JSON files (format in engine/README.md).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/ArmatureData.h"

namespace eng {

class ArmatureDataManager {
public:
    /// The one instance, created on first use.
    static ArmatureDataManager* getInstance();

    /// Loads every armature of a file (through FileUtils). Loading a file again replaces what it
    /// defined. False (logged once) when the file is missing or defines no usable armature.
    bool addArmatureFileInfo(const std::string& path);
    /// Forgets the armatures a file defined (armatures already made keep their bones).
    void removeArmatureFileInfo(const std::string& path);
    /// The definition called `name` or null (owned by the manager; valid until it is removed).
    const ArmatureData* getArmatureData(const std::string& name) const;
    /// The same, shared: it stays valid for the holder after the manager forgets it.
    std::shared_ptr<const ArmatureData> shareArmatureData(const std::string& name) const;
    /// Forgets everything.
    void clear();

private:
    ArmatureDataManager() = default;
    std::unordered_map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
    std::unordered_map<std::string, std::vector<std::string>> namesByFile_;
};

}  // namespace eng
