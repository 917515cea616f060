#include "render/ParticleSystemQuad.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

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

// Systems kept for reuse, by the definition they were made from (so each keeps buffers of its
// size): the list holds one reference to each, and a system nobody else holds is free.
constexpr std::size_t kKeptPerKind = 64;
std::unordered_map<const ParticleSystem::Definition*, std::vector<ParticleSystemQuad*>>& kept() {
    static std::unordered_map<const ParticleSystem::Definition*, std::vector<ParticleSystemQuad*>> all;
    return all;
}

}  // namespace

bool ParticleSystemQuad::reuseFor(const Definition& def, Texture2D* texture) {
    if (getReferenceCount() != 1 || getParent() != nullptr) return false;
    // Back to what a new system is: whatever the last user set goes.
    stopAllActions();
    setScale(1.0f);
    setRotation(0.0f);
    setOpacity(255);
    setColor(Color3B::WHITE);
    setVisible(true);
    setTag(-1);
    setName("");
    setAutoRemoveOnFinish(false);
    return initWithDefinition(def, texture);
}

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

void ParticleSystemQuad::purgeDefinitions() {
    for (auto& [def, systems] : kept())
        for (ParticleSystemQuad* p : systems) p->release();
    kept().clear();
    definitions().clear();
}

int ParticleSystemQuad::keptCount(const Definition& def) {
    auto it = kept().find(&def);
    return it == kept().end() ? 0 : static_cast<int>(it->second.size());
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* p = new ParticleSystemQuad();
    const ValueMap dict = PlistParser::dictionaryFromFile(plistFile);
    const auto slash = plistFile.find_last_of('/');
    if (!p->initWithDictionary(dict, slash == std::string::npos ? "" : plistFile.substr(0, slash + 1))) makeEmpty(p);
    p->autorelease();
    return p;
}

void ParticleSystemQuad::warmUp(const std::string& plistFile, int systems) {
    const Definition* def = definitionFromFile(plistFile);
    if (def == nullptr) return;
    // All at once, so each is another system (one let go would be handed out again).
    std::vector<ParticleSystemQuad*> held;
    const std::size_t want = std::min(kKeptPerKind, static_cast<std::size_t>(std::max(0, systems)));
    held.reserve(want);
    for (std::size_t i = 0; i < want; ++i) {
        ParticleSystemQuad* p = createWithDefinition(*def, nullptr);
        p->retain();
        held.push_back(p);
    }
    for (ParticleSystemQuad* p : held) p->release();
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
    auto [it, first] = kept().try_emplace(&def);
    std::vector<ParticleSystemQuad*>& systems = it->second;
    if (first) systems.reserve(kKeptPerKind);
    for (ParticleSystemQuad* p : systems) {
        if (!p->reuseFor(def, texture)) continue;
        p->retain();
        p->autorelease();
        return p;
    }
    auto* p = new ParticleSystemQuad();
    if (!p->initWithDefinition(def, texture)) {
        makeEmpty(p);
    } else if (systems.size() < kKeptPerKind) {
        p->retain();
        systems.push_back(p);
    }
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
