// libFuzzer target for armature files (our JSON subset): the parser's promises — parents before
// children, unique bone names, keyframes sorted, a movement never shorter than its last keyframe —
// and then building each armature and playing each movement for a while without a NaN in a bone.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/AutoreleasePool.h"
#include "render/Armature.h"
#include "render/ArmatureAnimation.h"
#include "render/ArmatureData.h"
#include "render/ArmatureDataManager.h"

namespace {

void checkArmature(const eng::ArmatureData& armature) {
    fuzz::check(!armature.name.empty());
    std::set<std::string> seen;
    for (const eng::BoneData& bone : armature.bones) {
        fuzz::check(!bone.name.empty() && seen.count(bone.name) == 0);
        fuzz::check(bone.parent.empty() || seen.count(bone.parent) == 1);
        seen.insert(bone.name);
    }
    for (const eng::MovementData& movement : armature.movements) {
        // A number too large for a float reads as infinity: a movement that never ends is what such
        // a file asks for, so only NaN (which no comparison orders) is a fault.
        fuzz::check(!movement.name.empty() && !std::isnan(movement.duration));
        for (const auto& [bone, frames] : movement.frames) {
            for (std::size_t i = 0; i < frames.size(); ++i) {
                fuzz::check(!std::isnan(frames[i].t) && frames[i].t <= movement.duration);
                fuzz::check(i == 0 || frames[i - 1].t <= frames[i].t);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratchDir();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<eng::ArmatureData> parsed;
    const int added = eng::parseArmatureJson(text, "fuzz.json", parsed);
    fuzz::check(added >= 0 && static_cast<std::size_t>(added) == parsed.size());
    for (const eng::ArmatureData& armature : parsed) checkArmature(armature);
    if (added == 0) return 0;

    fuzz::writeScratchFile("fuzz.json", text);
    eng::ArmatureDataManager* manager = eng::ArmatureDataManager::getInstance();
    fuzz::check(manager->addArmatureFileInfo("fuzz.json"));
    for (const eng::ArmatureData& definition : parsed) {
        eng::Armature* armature = eng::Armature::create(definition.name);
        for (const eng::MovementData& movement : definition.movements) {
            armature->getAnimation()->play(movement.name);
            for (int frame = 0; frame < 8; ++frame) armature->update(0.25f);
            for (const eng::BoneData& bone : definition.bones) {
                const eng::Node* node = armature->getBone(bone.name);
                if (node == nullptr) continue;
                fuzz::check(!std::isnan(node->getPositionX()) && !std::isnan(node->getPositionY()));
                fuzz::check(!std::isnan(node->getRotation()) && !std::isnan(node->getScaleX()) &&
                            !std::isnan(node->getScaleY()));
            }
        }
    }
    manager->clear();
    eng::AutoreleasePool::drain();
    return 0;
}
