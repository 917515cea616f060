// Particle systems from plist definitions: emission, motion, colours, the end of a finite
// system, determinism, and damaged definitions.
#include "render/ParticleSystemQuad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "RenderTestWorld.h"
#include "core/Director.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "render/NullRenderer.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"

using namespace eng;

namespace {

// Turns a map of plist keys and ready-made value elements into definition text, loads it as a
// particle system and checks the live particles after fixed time steps. Most tests change a few
// keys of one shared base definition, while the radius test lists its own. The fixture writes the
// text to one fixed file name and hangs the system in the running scene, so stepping the headless
// app drives emission and motion. Expected counts follow from rate times elapsed time. Tests that
// compare runs reseed the shared random generator before each run.
std::string definition(const std::map<std::string, std::string>& values) {
    std::string body;
    for (const auto& [k, v] : values) body += "<key>" + k + "</key>" + v;
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}
// std::to_string writes fixed notation with six decimals, so 0.5f becomes 0.500000 and 1e30f a
// long row of digits without an exponent.
std::string real(float v) { return "<real>" + std::to_string(v) + "</real>"; }

// The 50 particles over a 1 s lifespan give 50 births per second, so the 0.5 s duration yields
// about 25 particles and the last die at about 1.5 s. With speed 0, gravity alone moves them.
std::map<std::string, std::string> fallingSparks() {
    return {{"maxParticles", real(50)},         {"particleLifespan", real(1)},
            {"duration", real(0.5f)},           {"gravityx", real(0)},
            {"gravityy", real(-100)},           {"speed", real(0)},
            {"startParticleSize", real(10)},    {"finishParticleSize", real(2)},
            {"startColorRed", real(1)},         {"startColorAlpha", real(1)},
            {"finishColorBlue", real(1)},       {"finishColorAlpha", real(0)},
            {"blendFuncSource", "<integer>770</integer>"}, {"blendFuncDestination", "<integer>1</integer>"},
            {"textureFileName", "<string>spark.png</string>"}};
}

class ParticleSystemTest : public rendertest::RenderWorld {
protected:
    void SetUp() override {
        // The base comes first because it creates the folder that solid() writes to and the app
        // that the scene runs in.
        RenderWorld::SetUp();
        solid("fx/spark.png", 8, 8, Color4B::WHITE);
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    // Every call overwrites the same file, so a test that adds two different texts relies on
    // create() following the current contents. The returned pointer is not retained here; the
    // scene holds the system.
    ParticleSystemQuad* add(const std::string& plistText) {
        file("fx/p.plist", plistText);
        ParticleSystemQuad* p = ParticleSystemQuad::create("fx/p.plist");
        scene_->addChild(p);
        return p;
    }
    Scene* scene_ = nullptr;
};

TEST_F(ParticleSystemTest, EmitsMovesAndFadesAsDefined) {
    ParticleSystemQuad* p = add(definition(fallingSparks()));
    ASSERT_NE(p->getTexture(), nullptr) << "texture found next to the plist";
    EXPECT_EQ(p->getTotalParticles(), 50);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 50) << "no rate given: the pool refills once per lifespan";
    EXPECT_EQ(p->getBlendFunc(), BlendFunc::ADDITIVE);
    app_->step(0.25f);
    // 50 per second for 0.25 s is 12.5 births; the tolerance of 2 absorbs rounding to whole
    // particles.
    EXPECT_NEAR(p->getParticleCount(), 12, 2);
    app_->step(0.25f);
    // The comparisons are strict, so even the youngest particle must have aged a little: one of
    // age zero would still be at y = 0 with size 10.
    for (const auto& q : p->getParticles()) {
        EXPECT_LT(q.pos.y, 0) << "gravity pulls down";
        EXPECT_LT(q.size, 10);
        EXPECT_GT(q.color.b, 0);
        EXPECT_LT(q.color.r, 1);
    }
    NullRenderer r;
    r.setRecording(true);
    r.renderScene(scene_);
    ASSERT_EQ(r.getRecords().size(), 1u) << "all particles in one draw";
    // Each particle is a quad of two triangles, so 25 live particles would give 50.
    EXPECT_EQ(r.getRecords()[0].triangles, 2 * p->getParticleCount());
}

TEST_F(ParticleSystemTest, FiniteSystemStopsAndRemovesItself) {
    ParticleSystemQuad* p = add(definition(fallingSparks()));
    p->setAutoRemoveOnFinish(true);
    // At 0.6 s emission has ended (duration 0.5 s), but particles born near the end still have
    // most of their 1 s life left.
    app_->step(0.6f);
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0) << "live particles finish their lives";
    // This reaches 1.7 s, past the last death at about 1.5 s. Afterwards p may be gone, so only
    // the scene's child count is read.
    app_->step(1.1f);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);

    auto forever = fallingSparks();
    // A duration of -1 means endless; 3 s is far beyond the 0.5 s after which the base definition
    // stops.
    forever["duration"] = real(-1);
    ParticleSystemQuad* q = add(definition(forever));
    q->setAutoRemoveOnFinish(true);
    app_->step(3.0f);
    EXPECT_TRUE(q->isActive());
    EXPECT_EQ(q->getParent(), scene_);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto spray = fallingSparks();
    spray["speed"] = real(100);
    spray["speedVariance"] = real(50);
    spray["angle"] = real(90);
    spray["angleVariance"] = real(30);
    spray["sourcePositionVariancex"] = real(20);
    std::vector<Vec2> runs[2];
    for (auto& run : runs) {
        // Seeding comes before the system is created, so whatever it draws from the shared
        // generator starts at the same point in both runs.
        Random::shared().seed(99);
        ParticleSystemQuad* p = add(definition(spray));
        app_->step(0.3f);
        for (const auto& q : p->getParticles()) run.push_back(q.pos);
        // At 0.3 s this system is still emitting. Left in the scene, it would draw from the shared
        // generator during the second run and change its sequence.
        p->removeFromParent();
    }
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

