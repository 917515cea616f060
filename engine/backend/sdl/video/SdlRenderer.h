#pragma once
// The Renderer on an SDL_Renderer (a window's or a software renderer on a surface).
//
// The design canvas (Director's design resolution) is shown whole: scaled by
// min(outputW / designW, outputH / designH), centred (show-all), y flipped. Nothing is drawn
// outside the canvas; the bars beside it show the canvas' own edge continued, blurred and
// darkened, so a window of any shape shows no raw black. Consecutive draws with the same texture, blend and clip
// go to SDL in one SDL_RenderGeometry call. Draws wholly outside the clip are dropped, and an
// upright picture reaching past it is cut to it first (see cropToClip).
//
// What the software renderer would do the slow way is done another way with the same result:
// an opaque picture at full opacity is drawn without blending; a picture of one colour (a
// dimming overlay, say) as shapes filled with that colour; on a software renderer, a big
// picture from a copy scaled to the size it shows at (SdlScaledPictures.h), and pictures are
// uploaded in ARGB8888, the byte order of a window's pixels.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backend/sdl/video/SdlScaledPictures.h"
#include "render/Renderer.h"

namespace eng {

class SdlRenderer : public Renderer {
public:
    /// Draws through `renderer`; when `takeOwnership` it is destroyed with this object.
    /// Destroy this object before an SDL renderer it does not own. While it lives, pictures the
    /// texture cache loads are uploaded to it as they load (see Texture2D::addUploadTarget).
    explicit SdlRenderer(SDL_Renderer* renderer, bool takeOwnership = false);
    /// Draws into `target` through a software renderer of its own (owned): the renderer knows
    /// the pixels it draws into, so blends of big pictures are done straight into them
    /// (SdlPixelBlend.h). `target` must outlive this object.
    explicit SdlRenderer(SDL_Surface* target);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override;

    /// The SDL renderer (not owned by the caller).
    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    /// Tells this renderer's texture uploads apart from other renderers' (see Texture2D).
    uint64_t getSerial() const { return serial_; }
    /// True when SDL rasterises on the CPU (a software renderer).
    bool isSoftware() const { return software_; }
    /// The scaled copies this renderer keeps (software renderers only).
    const SdlScaledPictures& getScaledPictures() const { return scaled_; }
    /// Draws a canvas of this size (points) instead of the Director's design size; (0,0) = Director's.
    void setDesignSize(const Size& size) { designOverride_ = size; }
    /// Pixels per design point and the canvas rectangle in output pixels (top-left origin), as
    /// set by the last beginFrame.
    float getScale() const { return scale_; }
    const Rect& getCanvasPixels() const { return canvas_; }

protected:
    void submit(Texture2D* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                int indexCount, const BlendFunc& blend, const Rect* clip) override;

private:
    void flush();
    bool safePair(const int* prev, const int* next, int texW, int texH) const;
    void applyClip(const Rect* clip);
    bool touchesClip(const SDL_Vertex* v, int count) const;
    void cropToClip(SDL_Vertex* v) const;
    /// Clears the canvas now if beginFrame left it to the first draw (see clearPending_).
    void clearNow();
    /// True when the draw of `count` vertices at `v` (mode `mode`, no clip) replaces every
    /// output pixel: an upright quad past every edge, drawn without blending.
    bool coversOutput(const SDL_Vertex* v, int count, SDL_BlendMode mode, bool clipped) const;
    /// Fills the bars around the canvas from the canvas' edge pixels (see the header comment).
    void fillBars();
    /// Stretches the canvas' outermost column (vertical edge) or row into `bar`, through a
    /// strip of block averages scaled smoothly, then darkens the bar.
    void fillBarFromEdge(const SDL_Rect& edge, const SDL_Rect& bar, bool vertical);

    SDL_Renderer* renderer_ = nullptr;
    bool owned_ = false;
    SDL_Surface* surface_ = nullptr;  // what a renderer made on a surface draws into
    // beginFrame's clear waits for the first draw, which needs none when it covers the whole
    // output opaquely (a full-window background): one pass over the pixels fewer a frame.
    bool clearPending_ = false;
    Color4B clearColor_;
    uint64_t serial_ = 0;
    bool software_ = false;
    SdlScaledPictures scaled_;
    Size designOverride_;
    Size design_;
    float scale_ = 1.0f;
    Rect canvas_;
    SDL_Rect canvasPx_{0, 0, 0, 0};  // the canvas rounded to output pixels
    int outputW_ = 0, outputH_ = 0;
    // The strip the bars are stretched from, kept between frames (made again when its length
    // changes); its pixels are read back into edgePixels_.
    SDL_Texture* edgeStrip_ = nullptr;
    int edgeStripLength_ = 0;
    std::vector<uint32_t> edgePixels_;
    std::vector<uint32_t> edgeAverages_;

    // The batch being collected.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    bool batchTextured_ = false;
    int batchMode_ = 0;
    bool batchClipped_ = false;
    Rect batchClip_;
    // What SDL draws into, in output pixels: the canvas or the clip set last (unbounded before
    // the first beginFrame).
    SDL_Rect clipPx_{-(1 << 28), -(1 << 28), 1 << 29, 1 << 29};
};

}  // namespace eng
