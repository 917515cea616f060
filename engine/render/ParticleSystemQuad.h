#pragma once
// The particle system made from a plist definition file or an already parsed dictionary.
#include <string>

#include "render/ParticleSystem.h"

namespace eng {

class ParticleSystemQuad : public ParticleSystem {
public:
    /// An autoreleased system from a particle plist (read through FileUtils; the texture is looked
    /// for next to the plist first). A missing or damaged file gives a system with no particles
    /// that finishes at once (so auto-removal still happens), logged.
    static ParticleSystemQuad* create(const std::string& plistFile);
    /// Same from a parsed definition; textures are looked up through the search paths.
    static ParticleSystemQuad* createWithValueMap(const ValueMap& dict);
    /// An autoreleased empty system for `total` particles (all values 0).
    static ParticleSystemQuad* createWithTotalParticles(int total);

protected:
    ParticleSystemQuad() = default;
};

}  // namespace eng
