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
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    Mode getEmitterMode() const { return mode_; }
    void setEmitterMode(Mode m) { mode_ = m; }

    /// Seconds of emission; DURATION_INFINITY for ever.
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    /// Particles per second.
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    float getEmissionRate() const { return emissionRate_; }
    void setTotalParticles(int total);
    int getTotalParticles() const { return total_; }
    /// Seconds a particle lives (plus or minus the variance).
    void setLife(float seconds) { life_ = seconds; }
    float getLife() const { return life_; }
    void setLifeVar(float seconds) { lifeVar_ = seconds; }
    /// Gravity mode values (points per second, per second squared; degrees).
    void setGravity(const Vec2& g) { gravity_ = g; }
    const Vec2& getGravity() const { return gravity_; }
    void setSpeed(float s) { speed_ = s; }
    void setSpeedVar(float s) { speedVar_ = s; }
    void setAngle(float degrees) { angle_ = degrees; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    void setStartSize(float s) { startSize_ = s; }
    void setEndSize(float s) { endSize_ = s; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }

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
    const std::vector<Particle>& getParticles() const { return particles_; }

protected:
    ParticleSystem();

private:
    void addParticle();
    Vec2 emitterReference() const;

    std::vector<Particle> particles_;
    Texture2D* texture_ = nullptr;
    BlendFunc blend_ = BlendFunc::ADDITIVE;
    Mode mode_ = Mode::GRAVITY;
    PositionType positionType_ = PositionType::FREE;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;

    float duration_ = DURATION_INFINITY;
    int total_ = 0;
    float emissionRate_ = 0;
    float life_ = 0, lifeVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    Vec2 sourcePosition_, posVar_;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    // gravity mode
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    bool rotationIsDir_ = false;
    // radius mode
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
};

}  // namespace eng
