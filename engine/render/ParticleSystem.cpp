/*
 * Emits, moves and draws particles as textured quads. A value map is parsed into plain settings,
 * which are then applied to the node; each update emits by accumulated time, steps the live
 * particles and drops the dead, and drawing turns what is left into one batch. A particle gets its
 * random values and its changes per second at birth, while gravity, mode and position type are
 * read again on every frame. Stopping ends emission only: live particles finish first, and
 * auto-removal waits for them.
 */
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

// A factor from -1 to 1, so base + variance * rand11() spreads to both sides: life 2 with variance
// 0.5 gives 1.5 to 2.5. The generator is shared, so an added or removed call shifts the later
// values of a seeded run.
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

// Reads four keys made from the prefix, such as "startColorRed". A missing channel is 0, alpha
// included.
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
    // The new texture is retained before the old one is released, so it cannot lose its last owner
    // in between. Null is allowed and leaves the system undrawn.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void ParticleSystem::setTotalParticles(int total) {
    if (total > kMaxTotalParticles) {
        ENG_LOGW("particles: %d particles asked for, %d used", total, kMaxTotalParticles);
        total = kMaxTotalParticles;
    }
    def_.total = std::max(0, total);
    // Lowering the total drops the surplus live particles from the end of the list at once.
    if (static_cast<int>(particles_.size()) > def_.total) particles_.resize(static_cast<std::size_t>(def_.total));
    // Room for the whole pool up front: a system made on a hit must not grow its buffers over
    // the frames that follow.
    const std::size_t room = static_cast<std::size_t>(std::min(def_.total, 2048));
    // Four vertices and six indices per particle. At the cap of 2048 this is 8192 vertices and
    // 12288 indices; a larger pool grows past that as it fills.
    particles_.reserve(room);
    vertices_.reserve(room * 4);
    indices_.reserve(room * 6);
}

bool ParticleSystem::initWithTotalParticles(int total) {
    setTotalParticles(total);
    active_ = true;
    return true;
}

