#pragma once
// An RGBA drawing surface for the asset generator. Shapes are drawn from signed distance
// functions, which gives anti-aliased edges, outlines and soft glows from one code path.
// Coordinates are pixels with the origin at the top-left corner, y down (picture space).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied), 0..1
};

/// How a shape is coloured: solid, linear gradient across its box, or radial from its centre.
struct Paint {
    enum class Kind { None, Solid, Linear, Radial };
    Kind kind = Kind::None;
    RGBA c0, c1;
    float angleDeg = 90.f;  // linear: 90 runs top to bottom
};

/// Signed distance in pixels from a point to a shape's edge (negative inside).
using Sdf = std::function<float(float x, float y)>;

class Canvas {
public:
    /// A transparent canvas of w x h pixels.
    Canvas(int w, int h);

    int width() const { return w_; }
    int height() const { return h_; }

    /// Fills and/or strokes a shape. box = the shape's bounds (x0, y0, x1, y1) used for the
    /// gradient and to limit the pixel walk; soft = width of a blurred edge in pixels (0 = crisp);
    /// glow > 0 adds a halo of that radius outside the edge in the fill paint.
    void drawShape(const Sdf& sdf, const float box[4], const Paint& fill, const Paint& stroke,
                   float strokeWidth, float soft, float glow, float opacity);

    /// Composites straight-alpha 8-bit RGBA pixels (sw x sh, row pitch in bytes) at (dx, dy),
    /// multiplied by tint (rgb multiplies, a scales the alpha).
    void blit(const uint8_t* pixels, int sw, int sh, int pitch, int dx, int dy, RGBA tint);

    /// Copies another canvas at (dx, dy), scaled by s (nearest-sample box filter), over this one.
    void blitCanvas(const Canvas& src, int dx, int dy, float scale);

    /// Straight-alpha 8-bit RGBA, row-major, w*h*4 bytes.
    std::vector<uint8_t> toBytes() const;

    /// Pixel (premultiplied floats) for tests of the drawing itself.
    RGBA pixel(int x, int y) const;

private:
    void blend(int x, int y, RGBA c, float coverage);
    int w_, h_;
    std::vector<float> px_;  // premultiplied r, g, b, a
};

/// Parses "#rrggbb" or "#rrggbbaa"; false on anything else.
bool parseColor(const std::string& text, RGBA& out);

}  // namespace artgen
