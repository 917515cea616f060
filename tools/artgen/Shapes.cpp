/*
 * Builds shapes as a signed distance function (negative inside, zero on the edge, positive
 * outside) plus a bounding box. star and heart only compute vertices and hand them to polygon; arc
 * does the same with polyline. The functions hold their parameters by value, or a shared copy of
 * the points, so a Shape stays valid after the caller's arguments are gone.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace artgen {

namespace {
constexpr float kPi = 3.14159265358979f;

void boundsOf(const std::vector<float>& pts, float pad, float box[4]) {
    // The box starts inside out so that the first point sets all four sides. With no complete
    // point it stays that way.
    box[0] = box[1] = 1e9f;
    box[2] = box[3] = -1e9f;
    for (size_t i = 0; i + 1 < pts.size(); i += 2) {
        box[0] = std::min(box[0], pts[i] - pad);
        box[2] = std::max(box[2], pts[i] + pad);
        box[1] = std::min(box[1], pts[i + 1] - pad);
        box[3] = std::max(box[3], pts[i + 1] + pad);
    }
}
}  // namespace

Shape Shapes::roundRect(float x, float y, float w, float h, float r) {
    Shape s;
    const float hx = w * 0.5f, hy = h * 0.5f, cx = x + hx, cy = y + hy;
    const float rr = std::max(0.f, std::min(r, std::min(hx, hy)));
    s.sdf = [=](float px, float py) {
        // The absolute values fold the four quadrants into one, measured from the rectangle shrunk
        // by rr. For 100 x 40 with r 10, the centre gives qx -40 and qy -10, so the result is -10
        // - 10 = -20, the distance to the long sides.
        const float qx = std::fabs(px - cx) - hx + rr, qy = std::fabs(py - cy) - hy + rr;
        const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - rr;
    };
    s.box[0] = x; s.box[1] = y; s.box[2] = x + w; s.box[3] = y + h;
    return s;
}

Shape Shapes::circle(float cx, float cy, float r) {
    Shape s;
    s.sdf = [=](float px, float py) { return std::hypot(px - cx, py - cy) - r; };
    s.box[0] = cx - r; s.box[1] = cy - r; s.box[2] = cx + r; s.box[3] = cy + r;
    return s;
}

Shape Shapes::ellipse(float cx, float cy, float rx, float ry) {
    Shape s;
    const float m = std::min(rx, ry);
    s.sdf = [=](float px, float py) {
        const float dx = (px - cx) / rx, dy = (py - cy) / ry;
        // Scaling by the smaller radius keeps the value from overstating the distance: with rx 20
        // and ry 10 the centre gives -10.
        return (std::sqrt(dx * dx + dy * dy) - 1.f) * m;  // close to exact near the edge
    };
    s.box[0] = cx - rx; s.box[1] = cy - ry; s.box[2] = cx + rx; s.box[3] = cy + ry;
    return s;
}

Shape Shapes::polygon(const std::vector<float>& pts) {
    Shape s;
    auto p = std::make_shared<std::vector<float>>(pts);
    s.sdf = [p](float px, float py) {
        const auto& v = *p;
        const size_t n = v.size() / 2;
        // Fewer than three points enclose nothing, so every pixel counts as far outside.
        if (n < 3) return 1e9f;
        float d = (px - v[0]) * (px - v[0]) + (py - v[1]) * (py - v[1]);
        float sign = 1.f;
        // j trails i and starts at the last vertex, which makes the closing edge part of the loop.
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            const float ex = v[j * 2] - v[i * 2], ey = v[j * 2 + 1] - v[i * 2 + 1];
            const float wx = px - v[i * 2], wy = py - v[i * 2 + 1];
            // Position of the nearest point along the edge, held between its ends. The 1e-9 floor
            // prevents a division by zero when two neighbouring vertices coincide.
            const float t = std::clamp((wx * ex + wy * ey) / std::max(1e-9f, ex * ex + ey * ey), 0.f, 1.f);
            const float bx = wx - ex * t, by = wy - ey * t;
            d = std::min(d, bx * bx + by * by);
            // An edge crossed by the horizontal line through the point, on one particular side of
            // it, flips the sign; an odd number of flips means inside. One comparison includes
            // equality and the other does not, so a vertex exactly at py is not counted twice.
            const bool c1 = py >= v[i * 2 + 1], c2 = py < v[j * 2 + 1], c3 = ex * wy > ey * wx;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d);
    };
    boundsOf(pts, 0.f, s.box);
    return s;
}

Shape Shapes::star(float cx, float cy, float r, float ri, int n, float rotDeg) {
    std::vector<float> pts;
    n = std::max(3, n);
    for (int i = 0; i < n * 2; ++i) {
        // Vertices are half a point apart: n 5 gives ten at 36 degree steps, even ones at r and
        // odd ones at ri.
        const float a = (rotDeg / 180.f + float(i) / n) * kPi;
        const float rad = (i % 2 == 0) ? r : ri;
        pts.push_back(cx + std::sin(a) * rad);
        pts.push_back(cy - std::cos(a) * rad);
    }
    return polygon(pts);
}

Shape Shapes::heart(float cx, float cy, float s) {
    // The classic parametric heart, 16 sin^3 t by 13 cos t - 5 cos 2t - ..., scaled to width s.
    std::vector<float> pts;
    const float k = s / 34.f;
    for (int i = 0; i < 96; ++i) {
        const float t = 2 * kPi * i / 96.f;
        const float x = 16 * std::pow(std::sin(t), 3.f);
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back(cx + x * k);
        // The curve's y runs from -17 to about 12, so adding 2.5 centres it on cy; the subtraction
        // turns it to y down.
        pts.push_back(cy - (y + 2.5f) * k);
    }
    return polygon(pts);
}

Shape Shapes::polyline(const std::vector<float>& pts, float width) {
    Shape s;
    auto p = std::make_shared<std::vector<float>>(pts);
    const float hw = width * 0.5f;
    s.sdf = [p, hw](float px, float py) {
        const auto& v = *p;
        float best = 1e9f;
        // With fewer than two points the loop does not run and best stays huge, so nothing is
        // inside.
        for (size_t i = 0; i + 3 < v.size(); i += 2) {
            const float ax = v[i], ay = v[i + 1], ex = v[i + 2] - ax, ey = v[i + 3] - ay;
            const float wx = px - ax, wy = py - ay;
            const float t = std::clamp((wx * ex + wy * ey) / std::max(1e-9f, ex * ex + ey * ey), 0.f, 1.f);
            best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
        }
        return best - hw;
    };
    boundsOf(pts, hw, s.box);
    return s;
}

Shape Shapes::arc(float cx, float cy, float r, float a0, float a1, float w) {
    std::vector<float> pts;
    // About one segment per 4 degrees, at least two: 90 degrees gives 22 segments and 23 points.
    const int steps = std::max(2, int(std::fabs(a1 - a0) / 4.f));
    for (int i = 0; i <= steps; ++i) {
        const float a = (a0 + (a1 - a0) * i / steps) * kPi / 180.f;
        pts.push_back(cx + std::sin(a) * r);
        pts.push_back(cy - std::cos(a) * r);
    }
    return polyline(pts, w);
}

}  // namespace artgen
