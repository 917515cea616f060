#pragma once
// A renderer that draws nothing: headless runs use it to walk the scene as a window would,
// and tests read back what would have been drawn.
#include <vector>

#include "render/Renderer.h"

namespace eng {

class NullRenderer : public Renderer {
public:
    /// What one submission would have drawn.
    struct DrawRecord {
        Texture2D* texture = nullptr;  ///< not owned; may be gone after the frame
        Rect bounds;                   ///< axis-aligned bounds of the vertices, world design points
        Color4B color;                 ///< colour of the first vertex
        BlendFunc blend;
        bool clipped = false;          ///< a clip was active
        Rect clip;                     ///< that clip
        int triangles = 0;
    };

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override {}

    /// When on, every submission of the current frame is kept (off by default: headless games
    /// should not pay for it).
    void setRecording(bool on) { recording_ = on; }
    /// The submissions of the current (or last) frame, in drawing order.
    const std::vector<DrawRecord>& getRecords() const { return records_; }

protected:
    void submit(Texture2D* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                int indexCount, const BlendFunc& blend, const Rect* clip) override;

private:
    bool recording_ = false;
    std::vector<DrawRecord> records_;
};

}  // namespace eng
