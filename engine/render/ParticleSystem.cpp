#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Random.h"
#include "render/QuadMath.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

namespace eng {
namespace {

constexpr float kDegToRad = 0.01745329252f;

float rand11() { return Random::shared().realIn(-1.0f, 1.0f); }

float num(const ValueMap& d, const char* key, float fallback = 0) {
    auto it = d.find(key);
    if (it == d.end()) return fallback;
    const float v = it->second.asFloat();
    return std::isfinite(v) ? v : fallback;  // NaN or infinity in a file would poison every particle
}

// Whole-number fields go through Value::asInt, which saturates: casting a huge float from a file
// straight to int is undefined behaviour.
int whole(const ValueMap& d, const char* key, int fallback = 0) {
    auto it = d.find(key);
    return it == d.end() ? fallback : it->second.asInt();
}

Color4F colour(const ValueMap& d, const char* prefix) {
    const std::string p(prefix);
    return Color4F(num(d, (p + "Red").c_str()), num(d, (p + "Green").c_str()), num(d, (p + "Blue").c_str()),
                   num(d, (p + "Alpha").c_str()));
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void ParticleSystem::setTotalParticles(int total) {
    if (total > kMaxTotalParticles) {
        ENG_LOGW("particles: %d particles asked for, %d used", total, kMaxTotalParticles);
        total = kMaxTotalParticles;
    }
    total_ = std::max(0, total);
    if (static_cast<int>(particles_.size()) > total_) particles_.resize(static_cast<std::size_t>(total_));
    particles_.reserve(static_cast<std::size_t>(std::min(total_, 2048)));
}

bool ParticleSystem::initWithTotalParticles(int total) {
    setTotalParticles(total);
    active_ = true;
    return true;
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& baseDir) {
    if (d.empty()) {
        ENG_LOGE("particles: empty definition");
        return false;
    }
    setTotalParticles(whole(d, "maxParticles"));
    angle_ = num(d, "angle");
    angleVar_ = num(d, "angleVariance");
    duration_ = num(d, "duration", DURATION_INFINITY);
    if (duration_ < 0) duration_ = DURATION_INFINITY;
    blend_.src = static_cast<uint32_t>(whole(d, "blendFuncSource", static_cast<int>(kBlendSrcAlpha)));
    blend_.dst = static_cast<uint32_t>(whole(d, "blendFuncDestination", static_cast<int>(kBlendOne)));
    startColor_ = colour(d, "startColor");
    startColorVar_ = colour(d, "startColorVariance");
    endColor_ = colour(d, "finishColor");
    endColorVar_ = colour(d, "finishColorVariance");
    startSize_ = num(d, "startParticleSize");
    startSizeVar_ = num(d, "startParticleSizeVariance");
    endSize_ = num(d, "finishParticleSize");
    endSizeVar_ = num(d, "finishParticleSizeVariance");
    // The definition's source position places the emitter; callers usually move it afterwards.
    setPosition(num(d, "sourcePositionx"), num(d, "sourcePositiony"));
    posVar_ = Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
    startSpin_ = num(d, "rotationStart");
    startSpinVar_ = num(d, "rotationStartVariance");
    endSpin_ = num(d, "rotationEnd");
    endSpinVar_ = num(d, "rotationEndVariance");
    const int positionType = whole(d, "positionType");
    positionType_ = positionType == 1 ? PositionType::RELATIVE
                    : positionType == 2 ? PositionType::GROUPED
                                        : PositionType::FREE;

    mode_ = whole(d, "emitterType") == 1 ? Mode::RADIUS : Mode::GRAVITY;
    gravity_ = Vec2(num(d, "gravityx"), num(d, "gravityy"));
    speed_ = num(d, "speed");
    speedVar_ = num(d, "speedVariance");
    radialAccel_ = num(d, "radialAcceleration");
    radialAccelVar_ = num(d, "radialAccelVariance");
    tangentialAccel_ = num(d, "tangentialAcceleration");
    tangentialAccelVar_ = num(d, "tangentialAccelVariance");
    if (auto it = d.find("rotationIsDir"); it != d.end()) rotationIsDir_ = it->second.asBool();
    startRadius_ = num(d, "maxRadius");
    startRadiusVar_ = num(d, "maxRadiusVariance");
    endRadius_ = num(d, "minRadius");
    endRadiusVar_ = num(d, "minRadiusVariance");
    rotatePerSecond_ = num(d, "rotatePerSecond");
    rotatePerSecondVar_ = num(d, "rotatePerSecondVariance");

    life_ = std::max(0.0f, num(d, "particleLifespan"));
    lifeVar_ = num(d, "particleLifespanVariance");
    const float rate = num(d, "emissionRate");
    // Without a rate, the pool is refilled once per lifespan.
    emissionRate_ = rate > 0 ? rate : (life_ > 0 ? static_cast<float>(total_) / life_ : 0.0f);

    const std::string textureName = d.count("textureFileName") ? d.at("textureFileName").asString() : "";
    Texture2D* tex = nullptr;
    if (!textureName.empty()) {
        const std::string beside = baseDir + textureName;
        if (!baseDir.empty() && textureName.front() != '/' && FileUtils::getInstance()->isFileExist(beside))
            tex = TextureCache::getInstance()->addImage(beside);
        if (!tex) tex = TextureCache::getInstance()->addImage(textureName);
    }
    if (!tex) {
        const bool embedded = d.count("textureImageData") && !d.at("textureImageData").asString().empty();
        ENG_LOGW("particles: %s; particles are not drawn",
                 embedded ? "embedded texture data is not supported" : "texture missing");
    }
    setTexture(tex);
    resetSystem();
    return total_ > 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

Vec2 ParticleSystem::emitterReference() const {
    if (positionType_ == PositionType::FREE) return convertToWorldSpace(Vec2::ZERO);
    if (positionType_ == PositionType::RELATIVE) return getPosition();
    return Vec2::ZERO;
}

void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * rand11());
    p.pos = Vec2(sourcePosition_.x + posVar_.x * rand11(), sourcePosition_.y + posVar_.y * rand11());
    auto vary = [](const Color4F& base, const Color4F& var) {
        return Color4F(clamp01(base.r + var.r * rand11()), clamp01(base.g + var.g * rand11()),
                       clamp01(base.b + var.b * rand11()), clamp01(base.a + var.a * rand11()));
    };
    const Color4F start = vary(startColor_, startColorVar_);
    const Color4F end = vary(endColor_, endColorVar_);
    const float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * rand11());
    if (endSize_ != START_SIZE_EQUAL_TO_END_SIZE)
        p.deltaSize = (std::max(0.0f, endSize_ + endSizeVar_ * rand11()) - p.size) / life;
    const float spinStart = startSpin_ + startSpinVar_ * rand11();
    const float spinEnd = endSpin_ + endSpinVar_ * rand11();
    p.rotation = spinStart;
    p.deltaRotation = (spinEnd - spinStart) / life;
    p.startPos = emitterReference();