bool ParticleSystem::parseDefinition(const ValueMap& d, const std::string& baseDir, Definition& out) {
    // Starting from defaults means nothing from an earlier use of the same object survives, even
    // when parsing fails.
    out = Definition{};
    if (d.empty()) {
        ENG_LOGE("particles: empty definition");
        return false;
    }
    int total = whole(d, "maxParticles");
    if (total > kMaxTotalParticles) {
        ENG_LOGW("particles: %d particles asked for, %d used", total, kMaxTotalParticles);
        total = kMaxTotalParticles;
    }
    out.total = std::max(0, total);
    out.angle = num(d, "angle");
    out.angleVar = num(d, "angleVariance");
    out.duration = num(d, "duration", DURATION_INFINITY);
    // Every negative duration becomes the one value that update() compares with. Left as it was,
    // -5 would count as already elapsed and stop the system on its first update.
    if (out.duration < 0) out.duration = DURATION_INFINITY;
    out.blend.src = static_cast<uint32_t>(whole(d, "blendFuncSource", static_cast<int>(kBlendSrcAlpha)));
    out.blend.dst = static_cast<uint32_t>(whole(d, "blendFuncDestination", static_cast<int>(kBlendOne)));
    out.startColor = colour(d, "startColor");
    out.startColorVar = colour(d, "startColorVariance");
    out.endColor = colour(d, "finishColor");
    out.endColorVar = colour(d, "finishColorVariance");
    out.startSize = num(d, "startParticleSize");
    out.startSizeVar = num(d, "startParticleSizeVariance");
    out.endSize = num(d, "finishParticleSize");
    out.endSizeVar = num(d, "finishParticleSizeVariance");
    // The definition's source position places the emitter; callers usually move it afterwards.
    out.placement = Vec2(num(d, "sourcePositionx"), num(d, "sourcePositiony"));
    // The file's source position went into the placement, which moves the node. The emission
    // offset keeps its default, so the position is not applied twice.
    out.posVar = Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
    out.startSpin = num(d, "rotationStart");
    out.startSpinVar = num(d, "rotationStartVariance");
    out.endSpin = num(d, "rotationEnd");
    out.endSpinVar = num(d, "rotationEndVariance");
    const int positionType = whole(d, "positionType");
    out.positionType = positionType == 1 ? PositionType::RELATIVE
                       : positionType == 2 ? PositionType::GROUPED
                                           : PositionType::FREE;

    out.mode = whole(d, "emitterType") == 1 ? Mode::RADIUS : Mode::GRAVITY;
    out.gravity = Vec2(num(d, "gravityx"), num(d, "gravityy"));
    out.speed = num(d, "speed");
    out.speedVar = num(d, "speedVariance");
    out.radialAccel = num(d, "radialAcceleration");
    out.radialAccelVar = num(d, "radialAccelVariance");
    out.tangentialAccel = num(d, "tangentialAcceleration");
    out.tangentialAccelVar = num(d, "tangentialAccelVariance");
    if (auto it = d.find("rotationIsDir"); it != d.end()) out.rotationIsDir = it->second.asBool();
    // The file's maximum radius is where a particle starts and the minimum is where it ends, so
    // with the usual values particles move inward.
    out.startRadius = num(d, "maxRadius");
    out.startRadiusVar = num(d, "maxRadiusVariance");
    out.endRadius = num(d, "minRadius");
    out.endRadiusVar = num(d, "minRadiusVariance");
    out.rotatePerSecond = num(d, "rotatePerSecond");
    out.rotatePerSecondVar = num(d, "rotatePerSecondVariance");

    out.life = std::max(0.0f, num(d, "particleLifespan"));
    out.lifeVar = num(d, "particleLifespanVariance");
    // For example, 200 particles with a lifespan of 4 seconds give 50 per second. With neither a
    // rate nor a lifespan the result is 0, and update() emits nothing.
    const float rate = num(d, "emissionRate");
    // Without a rate, the pool is refilled once per lifespan.
    out.emissionRate = rate > 0 ? rate : (out.life > 0 ? static_cast<float>(out.total) / out.life : 0.0f);

    const std::string textureName = d.count("textureFileName") ? d.at("textureFileName").asString() : "";
    if (!textureName.empty()) {
        // Plain concatenation, so a base directory has to end with its slash. Names starting with
        // '/' skip this candidate.
        const std::string beside = baseDir + textureName;
        FileUtils* files = FileUtils::getInstance();
        if (!baseDir.empty() && textureName.front() != '/' && files->isFileExist(beside)) {
            out.texturePath = beside;
        } else if (files->isFileExist(textureName)) {
            out.texturePath = textureName;
        }
    }
    if (out.texturePath.empty()) {
        const bool embedded = d.count("textureImageData") && !d.at("textureImageData").asString().empty();
        ENG_LOGW("particles: %s; particles are not drawn",
                 embedded ? "embedded texture data is not supported" : "texture missing");
    }
    // A missing texture does not count as failure here; only an empty pool does.
    return out.total > 0;
}

bool ParticleSystem::initWithDefinition(const Definition& def, Texture2D* texture) {
    // The numbers only: the picture's path is used here once and is not kept.
    def_ = static_cast<const Settings&>(def);
    // Run even though the total was just copied: a definition filled in by hand may exceed the
    // limit, and this call also reserves the buffers.
    setTotalParticles(def.total);
    // Overwrites the node's position, so a caller that places the emitter itself must do so after
    // this call.
    setPosition(def.placement);
    if (!texture && !def.texturePath.empty()) texture = TextureCache::getInstance()->addImage(def.texturePath);
    setTexture(texture);
    resetSystem();
    return def_.total > 0;
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& baseDir) {
    Definition def;
    const bool usable = parseDefinition(d, baseDir, def);
    // An empty dictionary leaves the system untouched, whereas one with no particles is still
    // applied before false is returned.
    if (d.empty()) return false;
    return initWithDefinition(def, nullptr) && usable;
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
    // Moves the clock to the end of the duration. The particle list is left alone, and update()
    // goes on ageing it.
    elapsed_ = def_.duration;
    emitCounter_ = 0;
}

