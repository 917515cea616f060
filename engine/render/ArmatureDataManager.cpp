/*
 * Keeps parsed armature definitions in a map by armature name, with a second map from file path to
 * the names that file defined. Loading fills both, and removal reads the second to know what to
 * erase from the first, so the two must change together.
 */
#include "render/ArmatureDataManager.h"

#include "core/Log.h"
#include "services/FileUtils.h"

namespace eng {

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager instance;
    return &instance;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    if (FileUtils::getInstance()->fullPathForFilename(path).empty()) {
        ENG_LOGE("armature file %s is missing", path.c_str());
        return false;
    }
    const std::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        ENG_LOGE("armature file %s is empty or unreadable", path.c_str());
        return false;
    }
    std::vector<ArmatureData> parsed;
    // Parsing goes into a local list first, so a reload that yields no armature leaves the earlier
    // definitions of this file in place.
    if (parseArmatureJson(text, path, parsed) == 0) return false;
    removeArmatureFileInfo(path);
    auto& names = namesByFile_[path];
    for (auto& a : parsed) {
        // The name is copied out before the next line moves the struct away, and that copy serves
        // as the map key.
        names.push_back(a.name);
        armatures_[names.back()] = std::make_shared<const ArmatureData>(std::move(a));
    }
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
    auto it = namesByFile_.find(path);
    if (it == namesByFile_.end()) return;
    for (const auto& n : it->second) armatures_.erase(n);
    namesByFile_.erase(it);
}

const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second.get();
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::shareArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second;
}

void ArmatureDataManager::clear() {
    armatures_.clear();
    namesByFile_.clear();
}

}  // namespace eng
