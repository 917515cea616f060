/*
 * Checks and counts the draw calls of nodes, then hands them to the subclass's submit together
 * with the current clip. Quads and filled rectangles are reduced to drawTriangles, so the clip
 * test and the counters sit in one place. Two parallel stacks describe the clips: the rectangle,
 * already intersected with those below it, and whether it is empty. resetFrameState clears both
 * stacks and the counters, and renderScene brackets its tree walk with beginFrame and endFrame.
 */
#include "render/Renderer.h"

#include <algorithm>

#include "core/Director.h"
#include "core/LayerColor.h"
#include "core/Node.h"
#include "core/Scene.h"

namespace eng {

Renderer::Renderer() {
    // The static's initialiser runs once per process, so later renderers leave the hook as it is.
    static const bool hooked = [] {
        LayerColor::setDrawHook([](Renderer* r, const AffineTransform& world, const LayerColor* layer) {
            if (!r || !layer) return;
            const Color4B c = layer->getFillColor();
            // A fully transparent layer is skipped unless blending is off, when its colour still
            // overwrites what lies below.
            if (c.a == 0 && layer->getBlendFunc() != BlendFunc::DISABLE) return;
            r->fillRect(world, Rect(Vec2::ZERO, layer->getContentSize()), c, layer->getBlendFunc());
        });
        return true;
    }();
    (void)hooked;
}

Renderer::~Renderer() = default;

void Renderer::resetFrameState() {
    clips_.clear();
    clipEmpty_.clear();
    submits_ = 0;
    triangles_ = 0;
}

void Renderer::drawTriangles(Texture2D* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                             int indexCount, const BlendFunc& blend) {
    if (vertices == nullptr || indices == nullptr || vertexCount <= 0 || indexCount < 3) return;
    if (!clipEmpty_.empty() && clipEmpty_.back()) return;
    // Drops an incomplete last triangle: 8 indices draw 6 and count as 2 triangles.
    indexCount -= indexCount % 3;
    ++submits_;
    triangles_ += static_cast<unsigned>(indexCount / 3);
    submit(texture, vertices, vertexCount, indices, indexCount, blend, clips_.empty() ? nullptr : &clips_.back());
}

void Renderer::drawQuad(Texture2D* texture, const RenderVertex corners[4], const BlendFunc& blend) {
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, corners, 4, kQuad, 6, blend);
}

void Renderer::fillRect(const AffineTransform& world, const Rect& local, const Color4B& color,
                        const BlendFunc& blend) {
    const float x0 = local.origin.x, y0 = local.origin.y;
    const float x1 = x0 + local.size.width, y1 = y0 + local.size.height;
    RenderVertex v[4];
    const Vec2 p[4] = {applyTransform(world, x0, y0), applyTransform(world, x1, y0), applyTransform(world, x0, y1),
                       applyTransform(world, x1, y1)};
    for (int i = 0; i < 4; ++i) {
        v[i].x = p[i].x;
        v[i].y = p[i].y;
        v[i].color = color;
    }
    drawQuad(nullptr, v, blend);
}

void Renderer::pushClip(const Rect& worldRect) {
    float x0 = worldRect.origin.x, y0 = worldRect.origin.y;
    float x1 = x0 + worldRect.size.width, y1 = y0 + worldRect.size.height;
    // A negative size is turned round: x 50 with width -20 covers 30 to 50.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    bool empty = x1 <= x0 || y1 <= y0;
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        x0 = std::max(x0, c.origin.x);
        y0 = std::max(y0, c.origin.y);
        x1 = std::min(x1, c.origin.x + c.size.width);
        y1 = std::min(y1, c.origin.y + c.size.height);
        empty = empty || clipEmpty_.back() || x1 <= x0 || y1 <= y0;
    }
    Rect r;
    r.origin = Vec2{x0, y0};
    // Clips that miss each other would give a negative size, so it stops at 0. Even an empty clip
    // is pushed, which keeps every popClip paired with its push. Example: 80..150 inside 0..100
    // leaves 80..100.
    r.size = Size{std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    clips_.push_back(r);
    clipEmpty_.push_back(empty);
}

void Renderer::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    clipEmpty_.pop_back();
}

bool Renderer::currentClip(Rect* out) const {
    if (clips_.empty()) return false;
    if (out) *out = clips_.back();
    return true;
}

void Renderer::renderScene(Node* scene) {
    beginFrame(Color4B{0, 0, 0, 255});
    Director* director = Director::getInstance();
    if (scene && scene == director->getRunningScene()) {
        director->drawScene(this);
    } else if (scene) {
        scene->visit(this, AffineTransform::IDENTITY);
    }
    endFrame();
}

}  // namespace eng
