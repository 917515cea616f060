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

bool allDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

GlyphAtlas::GlyphAtlas(TTF_Font* font) : font_(font) {
    lineHeight_ = font_ ? TTF_FontHeight(font_) : 0;
    const int side = lineHeight_ > 64 ? 1024 : 512;
    int height = 64;
    while (height < 2 * (lineHeight_ + 2 * kPadding)) height *= 2;
    pixels_ = SDL_CreateRGBSurfaceWithFormat(0, side, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (pixels_) {
        SDL_FillRect(pixels_, nullptr, 0);
        texture_ = Texture2D::createWithSurface(pixels_);
    }
    if (texture_) {
        texture_->retain();
        texture_->setPath("glyphs");
    } else {
        ENG_LOGE("glyph atlas: no texture (%s)", SDL_GetError());
        full_ = true;
    }
    // Numbers change during play (scores, counts, countdowns): their glyphs are there from the start.
    prepare("0123456789");
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) texture_->release();
}

const GlyphAtlas::Glyph* GlyphAtlas::find(uint32_t c) {
    auto it = glyphs_.find(c);
    if (it == glyphs_.end()) {
        if (!add(c)) return nullptr;
        it = glyphs_.find(c);
    }
    return it->second.usable ? &it->second : nullptr;
}

bool GlyphAtlas::add(uint32_t c) {
    if (full_ || font_ == nullptr) return false;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    SDL_Surface* cell = nullptr;
    if (TTF_GlyphMetrics32(font_, c, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        cell = TTF_RenderGlyph32_Blended(font_, c, SDL_Color{255, 255, 255, 255});
    }
    if (cell == nullptr) {
        glyphs_[c] = g;  // remembered as unusable: text with it is rendered whole
        return true;
    }
    // The cell of a glyph alone starts at the pen, or left of it when the glyph reaches back.
    g.offsetX = std::min(0, minx);
    g.advance = advance;
    g.w = cell->w;
    g.h = cell->h;
    const int needW = g.w + 2 * kPadding, needH = g.h + 2 * kPadding;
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
    g.srcX = nextX_ + kPadding;
    g.srcY = rowY_ + kPadding;
    SDL_SetSurfaceBlendMode(cell, SDL_BLENDMODE_NONE);
    SDL_Rect to{g.srcX, g.srcY, g.w, g.h};
    SDL_BlitSurface(cell, nullptr, pixels_, &to);
    SDL_FreeSurface(cell);
    nextX_ += needW;
    g.usable = true;
    glyphs_[c] = g;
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
    texture_->replaceSurface(bigger);  // frees the old pixels
    pixels_ = bigger;
    changed_ = false;
    return true;
}

void GlyphAtlas::publish() {
    if (!changed_) return;
    changed_ = false;
    texture_->pixelsChanged();
}

void GlyphAtlas::prepare(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = 0;
        if (!nextCodePoint(utf8, &i, &c)) break;
        if (standsAlone(c) && glyphs_.find(c) == glyphs_.end()) add(c);
    }
    publish();
}

bool GlyphAtlas::layout(const std::string& utf8, int wrapWidth, PoolVector<Quad>* quads, Size* size) {
    quads->clear();
    if (font_ == nullptr || texture_ == nullptr) return false;
    int pen = 0, left = 0, right = 0;
    uint32_t previous = 0;
    bool ok = true;
    for (size_t i = 0; i < utf8.size() && ok;) {
        uint32_t c = 0;
        if (!nextCodePoint(utf8, &i, &c) || !standsAlone(c)) {
            ok = false;
            break;
        }
        const Glyph* g = find(c);
        if (g == nullptr) {
            ok = false;
            break;
        }
        if (previous != 0) pen += TTF_GetFontKerningSizeGlyphs32(font_, previous, c);
        previous = c;
        Quad q;
        q.x = pen + g->offsetX;
        q.y = 0;
        q.w = g->w;
        q.h = g->h;
        q.srcX = g->srcX;
        q.srcY = g->srcY;
        quads->push_back(q);
        left = std::min(left, q.x);
        right = std::max(right, q.x + q.w);
        pen += g->advance;
        right = std::max(right, pen);
    }
    publish();
    if (!ok || quads->empty()) return false;
    const int width = right - left;
    // Digits sit on fixed advances in any font; other text is checked against SDL_ttf's shaped
    // width, which tells where the font's shaping moved a glyph.
    if (!allDigits(utf8)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font_, utf8.c_str(), &w, &h) != 0 || w != width || h != lineHeight_) return false;
    }
    if (wrapWidth > 0 && width > wrapWidth) return false;
    for (Quad& q : *quads) q.x -= left;
    *size = Size(static_cast<float>(width), static_cast<float>(lineHeight_));
    return true;
}

}  // namespace eng