// Effects fired again and again take a finished system back, reset to what a new one is, and
// leave alone one that is on the stage or held by someone.
TEST_F(ParticleSystemTest, AFinishedEffectIsHandedOutAgainAsNew) {
    file("fx/p.plist", definition(fallingSparks()));
    const ParticleSystem::Definition* def = ParticleSystemQuad::definitionFromFile("fx/p.plist");
    ASSERT_NE(def, nullptr);
    ASSERT_NE(TextureCache::getInstance()->addImage(def->texturePath), nullptr);
    // The baseline is taken after the definition and its texture are loaded, so the final
    // comparison counts only the systems made below.
    const long live = Ref::liveCount();
    ParticleSystemQuad* first = ParticleSystemQuad::createWithDefinition(*def, nullptr);
    // Scale, opacity, name and auto-removal are moved off their defaults so that the checks on the
    // recycled system can tell a reset from leftovers.
    first->setScale(3.0f);
    first->setOpacity(10);
    first->setName("p2");
    first->setAutoRemoveOnFinish(true);
    scene_->addChild(first);
    ParticleSystemQuad* held = ParticleSystemQuad::createWithDefinition(*def, nullptr);
    EXPECT_NE(held, first) << "the first is on the stage";
    // This system never enters the scene, so the extra reference is what marks it as in use.
    held->retain();
    app_->step(0.6f);
    app_->step(1.1f);
    ASSERT_EQ(first->getParent(), nullptr) << "the first finished and left";
    ParticleSystemQuad* again = ParticleSystemQuad::createWithDefinition(*def, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_NE(ParticleSystemQuad::createWithDefinition(*def, nullptr), held) << "held by someone";
    EXPECT_FLOAT_EQ(again->getScale(), 1.0f);
    EXPECT_EQ(again->getOpacity(), 255);
    EXPECT_EQ(again->getName(), "");
    EXPECT_FALSE(again->isAutoRemoveOnFinish());
    EXPECT_EQ(again->getParticleCount(), 0);
    // A seeded run of the recycled system emits what a new one does.
    std::vector<Vec2> runs[2];
    for (int k = 0; k < 2; ++k) {
        Random::shared().seed(7);
        ParticleSystemQuad* p = k == 0 ? ParticleSystemQuad::create("fx/p.plist") : again;
        scene_->addChild(p);
        app_->step(0.3f);
        for (const auto& q : p->getParticles()) runs[k].push_back(q.pos);
        p->removeFromParent();
    }
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
    // Balances the retain above; without it the system would outlive the purge and the last count
    // would be too high.
    held->release();
    app_->step(0.0f);
    EXPECT_GT(Ref::liveCount(), live) << "systems are kept for reuse";
    ParticleSystemQuad::purgeDefinitions();
    EXPECT_EQ(Ref::liveCount(), live) << "and let go with the definitions";
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheSource) {
    ParticleSystemQuad* p = add(definition({{"emitterType", real(1)},
                                            {"maxParticles", real(20)},
                                            {"particleLifespan", real(2)},
                                            {"maxRadius", real(100)},
                                            {"minRadius", real(100)},
                                            {"rotatePerSecond", real(90)},
                                            {"startParticleSize", real(4)},
                                            {"textureFileName", "<string>spark.png</string>"}}));
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    // Equal radii keep the distance at 100 while the angle turns by up to 45 degrees in 0.5 s. The
    // derived rate is 20 / 2 s = 10 per second, so about 5 particles are alive.
    app_->step(0.5f);
    ASSERT_GT(p->getParticleCount(), 0);
    for (const auto& q : p->getParticles()) EXPECT_NEAR(q.pos.length(), 100, 0.5f);
}

TEST_F(ParticleSystemTest, DamagedDefinitionsNeverCrash) {
    auto huge = fallingSparks();
    // 2e9 still fits in an int, so this case reaches the particle limit without any conversion
    // overflow. The rate asks for 1e8 births in the 0.1 s step.
    huge["maxParticles"] = real(2e9f);
    huge["emissionRate"] = real(1e9f);
    // Beyond the int range: whole-number fields saturate instead of wrapping (or trapping).
    auto beyondInt = fallingSparks();
    beyondInt["maxParticles"] = real(1e30f);
    beyondInt["positionType"] = real(-1e30f);
    beyondInt["emitterType"] = real(1e30f);
    beyondInt["blendFuncSource"] = real(-1e30f);
    auto notNumbers = fallingSparks();
    notNumbers["particleLifespan"] = "<string>nan</string>";
    notNumbers["gravityy"] = "<string>inf</string>";
    auto embedded = fallingSparks();
    // With the file name gone, the embedded data is the only texture source left; the case expects
    // no texture and a log line.
    embedded.erase("textureFileName");
    embedded["textureImageData"] = "<string>H4sIAAAAAAAAA</string>";
    struct Case {
        const char* what;
        std::string text;
        // Compared with whether a texture was loaded; when false, at least one log line is
        // expected as well.
        bool draws;
        bool capped;  // asks for more particles than the limit
    };
    const Case cases[] = {
        {"empty file", "", false, false},
        {"not a plist", "particles!", false, false},
        {"huge counts", definition(huge), true, true},
        {"counts beyond int", definition(beyondInt), true, true},
        {"non-numbers", definition(notNumbers), true, false},
        {"embedded texture", definition(embedded), false, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that an earlier case's message cannot satisfy the log check
        // below.
        clearRecentLogLines();
        ParticleSystemQuad* p = add(c.text);
        EXPECT_LE(p->getTotalParticles(), ParticleSystem::kMaxTotalParticles) << c.what;
        if (c.capped) {
            EXPECT_EQ(p->getTotalParticles(), ParticleSystem::kMaxTotalParticles) << c.what;
        }
        app_->step(0.1f);
        EXPECT_LE(p->getParticleCount(), ParticleSystem::kMaxTotalParticles) << c.what;
        EXPECT_EQ(p->getTexture() != nullptr, c.draws) << c.what;
        if (!c.draws) {
            EXPECT_GE(recentLogLines().size(), 1u) << c.what;
        }
        for (const auto& q : p->getParticles()) {
            ASSERT_TRUE(std::isfinite(q.pos.x) && std::isfinite(q.pos.y)) << c.what;
        }
        // Nothing is asserted about the result: drawing must simply survive, also for systems
        // without a texture.
        NullRenderer r;
        r.renderScene(scene_);
        scene_->removeAllChildren();
    }
    // A definition that could not be read finishes at once and still removes itself.
    ParticleSystemQuad* p = add("");
    p->setAutoRemoveOnFinish(true);
    app_->step(0.1f);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

}  // namespace
