#pragma once
// Big pictures drawn at the size they are shown, for SDL's software renderer.
//
// The software renderer scales a picture every time it draws it scaled, and when the picture is
// blended it first scales it into scratch surfaces it allocates for the draw: a full-window
// background costs several milliseconds a frame that way. A copy scaled once to the size it is
// shown, drawn unscaled, costs a copy or a blend of its pixels. Copies are made for pictures
// with a drawn size (Texture2D::setDrawnSize) as soon as the renderer knows its scale, and for
// any picture seen drawn whole, upright and scaled to one size in two frames running (a
// picture that grows or shrinks frame by frame never gets one); all go when the output is
// resized, and those of drawn sizes are made again at the new scale. Copies not drawn for a
// few seconds go, unless they are of a drawn size.
//
// A copy is drawn by SDL's own software renderer the way the scaled draw would be (same
// sampling, same whole-pixel placement, same cut by the output's edges; into ARGB8888, without
// an alpha channel for an opaque picture), so what shows is what the scaled draw showed. A copy
// the output's edges cut is good for that place only; a whole one anywhere. A faded copy with an
// alpha channel is drawn from its pixels with the fade multiplied into their alpha (made again
// only when the fade changes): SDL blends a picture's own alpha much faster than that alpha
// times another. An opaque copy fades with one alpha for all its pixels, its fastest blend.
//
// Where the renderer draws into pixels these can reach (a window's surface, or a surface it was
// made on; SdlPixelBlend.h), blended copies are blended there by this code, several times
// faster than SDL blends them; what shows stays what SDL's blend shows, within a level.
//
// A picture of one colour shown big and faded is drawn from a window-sized texture of that
// colour, blended with one alpha, which SDL does several times faster than a blended fill.
#include <SDL.h>

#include <cstdint>

#include "render/Texture2D.h"

namespace eng {

/// Cuts the upright quad `v` (output pixels, one colour, u following x and v following y) to
/// `clipPx`, its picture coordinates moved along; any other quad is left as it is.
void cropQuadTo(SDL_Vertex* v, const SDL_Rect& clipPx);

class SdlScaledPictures {
public:
    /// `serial` tells `renderer`'s uploads apart; `painterSerial` (another) those of the
    /// software renderer this keeps on its scratch pixels.
    SdlScaledPictures(SDL_Renderer* renderer, uint64_t serial, uint64_t painterSerial)
        : renderer_(renderer), serial_(serial), painterSerial_(painterSerial) {}

    /// At the start of a frame, with the renderer's pixels per design point: copies of another
    /// scale go, the copies pictures with a drawn size want are made. `target`: the pixels the
    /// renderer draws into this frame, when blended copies may be blended there directly (null:
    /// SDL blends them).
    void beginFrame(float scale, SDL_Surface* target = nullptr);

    /// The quad `v` (output pixels, corners bl, br, tl, tr as submitted) of the whole picture
    /// `texture`, one colour, upright and not mirrored, blended with `mode`: true when it was
    /// drawn from a copy of the size it shows at (the caller has flushed what came before and
    /// draws nothing of it). `flush` runs before the copy is drawn; `clip` is the renderer's
    /// clip rectangle in output pixels.
    /// Also true when a big added picture, a big turned one (two triangles, `indices`) or a
    /// scaled blended one with no copy was drawn through scratch pixels (see drawAdded,
    /// drawTurned and drawBlended).
    template <typename Flush>
    bool draw(Texture2D* texture, const SDL_Vertex* v, const int* indices, SDL_BlendMode mode, const SDL_Rect& clip,
              Flush flush) {
        SDL_Rect dst;
        Texture2D::ScaledCopy* copy = matchingCopy(texture, v, mode, &dst);
        if (copy == nullptr) {
            Placement at;
            if (addable(texture, v, mode, clip, &at)) {
                flush();
                return drawAdded(texture, at, v[0].color.a);
            }
            if (turnable(texture, v, mode, clip, &dst)) {
                flush();
                return drawTurned(texture, v, indices, dst, v[0].color.a);
            }
            if (blendable(texture, v, mode, clip, &at)) {
                flush();
                return drawBlended(texture, at, v[0].color.a);
            }
            return false;
        }
        flush();
        drawCopy(copy, v[0].color, mode, dst, clip);
        return true;
    }

    /// The upright quad `v` (output pixels, corners bl, br, tl, tr) in one colour with alpha,
    /// blended: true when it was drawn from the texture of one colour (big quads only).
    template <typename Flush>
    bool fill(const SDL_Vertex* v, Flush flush) {
        SDL_Rect dst;
        if (!fillable(v, &dst)) return false;
        flush();
        drawFill(v[0].color, dst);
        return true;
    }

