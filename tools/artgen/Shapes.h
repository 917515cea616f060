#pragma once
// Signed distance functions of the shapes a picture description can name.
#include <vector>

#include "Canvas.h"

namespace artgen {

/// A shape ready to draw: its distance function and its bounds (x0, y0, x1, y1) in pixels.
struct Shape {
    Sdf sdf;
    float box[4] = {0, 0, 0, 0};
};

class Shapes {
public:
    /// Rectangle with corner radius r (clamped to half the shorter side).
    static Shape roundRect(float x, float y, float w, float h, float r);
    static Shape circle(float cx, float cy, float r);
    static Shape ellipse(float cx, float cy, float rx, float ry);
    /// Closed polygon through pts (x0, y0, x1, y1, ...), any winding.
    static Shape polygon(const std::vector<float>& pts);
    /// Star of n points, outer radius r, inner radius ri, first point rotated rotDeg from straight up.
    static Shape star(float cx, float cy, float r, float ri, int n, float rotDeg);
    /// Heart of width s centred at (cx, cy).
    static Shape heart(float cx, float cy, float s);
    /// Open polyline of the given stroke width with round ends (a capsule per segment).
    static Shape polyline(const std::vector<float>& pts, float width);
    /// Arc of a circle from a0 to a1 degrees (0 = up, clockwise), stroke width w, round ends.
    static Shape arc(float cx, float cy, float r, float a0, float a1, float w);
};

}  // namespace artgen
