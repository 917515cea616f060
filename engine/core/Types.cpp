/*
 * Defines the shared constants and the geometry that is not inline in the header. The rectangle
 * tests work on minimum and maximum edges, and the transforms treat points as column vectors, so
 * the right-hand factor of a product acts first. Functions return new values and leave their
 * operands unchanged.
 */
#include "core/Types.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

// The constants in this file are built from constant expressions, so they are ready before static
// constructors in other files run.
const Vec2 Vec2::ZERO{0.0f, 0.0f};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
const Size Size::ZERO{0.0f, 0.0f};
const Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{kBlendOne, kBlendOneMinusSrcAlpha};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{kBlendSrcAlpha, kBlendOneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE{kBlendSrcAlpha, kBlendOne};
const BlendFunc BlendFunc::DISABLE{kBlendOne, kBlendZero};

const AffineTransform AffineTransform::IDENTITY{};

float Vec2::length() const { return std::sqrt(x * x + y * y); }

float Vec2::distance(const Vec2& o) const { return (*this - o).length(); }

Vec2 Vec2::getNormalized() const {
    float l = length();
    // (3,4) has length 5 and gives (0.6,0.8); the test avoids dividing by zero.
    return l > 0.0f ? Vec2(x / l, y / l) : Vec2::ZERO;
}

bool Vec2::fuzzyEquals(const Vec2& o, float eps) const {
    return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
}

// A rectangle with a negative width or height contains no point, as its maximum is below its
// minimum.
bool Rect::containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

// An empty rectangle still counts as a point: (10,10,5,5) joined with ZERO gives (0,0,15,15).
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

AffineTransform AffineTransform::scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform AffineTransform::rotation(float degreesClockwise) {
    // Clockwise with y up is a negative mathematical angle.
    double rad = -static_cast<double>(degreesClockwise) * std::numbers::pi / 180.0;
    float c = static_cast<float>(std::cos(rad));
    float s = static_cast<float>(std::sin(rad));
    // For 90 degrees c is about 0 and s is -1, so (0,1) maps to (1,0).
    return {c, s, -s, c, 0, 0};
}

// Order matters: translation(10,0) times scale(2,2) maps (1,1) to (12,2), the reverse product to
// (22,2).
AffineTransform AffineTransform::multiply(const AffineTransform& r) const {
    return {a * r.a + c * r.b, b * r.a + d * r.b,        a * r.c + c * r.d,
            b * r.c + d * r.d, a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
}

Vec2 AffineTransform::apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

// Components can turn negative: 90 degrees clockwise makes (10,20) into (20,-10).
Size AffineTransform::applyToSize(const Size& s) const {
    return {a * s.width + c * s.height, b * s.width + d * s.height};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed, since after a rotation any of them can be the extreme one.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    // Only an exact zero is caught; a tiny determinant gives very large factors.
    if (det == 0.0f) return IDENTITY;
    float inv = 1.0f / det;
    // Scale 2 with tx 10 has determinant 4 and gives scale 0.5 with tx -5, so 12 maps back to 1.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

// Compares exactly, so transforms that differ only by rounding are unequal.
bool AffineTransform::operator==(const AffineTransform& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
}

}  // namespace eng
