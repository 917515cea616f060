#include "render/ParticleSystemQuad.h"

#include "render/PlistParser.h"

namespace eng {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* p = new ParticleSystemQuad();
    const ValueMap dict = PlistParser::dictionaryFromFile(plistFile);
    const auto slash = plistFile.find_last_of('/');
    if (!p->initWithDictionary(dict, slash == std::string::npos ? "" : plistFile.substr(0, slash + 1))) {
        p->initWithTotalParticles(0);
        p->stopSystem();
    }
    p->autorelease();
    return p;
}

ParticleSystemQuad* ParticleSystemQuad::createWithValueMap(const ValueMap& dict) {
    auto* p = new ParticleSystemQuad();
    if (!p->initWithDictionary(dict, "")) {
        p->initWithTotalParticles(0);
        p->stopSystem();
    }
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