    /// Copies this renderer holds (for tests and benchmarks).
    int getCopyCount() const { return copies_; }
    /// Pictures drawn through scratch pixels so far (for tests).
    int getScratchDrawCount() const { return scratchDraws_; }

private:
    Texture2D::ScaledCopy* matchingCopy(Texture2D* texture, const SDL_Vertex* v, SDL_BlendMode mode, SDL_Rect* dst);
    void drawCopy(Texture2D::ScaledCopy* copy, const SDL_Color& colour, SDL_BlendMode mode, const SDL_Rect& dst,
                  const SDL_Rect& clip);
    // Where SDL's software renderer puts a quad's picture: its size in whole pixels and the
    // part of it inside the output.
    struct Placement {
        int width = 0, height = 0;
        SDL_Rect shown{0, 0, 0, 0};
        bool cut = false;     // the output's edges cut it
        SDL_Vertex quad[4]{};  // the quad as drawn, cut to the output
    };
    bool place(const SDL_Vertex* v, Placement* at) const;
    // Draws `texture` on the quad `v` (triangles `indices`), moved by (-x, -y), as SDL would,
    // without blending, into the top-left w x h of the scratch pixels (cleared first): the
    // picture's pixels, alpha too, where that draw puts them. Answers those pixels as a surface
    // (the caller frees it; null: not drawn). The painter is one software renderer on the
    // scratch pixels, kept, with the pictures it drew uploaded to it once (the uploads go with
    // their texture, or with the painter).
    SDL_Surface* paint(Texture2D* texture, const SDL_Vertex* v, const int* indices, int x, int y, int w, int h);
    // The painter and scratch pixels of at least w x h (and the output's size); false: none.
    bool makePainter(int w, int h);
    void dropPainter();
    bool makeCopy(Texture2D* texture, const Placement& at, bool hinted);
    // An added picture whose size changes from frame to frame (a growing flash) gets no copy:
    // it is scaled into scratch pixels by SDL, as SDL's own additive draw would scale it, and
    // added into the output's pixels here, several times faster than SDL's blitter adds it.
    // True for a big upright whole picture in white, added, with the output unclipped and its
    // pixels at hand; `at` where it shows.
    bool addable(Texture2D* texture, const SDL_Vertex* v, SDL_BlendMode mode, const SDL_Rect& clip,
                 Placement* at) const;
    // An upright whole picture in white drawn with `mode`, the one `wanted`, with the output
    // unclipped and its pixels at hand: where it shows, as SDL places it.
    bool paintable(Texture2D* texture, const SDL_Vertex* v, SDL_BlendMode mode, SDL_BlendMode wanted,
                   const SDL_Rect& clip, Placement* at) const;
    bool drawAdded(Texture2D* texture, const Placement& at, uint8_t alpha);
    // A big picture turned at an angle (the ring of a song's clear) is two triangles SDL
    // rasterises and blends pixel by pixel. SDL rasterises them without blending into scratch
    // pixels, the same pixels sampled the same way, and they are blended into the output's
    // pixels here with the arithmetic of SDL's own blend. True for a big turned quad in white,
    // blended, with the output unclipped and its pixels at hand; `box` the output pixels its
    // corners span.
    bool turnable(Texture2D* texture, const SDL_Vertex* v, SDL_BlendMode mode, const SDL_Rect& clip,
                  SDL_Rect* box) const;
    bool drawTurned(Texture2D* texture, const SDL_Vertex* v, const int* indices, const SDL_Rect& box, uint8_t alpha);
    // A scaled picture blended without a copy to draw it from (one that pulses, like the
    // crosshair, or drifts across the output's edge) is scaled by SDL into a scratch surface of
    // its own and blended from there, the surface allocated for the draw. Scaled into the
    // painter's pixels the same way, it is blended into the output's pixels here with the
    // arithmetic of SDL's own blend of that surface. True for an upright whole picture in white,
    // scaled, blended, with the output unclipped and its pixels at hand; `at` where it shows.
    bool blendable(Texture2D* texture, const SDL_Vertex* v, SDL_BlendMode mode, const SDL_Rect& clip,
                   Placement* at) const;
    bool drawBlended(Texture2D* texture, const Placement& at, uint8_t alpha);
    void dropAll();
    bool fillable(const SDL_Vertex* v, SDL_Rect* dst);
    void drawFill(const SDL_Color& colour, const SDL_Rect& dst);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // this frame's pixels, when blends go there directly
    uint64_t serial_ = 0;
    float scale_ = 0;
    uint64_t generation_ = ~uint64_t{0};
    uint64_t frame_ = 0;
    int copies_ = 0;
    int cutCopies_ = 0;  // of those, cut copies made for pictures seen cut (see beginFrame)
    // Big pictures seen drawn scaled, waiting for a second frame at the same size.
    struct Sighting {
        const Texture2D* texture = nullptr;  // compared only, never followed
        int width = 0, height = 0;
        int cutX = -1, cutY = -1;  // where the output cut it (-1: whole)
        float cutU = 0, cutV = 0;  // the picture coordinates at the cut's top-left corner
        uint64_t frame = 0;  // the last frame it was seen in
        int frames = 0;      // the frames running it was seen in, up to that one
    };
    Sighting seen_[64];
    uint64_t painterSerial_ = 0;
    SDL_Surface* scratch_ = nullptr;  // the painter's pixels, as big as the output
    SDL_Renderer* painter_ = nullptr;
    int scratchDraws_ = 0;
    // The texture of one colour for big faded fills: as big as the output, the colour it holds.
    SDL_Texture* solid_ = nullptr;
    int solidW_ = 0, solidH_ = 0;
    uint32_t solidColour_ = 0;
    bool solidFilled_ = false;

public:
    ~SdlScaledPictures();
    /// Gives back the textures this holds of its renderer; the renderer's owner calls it before
    /// destroying the renderer (which frees them itself and leaves the pointers dangling).
    void releaseTextures();
    SdlScaledPictures(const SdlScaledPictures&) = delete;
    SdlScaledPictures& operator=(const SdlScaledPictures&) = delete;
};

}  // namespace eng
