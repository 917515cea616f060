#pragma once
// The glyphs of one font at one size, each rasterised once by SDL_ttf into one texture, and
// text laid out from them as one quad per glyph: a label whose text changes (a score, a
// countdown) changes its quads, and no text is rendered, no texture made, no font looked up.
//
// The layout is SDL_ttf's own for a line of text: each glyph at the pen position of its
// advance and kerning, in the cell SDL_ttf renders for it alone (the font's full height), so
// the quads show what TTF_RenderUTF8_Blended shows for the line. Text that would need more than
// that is not laid out here (the caller renders it whole): several lines, combining marks or a
// script whose letters join or reorder, or a line whose width SDL_ttf's shaping makes different
// from the sum of advances and kerning (kerning the font's shaping tables add).
//
// A glyph is rasterised when a text first uses it (a label made while a screen is built adds
// its text's glyphs then, outside play); the first text with a digit in it brings all ten, as
// numbers change during play (scores, counts, countdowns). Text that cannot be laid out here
// is found so from the font's metrics, before anything is rasterised.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/SmallBlockPool.h"
#include "core/Types.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace eng {

class Texture2D;

class GlyphAtlas {
public:
    /// One glyph of a laid-out line: where its cell goes (pixels of the text, x right and y down
    /// from the top-left of the line) and where the cell is in the atlas texture (pixels).
    struct Quad {
        int x = 0, y = 0, w = 0, h = 0;
        int srcX = 0, srcY = 0;
        /// The part of the cell with ink (coverage above zero), from the cell's top-left; empty
        /// (inkW 0) for a glyph with none. The rest of the cell is clear.
        int inkX = 0, inkY = 0, inkW = 0, inkH = 0;
        bool operator==(const Quad& o) const {
            return x == o.x && y == o.y && w == o.w && h == o.h && srcX == o.srcX && srcY == o.srcY;
        }
        bool operator!=(const Quad& o) const { return !(*this == o); }
    };

    /// An atlas for `font` (not owned; it must outlive the atlas).
    explicit GlyphAtlas(TTF_Font* font);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// Lays out `utf8` as one line: its quads replace *quads and its size (pixels, the size
    /// TTF_RenderUTF8_Blended gives) goes to *size. With wrapWidth > 0 a line wider than that
    /// is not laid out. False (quads and size unspecified) when the text is not one this atlas
    /// can lay out (see above) or the atlas is full.
    bool layout(const std::string& utf8, int wrapWidth, PoolVector<Quad>* quads, Size* size);
    /// Rasterises the glyphs of `utf8` that are not in the atlas yet (for a text known ahead of
    /// the moment it shows).
    void prepare(const std::string& utf8);

    /// The texture the quads come from (owned by the atlas; retain it to keep it past the atlas),
    /// null until a glyph is in it. Its size may grow when glyphs are added: read it when drawing.
    Texture2D* getTexture() const { return texture_; }
    /// Glyphs rasterised into the atlas.
    int getGlyphCount() const;
    /// Tells atlases apart over a run, even one made where another was.
    uint64_t getSerial() const { return serial_; }

private:
    struct Glyph {
        int offsetX = 0;   // cell's left edge from the pen
        int advance = 0;
        int right = 0;     // cell's right edge from the pen (from the metrics until rasterised)
        bool known = false;       // the font has metrics for it
        bool rasterised = false;  // its cell is in the atlas
        int srcX = 0, srcY = 0, w = 0, h = 0;  // cell in the atlas
        int inkX = 0, inkY = 0, inkW = 0, inkH = 0;  // its inked part, from the cell's top-left
    };
    Glyph* metrics(uint32_t codePoint);
    bool rasterise(uint32_t codePoint, Glyph* g);
    bool makePixels();
    bool grow();
    void publish();

    TTF_Font* font_ = nullptr;
    uint64_t serial_ = 0;
    int lineHeight_ = 0;
    SDL_Surface* pixels_ = nullptr;  // owned by texture_; made with the first glyph
    Texture2D* texture_ = nullptr;
    int nextX_ = 0, rowY_ = 0;
    bool changed_ = false;
    bool full_ = false;
    bool digits_ = false;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    PoolVector<uint32_t> codePoints_;  // layout scratch
};

}  // namespace eng
