#pragma once
// The drawing interface that nodes draw through.
//
// Every coordinate handed to a Renderer is in design points of the world (the scene's space:
// origin bottom-left, y up). The renderer maps them to its output (letterboxed show-all on a
// window, exactly on a screenshot) and flips y. Nodes build their own vertices, apply their
// world transform and multiply colour by opacity before they submit.
#include <cstdint>
#include <vector>

#include "core/Types.h"

namespace eng {

class Node;
class Texture2D;

/// One vertex: position in world design points, colour (straight alpha), texture coordinates
/// 0..1 with v = 0 at the top row of the picture.
struct RenderVertex {
    float x = 0, y = 0;
    Color4B color{255, 255, 255, 255};
    float u = 0, v = 0;
};

class Renderer {
public:
    /// The first renderer made also teaches the core's colour layers to draw through renderers.
    Renderer();
    virtual ~Renderer();

    /// Starts a frame: clears the whole output to black and the design area to `clearColor`,
    /// empties the clip stack.
    virtual void beginFrame(const Color4B& clearColor) = 0;
    /// Ends a frame (flushes what is queued; a window renderer does not present here).
    virtual void endFrame() = 0;

    /// Draws indexed triangles (`indexCount` a multiple of 3, each index < vertexCount).
    /// A null texture draws the vertex colours alone. Nothing is drawn when the clip is empty.
    void drawTriangles(Texture2D* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                       int indexCount, const BlendFunc& blend);
    /// Draws one quad; corners in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture2D* texture, const RenderVertex corners[4], const BlendFunc& blend);
    /// Fills the node-space rectangle `local`, placed by `world`, with one colour.
    void fillRect(const AffineTransform& world, const Rect& local, const Color4B& color, const BlendFunc& blend);

    /// Narrows drawing to the world-space rectangle `worldRect` (in design points) intersected with
    /// the current clip, until the matching popClip. Scroll views clip their content with this.
    void pushClip(const Rect& worldRect);
    /// Restores the clip from before the last pushClip (an unmatched pop is ignored).
    void popClip();
    /// True while a clip is active; `out` then receives it (world design points).
    bool currentClip(Rect* out) const;

    /// Draws a whole scene tree (Node::visit from the identity transform) between beginFrame and
    /// endFrame with a black background; over the Director's running scene, its notification
    /// node as well. A null scene draws the background only.
    void renderScene(Node* scene);

    /// Draw submissions and triangles since the last beginFrame (for tests and benchmarks).
    unsigned getSubmitCount() const { return submits_; }
    unsigned getTriangleCount() const { return triangles_; }

protected:
    /// Receives every draw with a non-empty clip. `clip` is null when nothing is clipped.
    virtual void submit(Texture2D* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                        int indexCount, const BlendFunc& blend, const Rect* clip) = 0;
    /// Resets the counters and the clip stack; implementations call it from beginFrame.
    void resetFrameState();

private:
    std::vector<Rect> clips_;
    std::vector<bool> clipEmpty_;
    unsigned submits_ = 0;
    unsigned triangles_ = 0;
};

/// Applies an affine transform to a point (x' = a x + c y + tx, y' = b x + d y + ty).
inline Vec2 applyTransform(const AffineTransform& t, float x, float y) {
    return Vec2{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
}

/// Colour of a vertex from a node's displayed colour and opacity (straight alpha).
inline Color4B vertexColor(const Color3B& c, uint8_t opacity) { return Color4B{c.r, c.g, c.b, opacity}; }

}  // namespace eng
