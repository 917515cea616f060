#pragma once
// The particle system made from a plist definition file or an already parsed dictionary.
#include <string>

#include "render/ParticleSystem.h"

namespace eng {

class ParticleSystemQuad : public ParticleSystem {
public:
    /// An autoreleased system from a particle plist (read through FileUtils; the texture is looked
    /// for next to the plist first). A missing or damaged file gives a system with no particles
    /// that finishes at once (so auto-removal still happens), logged. Reads the file every time.
    static ParticleSystemQuad* create(const std::string& plistFile);
    /// The same, with the file read and parsed only the first time (definitionFromFile): for
    /// effects made again and again during play.
    static ParticleSystemQuad* createFromKeptFile(const std::string& plistFile);
    /// Reads the file as createFromKeptFile does and makes `systems` of its systems (up to 64)
    /// ready to be handed out, for an effect fired many times in a burst.
    static void warmUp(const std::string& plistFile, int systems);
    /// Same from a parsed definition; textures are looked up through the search paths.
    static ParticleSystemQuad* createWithValueMap(const ValueMap& dict);
    /// An autoreleased system from a parsed definition drawing `texture` (null: the definition's
    /// own picture). Systems are recycled per definition: one that finished and left the stage
    /// with nobody else holding it is reset and handed out again, its buffers kept (up to 64 of
    /// a kind are kept; purgeDefinitions lets them go).
    static ParticleSystemQuad* createWithDefinition(const Definition& def, Texture2D* texture);
    /// An autoreleased empty system for `total` particles (all values 0).
    static ParticleSystemQuad* createWithTotalParticles(int total);

    /// The definition in a particle plist, read and parsed on first use and kept (owned by the
    /// cache, valid until purgeDefinitions). Null for a missing or damaged file, which is
    /// remembered too (logged once), so a hit effect never touches the file system twice.
    static const Definition* definitionFromFile(const std::string& plistFile);
    /// Forgets every kept definition and the systems kept for reuse (part of purgeRenderCaches).
    static void purgeDefinitions();
    /// Systems kept for reuse that were made from `def` (free or in use).
    static int keptCount(const Definition& def);

protected:
    ParticleSystemQuad() = default;

private:
    /// Resets a kept system nobody else holds to a new one of `def`; false when it is in use.
    bool reuseFor(const Definition& def, Texture2D* texture);
};

}  // namespace eng
