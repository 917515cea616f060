#pragma once
// Interpolation inside a textured quad, shared by the nodes that draw parts of a picture
// (nine-slice patches, progress bars and rings).
#include <vector>

#include "render/Renderer.h"

namespace eng {

/// The vertex at fractions (fx, fy) of a quad given as bottom-left, bottom-right, top-left,
/// top-right (fy = 0 at the bottom): position and texture coordinates interpolated bilinearly,
/// colour of the first corner. Exact for the axis-aligned (possibly rotated-in-sheet) quads
/// that sprites produce.
inline RenderVertex lerpQuad(const RenderVertex q[4], float fx, float fy) {
    auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
    RenderVertex r;
    const float bx = mix(q[0].x, q[1].x, fx), tx = mix(q[2].x, q[3].x, fx);
    const float by = mix(q[0].y, q[1].y, fx), ty = mix(q[2].y, q[3].y, fx);
    const float bu = mix(q[0].u, q[1].u, fx), tu = mix(q[2].u, q[3].u, fx);
    const float bv = mix(q[0].v, q[1].v, fx), tv = mix(q[2].v, q[3].v, fx);
    r.x = mix(bx, tx, fy);
    r.y = mix(by, ty, fy);
    r.u = mix(bu, tu, fy);
    r.v = mix(bv, tv, fy);
    r.color = q[0].color;
    return r;
}

/// Moves vertices from node space to world space and gives them one colour.
inline void toWorld(RenderVertex* v, int count, const AffineTransform& world, const Color4B& color) {
    for (int i = 0; i < count; ++i) {
        const Vec2 p = applyTransform(world, v[i].x, v[i].y);
        v[i].x = p.x;
        v[i].y = p.y;
        v[i].color = color;
    }
}

/// Appends a quad of node-space corners (bottom-left, bottom-right, top-left, top-right) with
/// their texture coordinates as two triangles in world space, all of one colour. Any vectors of
/// RenderVertex and int (pooled or not).
template <class Vertices, class Indices>
void appendQuad(Vertices& vertices, Indices& indices, const AffineTransform& world,
                       const float xs[4], const float ys[4], const float us[4], const float vs[4],
                       const Color4B& color) {
    const int base = static_cast<int>(vertices.size());
    for (int k = 0; k < 4; ++k) {
        RenderVertex rv;
        const Vec2 p = applyTransform(world, xs[k], ys[k]);
        rv.x = p.x;
        rv.y = p.y;
        rv.u = us[k];
        rv.v = vs[k];
        rv.color = color;
        vertices.push_back(rv);
    }
    for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(base + k);
}

}  // namespace eng
