#include "render/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "render/QuadMath.h"
#include "render/Sprite.h"

namespace eng {
namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

float clampFraction(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Angle of a direction measured from "up", growing clockwise (or anticlockwise when mirrored),
// in [0, 2 pi).
float sweepAngle(float dx, float dy, float sign) {
    // The arguments are swapped from the usual order so that up is 0. With sign 1, right (1, 0)
    // gives pi/2, and left (-1, 0) gives -pi/2, which wraps to 3 pi/2.
    float a = std::atan2(sign * dx, dy);
    if (a < 0) a += kTwoPi;
    return a;
}

// Where a ray from m in the sweep direction `angle` leaves the unit square.
Vec2 squareExit(const Vec2& m, float angle, float sign) {
    const float dx = sign * std::sin(angle), dy = std::cos(angle);
    // The nearest edge ahead wins. From the centre at pi/4, both edges are 0.5 / 0.707 = 0.707
    // away, so the exit is the corner (1, 1). Components near zero are skipped to avoid dividing
    // by them.
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1 - m.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -m.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - m.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -m.y / dy);
    if (t > 1e8f) t = 0;
    return Vec2(clampFraction(m.x + dx * t), clampFraction(m.y + dy * t));
}
}  // namespace

ProgressTimer::ProgressTimer() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Room for the largest shape (the centre and six rim points, five triangles): a bar that
    // first shows mid-play does not grow its lists then.
    vertices_.reserve(8);
    indices_.reserve(18);
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    p->setSprite(sprite);
    p->autorelease();
    return p;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    // Retain comes before release because the old sprite might hold the last other reference to
    // the new one.
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percent) {
    // std::clamp would let NaN through, since its comparisons with NaN are all false.
    if (std::isnan(percent)) percent = 0;
    percentage_ = std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& m) { midpoint_ = Vec2(clampFraction(m.x), clampFraction(m.y)); }

void ProgressTimer::setBarChangeRate(const Vec2& r) { barChangeRate_ = Vec2(clampFraction(r.x), clampFraction(r.y)); }

void ProgressTimer::buildGeometry(std::vector<RenderVertex>& vertices, std::vector<int>& indices) const {
    // Emptied before the early return, so having nothing to show leaves no indices and draw stops
    // there.
    vertices.clear();
    indices.clear();
    RenderVertex quad[4];
    if (!sprite_ || percentage_ <= 0 || !sprite_->getLocalQuad(quad)) return;
    const float alpha = percentage_ / 100.0f;

    if (type_ == Type::BAR) {
        // Each axis shows (rate x alpha + 1 - rate) of the picture, placed so that the midpoint stays.
        const float sx = alpha * barChangeRate_.x + (1 - barChangeRate_.x);
        const float sy = alpha * barChangeRate_.y + (1 - barChangeRate_.y);
        // With midpoint x 0.5, rate 1 and 30 percent, sx is 0.3 and x0 is 0.35, so the strip from
        // 0.35 to 0.65 shows. A rate of 0 keeps that axis at full extent.
        const float x0 = midpoint_.x * (1 - sx), y0 = midpoint_.y * (1 - sy);
        const float fx[2] = {x0, x0 + sx}, fy[2] = {y0, y0 + sy};
        for (float y : fy)
            for (float x : fx) vertices.push_back(lerpQuad(quad, x, y));
        // Vertices were pushed row by row, x changing fastest, so the two triangles share the
        // diagonal from 1 to 2.
        indices = {0, 1, 2, 2, 1, 3};
        return;
    }

    if (percentage_ >= 100) {
        vertices.assign(quad, quad + 4);
        indices = {0, 1, 2, 2, 1, 3};
        return;
    }
    const float sign = reverse_ ? -1.0f : 1.0f;
    const Vec2 m = midpoint_;
    const float sweep = alpha * kTwoPi;
    // The rim: where the sweep starts, the corners it passes, where it ends (at most 6 points).
    std::pair<float, Vec2> rim[6];
    size_t rimSize = 0;
    rim[rimSize++] = {0.0f, squareExit(m, 0.0f, sign)};
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)};
    for (const Vec2& c : corners) {
        // A midpoint lying on a corner has no direction towards it.
        if (c == m) continue;
        const float a = sweepAngle(c.x - m.x, c.y - m.y, sign);
        // The strict bounds leave out a corner straight above the midpoint, because the starting
        // rim point already lies there.
        if (a > 0 && a < sweep) rim[rimSize++] = {a, c};
    }
    // Slot 0 holds the start and stays put. From the centre at 50 percent, (1, 0) at 3 pi/4 is
    // found before (1, 1) at pi/4, and this swaps them.
    for (size_t i = 2; i < rimSize; ++i)  // the passed corners by angle (at most four)
        for (size_t j = i; j > 1 && rim[j].first < rim[j - 1].first; --j) std::swap(rim[j], rim[j - 1]);
    // Added after sorting, as its angle is larger than that of each corner kept.
    rim[rimSize++] = {sweep, squareExit(m, sweep, sign)};

    vertices.push_back(lerpQuad(quad, m.x, m.y));
    for (size_t i = 0; i < rimSize; ++i) vertices.push_back(lerpQuad(quad, rim[i].second.x, rim[i].second.y));
    // A fan around vertex 0, the midpoint: four rim points give the triangles 0 1 2, 0 2 3 and 0 3
    // 4.
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& world) {
    if (!renderer || !sprite_) return;
    std::vector<RenderVertex>& v = vertices_;
    std::vector<int>& idx = indices_;
    buildGeometry(v, idx);
    if (idx.empty()) return;
    const Color3B a = getDisplayedColor();
    const Color3B b = sprite_->getColor();
    // Dividing by 255 makes 255 the neutral factor: 128 with 255 stays 128, and 128 with 128 gives
    // 64.
    const Color4B c(static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
                    static_cast<uint8_t>(a.b * b.b / 255),
                    static_cast<uint8_t>(getDisplayedOpacity() * sprite_->getOpacity() / 255));
    if (c.a == 0) return;
    toWorld(v.data(), static_cast<int>(v.size()), world, c);
    renderer->drawTriangles(sprite_->getTexture(), v.data(), static_cast<int>(v.size()), idx.data(),
                            static_cast<int>(idx.size()), sprite_->getBlendFunc());
}

}  // namespace eng