// The point whose movement since a particle's birth draw() takes back out. GROUPED needs no
// correction, so its reference is constant.
Vec2 ParticleSystem::emitterReference() const {
    if (def_.positionType == PositionType::FREE) return convertToWorldSpace(Vec2::ZERO);
    if (def_.positionType == PositionType::RELATIVE) return getPosition();
    return Vec2::ZERO;
}

void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.0f, def_.life + def_.lifeVar * rand11());
    p.pos = Vec2(def_.sourcePosition.x + def_.posVar.x * rand11(), def_.sourcePosition.y + def_.posVar.y * rand11());
    auto vary = [](const Color4F& base, const Color4F& var) {
        return Color4F(clamp01(base.r + var.r * rand11()), clamp01(base.g + var.g * rand11()),
                       clamp01(base.b + var.b * rand11()), clamp01(base.a + var.a * rand11()));
    };
    const Color4F start = vary(def_.startColor, def_.startColorVar);
    const Color4F end = vary(def_.endColor, def_.endColorVar);
    // Divisor for the changes per second below. A particle born with no time to live uses 1 to
    // avoid dividing by zero; the update that emitted it also removes it.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.color = start;
    // Linear fade: alpha from 1 to 0 over 2 seconds is -0.5 per second.
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);
    p.size = std::max(0.0f, def_.startSize + def_.startSizeVar * rand11());
    // With the special end size, deltaSize stays 0 and the particle keeps its starting size.
    if (def_.endSize != START_SIZE_EQUAL_TO_END_SIZE)
        p.deltaSize = (std::max(0.0f, def_.endSize + def_.endSizeVar * rand11()) - p.size) / life;
    const float spinStart = def_.startSpin + def_.startSpinVar * rand11();
    const float spinEnd = def_.endSpin + def_.endSpinVar * rand11();
    p.rotation = spinStart;
    p.deltaRotation = (spinEnd - spinStart) / life;
    p.startPos = emitterReference();

    const float a = (def_.angle + def_.angleVar * rand11()) * kDegToRad;
    if (def_.mode == Mode::GRAVITY) {
        const float s = def_.speed + def_.speedVar * rand11();
        p.dir = Vec2(std::cos(a) * s, std::sin(a) * s);
        p.radialAccel = def_.radialAccel + def_.radialAccelVar * rand11();
        p.tangentialAccel = def_.tangentialAccel + def_.tangentialAccelVar * rand11();
        // Rotation is kept in clockwise degrees, while atan2 counts counterclockwise, hence the
        // minus. Flying straight up gives -90, which draw() negates again, so the picture's right
        // side points up.
        if (def_.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        p.radius = def_.startRadius + def_.startRadiusVar * rand11();
        const float endRadius = def_.endRadius + def_.endRadiusVar * rand11();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = a;
        // Holds radians per second despite its name, because update() adds it directly to an angle
        // in radians.
        p.degreesPerSecond = (def_.rotatePerSecond + def_.rotatePerSecondVar * rand11()) * kDegToRad;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && def_.emissionRate > 0) {
        // Seconds between two particles, not particles per second.
        const float rate = 1.0f / def_.emissionRate;
        // Time is not saved up while the pool is full; otherwise a burst would follow as soon as
        // places came free.
        if (static_cast<int>(particles_.size()) < def_.total) emitCounter_ += dt;
        // At 10 per second, a step of 0.25 emits two particles and carries 0.05 over to the next
        // update.
        while (static_cast<int>(particles_.size()) < def_.total && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (def_.duration != DURATION_INFINITY && def_.duration < elapsed_) stopSystem();
    } else if (active_) {
        // Time runs even without an emission rate, so a system with a finite duration still stops
        // and can be auto-removed.
        elapsed_ += dt;
        if (def_.duration != DURATION_INFINITY && def_.duration < elapsed_) stopSystem();
    }

    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the list but changes its
            // order. The index stays put, since the particle moved here has not been stepped yet.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (def_.mode == Mode::GRAVITY) {
            Vec2 accel = def_.gravity;
            // Most effects fly under gravity alone: no square root for a direction they do not use.
            if ((p.radialAccel != 0 || p.tangentialAccel != 0) && (p.pos.x != 0 || p.pos.y != 0)) {
                // The direction away from the emitter's origin. A particle exactly at the origin
                // has none, so the test above leaves it to gravity.
                const Vec2 radial = p.pos.getNormalized();
                accel += radial * p.radialAccel + Vec2(-radial.y, radial.x) * p.tangentialAccel;
            }
            // Velocity changes before position, so this step's acceleration already moves the
            // particle. Swapping the two lines would alter every path.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius, replacing the one chosen at birth.
            // Both signs are negative, so angle 0 lies to the left of the emitter.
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

    // Inactive is tested as well as empty, because a running emitter may have no live particles
    // between emissions.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        unscheduleUpdate();
        // Removal may drop the last owner while the scheduler is still calling us: let the pool
        // release it at the end of the frame instead.
        retain();
        removeFromParent();
        // Balances the retain above, leaving the reference count as removal alone would have.
        autorelease();
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& world) {
    if (!renderer || !texture_ || particles_.empty()) return;
    const uint8_t nodeOpacity = getDisplayedOpacity();
    const Color3B nodeColor = getDisplayedColor();
    // Taken once, as it is the same for all particles. If a RELATIVE emitter without rotation or
    // scale moves from x 100 to 130, older particles are drawn 30 to the left and so stay in
    // place.
    const Vec2 reference = emitterReference();
    PoolVector<RenderVertex>& v = vertices_;
    PoolVector<int>& idx = indices_;
    v.clear();
    idx.clear();
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        // Free and relative particles stay where they were emitted while the emitter moves on.
        const Vec2 at = def_.positionType == PositionType::GROUPED ? p.pos : p.pos - (reference - p.startPos);
        const float h = p.size * 0.5f;
        float cr = 1, sr = 0;
        if (p.rotation != 0) {
            const float r = -p.rotation * kDegToRad;  // clockwise degrees
            cr = std::cos(r);
            sr = std::sin(r);
        }
        // Corners run bottom left, bottom right, top left, top right. The texture's v is 1 at the
        // bottom, so the picture stands upright.
        const float cx[4] = {-h, h, -h, h}, cy[4] = {-h, -h, h, h};
        const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
        // Scales 0..1 to the node's 0..255 and truncates: 0.5 of 255 becomes 127. Clamping is
        // needed because stepping can carry a channel slightly out of range, and converting a
        // negative float to an unsigned byte is undefined.
        const Color4B c(static_cast<uint8_t>(clamp01(p.color.r) * nodeColor.r),
                        static_cast<uint8_t>(clamp01(p.color.g) * nodeColor.g),
                        static_cast<uint8_t>(clamp01(p.color.b) * nodeColor.b),
                        static_cast<uint8_t>(clamp01(p.color.a) * nodeOpacity));
        float xs[4], ys[4];
        for (int k = 0; k < 4; ++k) {
            // Turns the corner around the particle's centre first, then moves it into place; the
            // other order would swing it around the emitter.
            xs[k] = at.x + cx[k] * cr - cy[k] * sr;
            ys[k] = at.y + cx[k] * sr + cy[k] * cr;
        }
        appendQuad(v, idx, world, xs, ys, us, vs, c);
    }
    // Nothing is submitted when every particle was skipped for having no size.
    if (!idx.empty())
        renderer->drawTriangles(texture_, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()),
                                def_.blend);
}

}  // namespace eng
