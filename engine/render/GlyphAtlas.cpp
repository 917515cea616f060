#include "render/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "core/Log.h"
#include "render/Texture2D.h"

namespace eng {
namespace {

constexpr int kMaxAtlasSide = 4096;
constexpr int kPadding = 1;  // transparent pixels around each cell: a scaled draw never samples a neighbour

// Scripts whose glyphs SDL_ttf places one after the other, each on its own: Latin, Greek,
// Cyrillic, general punctuation and symbols, CJK, kana, Hangul syllables and full-width forms.
// Combining marks, joining and reordering scripts are left to SDL_ttf's whole-line rendering.
bool standsAlone(uint32_t c) {
    if (c < 0x20 || c == 0x7f) return false;
    if (c < 0x300) return c < 0x80 || c >= 0xa0;
    if (c < 0x370) return false;  // combining diacritical marks
    if (c < 0x483) return true;   // Greek, Cyrillic letters
    if (c < 0x48a) return false;  // Cyrillic combining marks
    if (c < 0x530) return true;
    if (c >= 0x2000 && c < 0x2bff) return c < 0x20d0 || c > 0x20ff;  // not the combining marks for symbols
    if (c >= 0x3000 && c < 0x3100) return c < 0x3099 || c > 0x309a;  // CJK punctuation, kana
    if (c >= 0x3400 && c < 0x4dc0) return true;
    if (c >= 0x4e00 && c < 0xa000) return true;
    if (c >= 0xac00 && c < 0xd7a4) return true;
    if (c >= 0xff00 && c < 0xfff0) return true;
    return false;
}

// Next code point of well-formed UTF-8 at s[*i] (advances *i); false for a malformed sequence.
bool nextCodePoint(const std::string& s, size_t* i, uint32_t* out) {
    const auto b = static_cast<unsigned char>(s[*i]);
    int more = 0;
    uint32_t c = 0;
    if (b < 0x80) {
        c = b;
    } else if ((b & 0xe0) == 0xc0) {
        c = b & 0x1f;
        more = 1;
    } else if ((b & 0xf0) == 0xe0) {
        c = b & 0x0f;
        more = 2;
    } else if ((b & 0xf8) == 0xf0) {
        c = b & 0x07;
        more = 3;
    } else {
        return false;
    }
    if (*i + static_cast<size_t>(more) >= s.size() && more > 0) return false;
    for (int k = 1; k <= more; ++k) {
        const auto n = static_cast<unsigned char>(s[*i + static_cast<size_t>(k)]);
        if ((n & 0xc0) != 0x80) return false;
        c = (c << 6) | (n & 0x3f);
    }
    *i += static_cast<size_t>(more) + 1;
    *out = c;
    return true;
}

// The smallest rectangle of `cell` in `pixels` (RGBA32) holding every pixel with coverage,
// from the cell's top-left; w 0 for none. Clear pixels of the cell are made white (as SDL_ttf
// leaves a line), so a line copies a glyph's cell as it is.
SDL_Rect inkOf(SDL_Surface* pixels, const SDL_Rect& cell) {
    int x0 = cell.w, y0 = cell.h, x1 = -1, y1 = -1;
    for (int y = 0; y < cell.h; ++y) {
        auto* row = static_cast<uint8_t*>(pixels->pixels) + static_cast<std::ptrdiff_t>(cell.y + y) * pixels->pitch +
                    cell.x * 4;
        for (int x = 0; x < cell.w; ++x) {
            if (row[x * 4 + 3] == 0) {
                row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
                continue;
            }
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool allDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

GlyphAtlas::GlyphAtlas(TTF_Font* font) : font_(font) {
    static uint64_t made = 0;
    serial_ = ++made;
    lineHeight_ = font_ ? TTF_FontHeight(font_) : 0;
    codePoints_.reserve(32);
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) texture_->release();
}

int GlyphAtlas::getGlyphCount() const {
    int n = 0;
    for (const auto& [c, g] : glyphs_) n += g.rasterised ? 1 : 0;
    return n;
}

GlyphAtlas::Glyph* GlyphAtlas::metrics(uint32_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second.known ? &it->second : nullptr;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (font_ != nullptr && TTF_GlyphMetrics32(font_, c, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        g.known = true;
        // The cell SDL_ttf renders for a glyph alone starts at the pen, or left of it when the
        // glyph reaches back, and ends at its advance or its ink, whichever is further.
        g.offsetX = std::min(0, minx);
        g.advance = advance;
        g.right = std::max(advance, maxx);
    }
    Glyph& kept = glyphs_[c] = g;
    return kept.known ? &kept : nullptr;
}

bool GlyphAtlas::makePixels() {
    const int side = lineHeight_ > 64 ? 1024 : 512;
    int height = 64;
    while (height < 2 * (lineHeight_ + 2 * kPadding)) height *= 2;
    pixels_ = SDL_CreateRGBSurfaceWithFormat(0, side, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (pixels_ == nullptr) return false;
    SDL_FillRect(pixels_, nullptr, 0);
    return true;
}

bool GlyphAtlas::rasterise(uint32_t c, Glyph* g) {
    if (g->rasterised) return true;
    if (full_ || (pixels_ == nullptr && !makePixels())) {
        full_ = true;
        return false;
    }
    SDL_Surface* cell = TTF_RenderGlyph32_Blended(font_, c, SDL_Color{255, 255, 255, 255});
    if (cell == nullptr) {
        g->known = false;  // text with it is rendered whole
        return false;
    }
    const int needW = cell->w + 2 * kPadding, needH = cell->h + 2 * kPadding;
    if (nextX_ + needW > pixels_->w) {
        nextX_ = 0;
        rowY_ += lineHeight_ + 2 * kPadding;
    }
    while (rowY_ + std::max(needH, lineHeight_ + 2 * kPadding) > pixels_->h || needW > pixels_->w) {
        if (needW > pixels_->w || !grow()) {
            SDL_FreeSurface(cell);
            full_ = true;
            ENG_LOGW("glyph atlas: full at %dx%d; longer texts are rendered whole", pixels_->w, pixels_->h);
            return false;
        }
    }
    g->srcX = nextX_ + kPadding;
    g->srcY = rowY_ + kPadding;
    g->w = cell->w;
    g->h = cell->h;
    g->right = g->offsetX + cell->w;
    SDL_SetSurfaceBlendMode(cell, SDL_BLENDMODE_NONE);
    SDL_Rect to{g->srcX, g->srcY, g->w, g->h};
    SDL_BlitSurface(cell, nullptr, pixels_, &to);
    SDL_FreeSurface(cell);
    const SDL_Rect ink = inkOf(pixels_, SDL_Rect{g->srcX, g->srcY, g->w, g->h});
    g->inkX = ink.x;
    g->inkY = ink.y;
    g->inkW = ink.w;
    g->inkH = ink.h;
    nextX_ += needW;
    g->rasterised = true;
    changed_ = true;
    return true;
}

bool GlyphAtlas::grow() {
    if (pixels_->h >= kMaxAtlasSide) return false;
    SDL_Surface* bigger = SDL_CreateRGBSurfaceWithFormat(0, pixels_->w, pixels_->h * 2, 32, SDL_PIXELFORMAT_RGBA32);
    if (bigger == nullptr) return false;
    SDL_FillRect(bigger, nullptr, 0);
    SDL_SetSurfaceBlendMode(pixels_, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(pixels_, nullptr, bigger, nullptr);
    if (texture_) {
        texture_->replaceSurface(bigger);  // frees the old pixels
    } else {
        SDL_FreeSurface(pixels_);
    }
    pixels_ = bigger;
    changed_ = true;
    return true;
}

void GlyphAtlas::publish() {
    if (!changed_) return;
    changed_ = false;
    if (texture_ == nullptr) {
        // The texture is made once there is something in it: an empty one would be looked at
        // whole to find it is of one colour.
        texture_ = Texture2D::createWithSurface(pixels_);
        if (texture_ == nullptr) {
            ENG_LOGE("glyph atlas: no texture (%s)", SDL_GetError());
            pixels_ = nullptr;
            full_ = true;
            return;
        }
        texture_->retain();
        texture_->setPath("glyphs");
        return;
    }
    texture_->pixelsChanged();
}

void GlyphAtlas::prepare(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = 0;
        if (!nextCodePoint(utf8, &i, &c)) break;
        if (!standsAlone(c)) continue;
        if (Glyph* g = metrics(c)) rasterise(c, g);
    }
    publish();
}

bool GlyphAtlas::layout(const std::string& utf8, int wrapWidth, PoolVector<Quad>* quads, Size* size) {
    quads->clear();
    codePoints_.clear();
    if (font_ == nullptr || utf8.empty()) return false;
    bool digit = false;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = 0;
        if (!nextCodePoint(utf8, &i, &c) || !standsAlone(c) || metrics(c) == nullptr) return false;
        digit = digit || (c >= '0' && c <= '9');
        codePoints_.push_back(c);
    }
    // From the metrics first: the pen positions, and the width SDL_ttf would give.
    auto measure = [this](bool withQuads, PoolVector<Quad>* out) {
        int pen = 0, left = 0, right = 0;
        uint32_t previous = 0;
        for (uint32_t c : codePoints_) {
            const Glyph& g = glyphs_[c];
            if (previous != 0) pen += TTF_GetFontKerningSizeGlyphs32(font_, previous, c);
            previous = c;
            left = std::min(left, pen + g.offsetX);
            right = std::max(right, pen + g.right);
            if (withQuads) {
                Quad q;
                q.x = pen + g.offsetX;
                q.w = g.w;
                q.h = g.h;
                q.srcX = g.srcX;
                q.srcY = g.srcY;
                q.inkX = g.inkX;
                q.inkY = g.inkY;
                q.inkW = g.inkW;
                q.inkH = g.inkH;
                out->push_back(q);
            }
            pen += g.advance;
        }
        for (Quad& q : *out) q.x -= left;
        return right - left;
    };
    const int width = measure(false, quads);
    if (wrapWidth > 0 && width > wrapWidth) return false;
    // Digits sit on fixed advances in any font; other text is checked against SDL_ttf's shaped
    // width, which tells where the font's shaping moves a glyph.
    int shaped = width;
    if (!allDigits(utf8)) {
        int h = 0;
        if (TTF_SizeUTF8(font_, utf8.c_str(), &shaped, &h) != 0 || shaped != width || h != lineHeight_) return false;
    }
    if (digit && !digits_) {
        digits_ = true;
        for (uint32_t c = '0'; c <= '9'; ++c)
            if (Glyph* g = metrics(c)) rasterise(c, g);
    }
    bool ok = true;
    for (uint32_t c : codePoints_) ok = ok && rasterise(c, &glyphs_[c]);
    publish();
    if (!ok || texture_ == nullptr) return false;
    // The cells as rendered: their real extents must give the same width.
    if (measure(true, quads) != shaped) {
        quads->clear();
        return false;
    }
    *size = Size(static_cast<float>(shaped), static_cast<float>(lineHeight_));
    return true;
}

}  // namespace eng
