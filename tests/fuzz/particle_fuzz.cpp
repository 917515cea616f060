// libFuzzer target for particle definitions: plist text -> ValueMap -> particle system, then a
// second of simulation. Any definition must give a system (possibly empty) whose particles stay
// finite, within the particle limit, and whose lives run out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/AutoreleasePool.h"
#include "core/Value.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemQuad.h"
#include "render/PlistParser.h"

namespace {

bool finite(eng::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratchDir();
    eng::Value top;
    if (!eng::PlistParser::parse(std::string(reinterpret_cast<const char*>(data), size), top, "fuzz.plist") ||
        top.getType() != eng::Value::Type::MAP)
        return 0;
    eng::ParticleSystemQuad* system = eng::ParticleSystemQuad::createWithValueMap(top.asValueMap());
    if (system != nullptr) {
        for (int frame = 0; frame < 60; ++frame) {
            system->update(1.0f / 60.0f);
            fuzz::check(system->getParticleCount() <= eng::ParticleSystem::kMaxTotalParticles);
        }
        for (const eng::ParticleSystem::Particle& p : system->getParticles()) {
            fuzz::check(finite(p.pos) && std::isfinite(p.size) && std::isfinite(p.rotation));
            fuzz::check(std::isfinite(p.timeToLive));
        }
    }
    eng::AutoreleasePool::drain();
    return 0;
}
