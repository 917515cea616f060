/*
 * Builds autoreleased particle systems from plist files, parsed maps or definitions, or a bare
 * particle count. The kept-file route goes through a process-wide map of definitions, filled on
 * first request and emptied only by purgeDefinitions. Plain creation from a file bypasses that map
 * and parses again each time. When a definition cannot be applied, the caller still gets a system,
 * one that is empty and already stopped, so results need no null check.
 */
#include "render/ParticleSystemQuad.h"

#include <memory>
#include <unordered_map>

#include "render/PlistParser.h"

namespace eng {
namespace {

// By the name asked for; null entries remember files that are missing or unusable.
std::unordered_map<std::string, std::unique_ptr<ParticleSystem::Definition>>& definitions() {
    // Each definition sits in its own heap block owned by the map, so pointers handed out stay
    // valid while later insertions rehash it.
    static std::unordered_map<std::string, std::unique_ptr<ParticleSystem::Definition>> cache;
    return cache;
}

// A system that has nothing to emit and finishes at once, so auto-removal still happens.
void makeEmpty(ParticleSystemQuad* p) {
    p->initWithTotalParticles(0);
    // A system starts out active, and finishing takes both stopped emission and no live particles,
    // so a count of zero is not enough.
    p->stopSystem();
}

}  // namespace

const ParticleSystem::Definition* ParticleSystemQuad::definitionFromFile(const std::string& plistFile) {
    auto& cache = definitions();
    if (auto it = cache.find(plistFile); it != cache.end()) return it->second.get();
    const ValueMap dict = PlistParser::dictionaryFromFile(plistFile);
    const auto slash = plistFile.find_last_of('/');
    auto def = std::make_unique<Definition>();
    // The directory keeps its slash: "fx/boom.plist" gives "fx/", while "boom.plist" gives "" and
    // leaves the search paths.
    if (dict.empty() || !parseDefinition(dict, slash == std::string::npos ? "" : plistFile.substr(0, slash + 1), *def))
        def.reset();
    return cache.emplace(plistFile, std::move(def)).first->second.get();
}

// Pointers from definitionFromFile dangle after this, so fetch them again rather than storing
// them.
void ParticleSystemQuad::purgeDefinitions() { definitions().clear(); }

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* p = new ParticleSystemQuad();
    const ValueMap dict = PlistParser::dictionaryFromFile(plistFile);
    const auto slash = plistFile.find_last_of('/');
    if (!p->initWithDictionary(dict, slash == std::string::npos ? "" : plistFile.substr(0, slash + 1))) makeEmpty(p);
    p->autorelease();
    return p;
}

void ParticleSystemQuad::warmUp(const std::string& plistFile, int systems) {
    // Autoreleased systems stay alive through the loop, so each needs memory of its own; freeing
    // them one by one would let a single block serve them all.
    for (int i = 0; i < systems; ++i) createFromKeptFile(plistFile);
}

ParticleSystemQuad* ParticleSystemQuad::createFromKeptFile(const std::string& plistFile) {
    const Definition* def = definitionFromFile(plistFile);
    if (!def) {
        auto* p = new ParticleSystemQuad();
        makeEmpty(p);
        p->autorelease();
        return p;
    }
    return createWithDefinition(*def, nullptr);
}

ParticleSystemQuad* ParticleSystemQuad::createWithDefinition(const Definition& def, Texture2D* texture) {
    auto* p = new ParticleSystemQuad();
    if (!p->initWithDefinition(def, texture)) makeEmpty(p);
    p->autorelease();
    return p;
}

ParticleSystemQuad* ParticleSystemQuad::createWithValueMap(const ValueMap& dict) {
    auto* p = new ParticleSystemQuad();
    if (!p->initWithDictionary(dict, "")) makeEmpty(p);
    p->autorelease();
    return p;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int total) {
    auto* p = new ParticleSystemQuad();
    p->initWithTotalParticles(total);
    p->autorelease();
    return p;
}

}  // namespace eng
