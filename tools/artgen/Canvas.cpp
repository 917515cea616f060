/*
 * Draws shapes, bitmaps and other canvases onto a grid of float pixels and converts the result to
 * bytes. Every drawing call ends in blend, which takes straight colours, clips to the canvas and
 * stores premultiplied values in px_. Code that reads px_ and needs straight colour must therefore
 * divide by alpha first, as blitCanvas and toBytes do.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace artgen {

namespace {
float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

RGBA lerp(const RGBA& a, const RGBA& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Maps the point to a position t from 0 to 1 within the box and mixes the two colours. Points
// outside the box, such as those in a halo, are clamped to an end colour.
RGBA paintAt(const Paint& p, const float box[4], float x, float y) {
    switch (p.kind) {
    case Paint::Kind::Solid:
        return p.c0;
    case Paint::Kind::Linear: {
        const float rad = p.angleDeg * 3.14159265f / 180.f;
        const float dx = std::cos(rad), dy = std::sin(rad);
        const float cx = (box[0] + box[2]) * 0.5f, cy = (box[1] + box[3]) * 0.5f;
        // Half the box's extent along the gradient direction, so the gradient just spans the box
        // at any angle. A 100 x 50 box gives 50 at 0 degrees and 25 at 90; an extent of zero gives
        // c0.
        const float half = 0.5f * (std::fabs(dx) * (box[2] - box[0]) + std::fabs(dy) * (box[3] - box[1]));
        const float t = half > 0 ? ((x - cx) * dx + (y - cy) * dy) / (2 * half) + 0.5f : 0.f;
        return lerp(p.c0, p.c1, clamp01(t));
    }
    case Paint::Kind::Radial: {
        const float cx = (box[0] + box[2]) * 0.5f, cy = (box[1] + box[3]) * 0.5f;
        // Radii of at least 1 avoid a division by zero on a flat box. t reaches 1 where the
        // ellipse touches the box's sides, so the corners are all c1.
        const float rx = std::max(1.f, (box[2] - box[0]) * 0.5f), ry = std::max(1.f, (box[3] - box[1]) * 0.5f);
        const float t = std::sqrt(((x - cx) / rx) * ((x - cx) / rx) + ((y - cy) / ry) * ((y - cy) / ry));
        return lerp(p.c0, p.c1, clamp01(t));
    }
    case Paint::Kind::None:
        break;
    }
    return {};
}
}  // namespace

// A size below 1 becomes 1. px_ is sized from w_ and h_, so it must stay declared after them.
Canvas::Canvas(int w, int h) : w_(std::max(1, w)), h_(std::max(1, h)), px_(size_t(w_) * h_ * 4, 0.f) {}

// Source-over compositing: half-transparent white over opaque black gives 0.5 in each colour and
// alpha 1. Points outside the canvas are ignored, so blits may hang over the edges.
void Canvas::blend(int x, int y, RGBA c, float coverage) {
    const float a = clamp01(c.a * coverage);
    if (a <= 0.f || x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float* p = &px_[(size_t(y) * w_ + x) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::drawShape(const Sdf& sdf, const float box[4], const Paint& fill, const Paint& stroke,
                       float strokeWidth, float soft, float glow, float opacity) {
    // Widens the walk beyond the box by all that can reach outside it, plus 2 pixels for the
    // anti-aliased edge; a smaller pad would cut off halos.
    const float pad = strokeWidth + soft + glow + 2.f;
    const int x0 = std::max(0, int(std::floor(box[0] - pad))), y0 = std::max(0, int(std::floor(box[1] - pad)));
    const int x1 = std::min(w_ - 1, int(std::ceil(box[2] + pad))), y1 = std::min(h_ - 1, int(std::ceil(box[3] + pad)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float d = sdf(fx, fy);
            if (fill.kind != Paint::Kind::None) {
                // A crisp edge fades over one pixel: d of -0.5, 0 and 0.5 gives 1, 0.5 and 0. With
                // soft at 4 the fade runs from d = -2 to d = 2.
                float cov = soft > 0.f ? clamp01(0.5f - d / soft) : clamp01(0.5f - d);
                if (glow > 0.f && d > 0.f) {
                    // The halo falls off with the square of the distance: halfway out it is 0.25 *
                    // 0.85, about 0.21. Taking the larger coverage joins it to the edge without a
                    // seam.
                    const float g = 1.f - clamp01(d / glow);
                    cov = std::max(cov, g * g * 0.85f);
                }
                if (cov > 0.f) blend(x, y, paintAt(fill, box, fx, fy), cov * opacity);
            }
            if (stroke.kind != Paint::Kind::None && strokeWidth > 0.f) {
                // The stroke is centred on the edge: a width of 4 is full up to 1.5 pixels either
                // side and gone at 2.5. It is blended after the fill and so covers it.
                const float cov = clamp01(strokeWidth * 0.5f + 0.5f - std::fabs(d));
                if (cov > 0.f) blend(x, y, paintAt(stroke, box, fx, fy), cov * opacity);
            }
        }
    }
}

void Canvas::blit(const uint8_t* pixels, int sw, int sh, int pitch, int dx, int dy, RGBA tint) {
    for (int y = 0; y < sh; ++y) {
        const uint8_t* row = pixels + size_t(y) * pitch;
        for (int x = 0; x < sw; ++x) {
            const uint8_t* s = row + x * 4;
            RGBA c{s[0] / 255.f * tint.r, s[1] / 255.f * tint.g, s[2] / 255.f * tint.b, s[3] / 255.f * tint.a};
            blend(dx + x, dy + y, c, 1.f);
        }
    }
}

void Canvas::blitCanvas(const Canvas& src, int dx, int dy, float scale) {
    // A scale of zero or less gives no destination pixels, so the divisions by scale below are not
    // reached.
    const int dw = int(src.w_ * scale), dh = int(src.h_ * scale);
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            // Average the source pixels that fall into this destination pixel.
            const int sx0 = int(x / scale), sy0 = int(y / scale);
            const int sx1 = std::max(sx0 + 1, std::min(src.w_, int((x + 1) / scale)));
            const int sy1 = std::max(sy0 + 1, std::min(src.h_, int((y + 1) / scale)));
            float acc[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = sy0; sy < sy1 && sy < src.h_; ++sy)
                for (int sx = sx0; sx < sx1 && sx < src.w_; ++sx, ++n)
                    for (int k = 0; k < 4; ++k) acc[k] += src.px_[(size_t(sy) * src.w_ + sx) * 4 + k];
            if (n == 0 || acc[3] <= 0.f) continue;
            const float a = acc[3] / n;
            // Dividing the premultiplied sums by the alpha sum gives the straight colour blend
            // expects. One opaque red and one clear pixel give pure red at alpha 0.5, not a
            // darkened red.
            blend(dx + x, dy + y, {acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a}, 1.f);
        }
    }
}

std::vector<uint8_t> Canvas::toBytes() const {
    std::vector<uint8_t> out(size_t(w_) * h_ * 4);
    for (size_t i = 0; i < size_t(w_) * h_; ++i) {
        const float a = px_[i * 4 + 3];
        for (int k = 0; k < 3; ++k) {
            // A fully transparent pixel has no colour to recover and is written as zeros, which
            // also avoids dividing by zero.
            const float v = a > 0.f ? px_[i * 4 + k] / a : 0.f;
            out[i * 4 + k] = uint8_t(std::lround(clamp01(v) * 255.f));
        }
        out[i * 4 + 3] = uint8_t(std::lround(clamp01(a) * 255.f));
    }
    return out;
}

// Unlike blend this does not check bounds, so x and y must lie inside the canvas.
RGBA Canvas::pixel(int x, int y) const {
    const float* p = &px_[(size_t(y) * w_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// out is written only on success. "#ff8000" gives 1, about 0.5, 0 and, with no alpha digits, an
// alpha of 1.
bool parseColor(const std::string& text, RGBA& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        const std::string part = text.substr(1 + i * 2, 2);
        char* end = nullptr;
        const unsigned long n = std::strtoul(part.c_str(), &end, 16);
        if (end != part.c_str() + 2) return false;
        v[i] = unsigned(n);
    }
    out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
    return true;
}

}  // namespace artgen
