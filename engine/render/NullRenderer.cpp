/*
 * Keeps a summary of each submission, while recording is on, instead of drawing it. The list is
 * emptied in beginFrame(), so a frame's records stay readable after it ends.
 */
#include "render/NullRenderer.h"

#include <algorithm>

namespace eng {

void NullRenderer::beginFrame(const Color4B&) {
    resetFrameState();
    records_.clear();
}

void NullRenderer::submit(Texture2D* texture, const RenderVertex* vertices, int vertexCount, const int*,
                          int indexCount, const BlendFunc& blend, const Rect* clip) {
    if (!recording_) return;
    DrawRecord r;
    r.texture = texture;
    // The bounds grow from the first vertex, so at least one vertex is required.
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (int i = 1; i < vertexCount; ++i) {
        x0 = std::min(x0, vertices[i].x);
        x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y);
        y1 = std::max(y1, vertices[i].y);
    }
    r.bounds.origin = Vec2{x0, y0};
    r.bounds.size = Size{x1 - x0, y1 - y0};
    r.color = vertices[0].color;
    r.blend = blend;
    if (clip) {
        r.clipped = true;
        r.clip = *clip;
    }
    // A quad with 6 indices counts as 2.
    r.triangles = indexCount / 3;
    records_.push_back(r);
}

}  // namespace eng