    const float a = (angle_ + angleVar_ * rand11()) * kDegToRad;
    if (mode_ == Mode::GRAVITY) {
        const float s = speed_ + speedVar_ * rand11();
        p.dir = Vec2(std::cos(a) * s, std::sin(a) * s);
        p.radialAccel = radialAccel_ + radialAccelVar_ * rand11();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * rand11();
        if (rotationIsDir_) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        p.radius = startRadius_ + startRadiusVar_ * rand11();
        const float endRadius = endRadius_ + endRadiusVar_ * rand11();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = a;
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * rand11()) * kDegToRad;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        const float rate = 1.0f / emissionRate_;
        if (static_cast<int>(particles_.size()) < total_) emitCounter_ += dt;
        while (static_cast<int>(particles_.size()) < total_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ != DURATION_INFINITY && duration_ < elapsed_) stopSystem();
    } else if (active_) {
        elapsed_ += dt;
        if (duration_ != DURATION_INFINITY && duration_ < elapsed_) stopSystem();
    }

    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (mode_ == Mode::GRAVITY) {
            Vec2 radial;
            if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos.getNormalized();
            const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            const Vec2 accel = radial * p.radialAccel + tangential + gravity_;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        unscheduleUpdate();
        // Removal may drop the last owner while the scheduler is still calling us: let the pool
        // release it at the end of the frame instead.
        retain();
        removeFromParent();
        autorelease();
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& world) {
    if (!renderer || !texture_ || particles_.empty()) return;
    const uint8_t nodeOpacity = getDisplayedOpacity();
    const Color3B nodeColor = getDisplayedColor();
    const Vec2 reference = emitterReference();
    std::vector<RenderVertex> v;
    std::vector<int> idx;
    v.reserve(particles_.size() * 4);
    idx.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        // Free and relative particles stay where they were emitted while the emitter moves on.
        const Vec2 at = positionType_ == PositionType::GROUPED ? p.pos : p.pos - (reference - p.startPos);
        const float h = p.size * 0.5f;
        const float r = -p.rotation * kDegToRad;  // clockwise degrees
        const float cr = std::cos(r), sr = std::sin(r);
        const float cx[4] = {-h, h, -h, h}, cy[4] = {-h, -h, h, h};
        const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
        const Color4B c(static_cast<uint8_t>(clamp01(p.color.r) * nodeColor.r),
                        static_cast<uint8_t>(clamp01(p.color.g) * nodeColor.g),
                        static_cast<uint8_t>(clamp01(p.color.b) * nodeColor.b),
                        static_cast<uint8_t>(clamp01(p.color.a) * nodeOpacity));
        float xs[4], ys[4];
        for (int k = 0; k < 4; ++k) {
            xs[k] = at.x + cx[k] * cr - cy[k] * sr;
            ys[k] = at.y + cx[k] * sr + cy[k] * cr;
        }
        appendQuad(v, idx, world, xs, ys, us, vs, c);
    }
    if (!idx.empty())
        renderer->drawTriangles(texture_, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()),
                                blend_);
}

}  // namespace eng
