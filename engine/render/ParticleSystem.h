#pragma once
// A particle emitter defined by the common particle plist keys (listed in engine/README.md).
// Gravity mode (velocity, gravity, radial and tangential acceleration) and radius mode (particles
// circling the source). Particles are textured quads; randomness comes from Random::shared(),
// so a seeded run emits the same particles. Emission and motion run while the node is on stage.
#include <string>
#include <vector>

#include "core/Node.h"
#include "core/Value.h"
#include "render/Renderer.h"

namespace eng {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    /// FREE: emitted particles stay where they are in the world when the emitter moves;
    /// RELATIVE: they stay put in the parent's space; GROUPED: they move with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };
    /// A duration that never ends.
    static constexpr float DURATION_INFINITY = -1.0f;
    /// An end size meaning "same as the start size".
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    /// The largest particle count a definition may ask for (more would exhaust memory).
    static constexpr int kMaxTotalParticles = 100000;

    ~ParticleSystem() override;

    /// The numbers of a particle definition: what a running system keeps of it.
    struct Settings {
        int total = 0;
        float emissionRate = 0;
        float life = 0, lifeVar = 0;
        float angle = 0, angleVar = 0;
        float duration = DURATION_INFINITY;
        Vec2 sourcePosition, posVar;
        float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;
        float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
        Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
        BlendFunc blend = BlendFunc::ADDITIVE;
        Mode mode = Mode::GRAVITY;
        PositionType positionType = PositionType::FREE;
        // gravity mode
        Vec2 gravity;
        float speed = 0, speedVar = 0;
        float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
        bool rotationIsDir = false;
        // radius mode
        float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
        /// Where the emitter is placed ("sourcePosition" of the file).
        Vec2 placement;
    };
    /// What a particle definition says, parsed once (see parseDefinition) and applied to any
    /// number of systems (initWithDefinition) without reading or parsing again.
    struct Definition : Settings {
        /// The picture the definition names, as found (beside the file first), "" when none is.
        std::string texturePath;
    };

    /// Parses a particle definition. `baseDir` is where the texture file is looked for first
    /// ("" = the search paths). False (logged) when the definition is unusable (no particles).
    static bool parseDefinition(const ValueMap& dict, const std::string& baseDir, Definition& out);
    /// Applies a parsed definition; `texture` null takes the definition's own picture (a missing
    /// one only logs: particles are then simulated but not drawn). False when it has no particles.
    bool initWithDefinition(const Definition& def, Texture2D* texture);


    /// Applies a particle definition. `baseDir` is where the texture file is looked for first
    /// ("" = the search paths). Returns false (logged) when the definition is unusable; a
    /// missing texture only logs (particles are then simulated but not drawn).
    bool initWithDictionary(const ValueMap& dict, const std::string& baseDir);
    /// An empty system for `total` particles with all values 0 (set them by hand).
    bool initWithTotalParticles(int total);

    /// Starts emitting again from time 0 (live particles are removed).
    void resetSystem();
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// True while emitting.
    bool isActive() const { return active_; }
    /// Live particles.
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    /// When on, the system removes itself from its parent once it stopped and its last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    void setBlendFunc(const BlendFunc& blend) { def_.blend = blend; }
    const BlendFunc& getBlendFunc() const { return def_.blend; }
    void setPositionType(PositionType t) { def_.positionType = t; }
    PositionType getPositionType() const { return def_.positionType; }
    Mode getEmitterMode() const { return def_.mode; }
    void setEmitterMode(Mode m) { def_.mode = m; }

    /// Seconds of emission; DURATION_INFINITY for ever.
    void setDuration(float seconds) { def_.duration = seconds; }
    float getDuration() const { return def_.duration; }
    /// Particles per second.
    void setEmissionRate(float rate) { def_.emissionRate = rate; }
    float getEmissionRate() const { return def_.emissionRate; }
    void setTotalParticles(int total);
    int getTotalParticles() const { return def_.total; }
    /// Seconds a particle lives (plus or minus the variance).
    void setLife(float seconds) { def_.life = seconds; }
    float getLife() const { return def_.life; }
    void setLifeVar(float seconds) { def_.lifeVar = seconds; }
    /// Gravity mode values (points per second, per second squared; degrees).
    void setGravity(const Vec2& g) { def_.gravity = g; }
    const Vec2& getGravity() const { return def_.gravity; }
    void setSpeed(float s) { def_.speed = s; }
    void setSpeedVar(float s) { def_.speedVar = s; }
    void setAngle(float degrees) { def_.angle = degrees; }
    void setAngleVar(float degrees) { def_.angleVar = degrees; }
    void setPosVar(const Vec2& v) { def_.posVar = v; }
    void setStartSize(float s) { def_.startSize = s; }
    void setEndSize(float s) { def_.endSize = s; }
    void setStartColor(const Color4F& c) { def_.startColor = c; }
    void setEndColor(const Color4F& c) { def_.endColor = c; }

    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;

    /// A live particle, for tests and tools (node space; colour 0..1; size in points; degrees).
    struct Particle {
        Vec2 pos, startPos;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    const PoolVector<Particle>& getParticles() const { return particles_; }

protected:
    ParticleSystem();

private:
    void addParticle();
    Vec2 emitterReference() const;

    PoolVector<Particle> particles_;
    PoolVector<RenderVertex> vertices_;  // drawing scratch, kept between frames
    PoolVector<int> indices_;
    Texture2D* texture_ = nullptr;
    Settings def_;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

}  // namespace eng
