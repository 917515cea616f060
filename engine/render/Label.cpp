#include "render/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "render/FontCache.h"
#include "render/GlyphAtlas.h"
#include "render/QuadMath.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"

namespace eng {

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Room for a score or a countdown, so the first texts of play do not grow the lists.
    glyphs_.reserve(16);
    drawn_.reserve(16);
}

Label::~Label() {
    if (texture_) texture_->release();
    if (line_) line_->release();
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* l = new Label();
    l->text_ = text;
    l->fontFile_ = fontFile;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    l->render();
    l->autorelease();
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWithTTF(text, font, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::create() { return createWithTTF("", FontCache::kFallbackFont, 12.0f); }

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == fontFile_) return;
    fontFile_ = fontFile;
    render();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    render();
}

void Label::setDimensions(float width, float height) {
    // Negative sides become 0, which means no box on that axis. Clamping before the comparison
    // keeps a repeated negative value from rendering again.
    const Size d(std::max(0.0f, width), std::max(0.0f, height));
    if (d == dimensions_) return;
    dimensions_ = d;
    render();
}

void Label::setHorizontalAlignment(TextHAlignment a) { setAlignment(a, vAlign_); }
void Label::setVerticalAlignment(TextVAlignment a) { setAlignment(hAlign_, a); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    render();
}

void Label::render() {
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
    textSize_ = Size::ZERO;
    fromAtlas_ = false;
    const int points = std::max(1, static_cast<int>(std::lround(fontSize_)));
    TTF_Font* font = FontCache::getInstance()->getFont(fontFile_, points);
    const int wrap = static_cast<int>(std::floor(dimensions_.width));
    GlyphAtlas* atlas = font && !text_.empty() ? FontCache::getInstance()->getGlyphAtlas(fontFile_, points) : nullptr;
    if (atlas && atlas->layout(text_, wrap, &glyphs_, &textSize_) && composeLine(*atlas)) {
        fromAtlas_ = true;
    } else if (font && !text_.empty()) {
        textSize_ = Size::ZERO;
        // Lines are aligned inside the text block by SDL_ttf; the block inside the box by draw().
        TTF_SetFontWrappedAlign(font, hAlign_ == TextHAlignment::CENTER  ? TTF_WRAPPED_ALIGN_CENTER
                                      : hAlign_ == TextHAlignment::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                                         : TTF_WRAPPED_ALIGN_LEFT);
        const int align = static_cast<int>(hAlign_);
        if (Texture2D* kept = FontCache::getInstance()->findRenderedText(font, wrap, align, text_)) {
            texture_ = kept;
            texture_->retain();
            textSize_ = texture_->getContentSize();
        } else {
            const SDL_Color white{255, 255, 255, 255};
            // Wrapped rendering also breaks at '\n'; a wrap length of 0 breaks only there.
            SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), white, static_cast<Uint32>(std::max(0, wrap)));
            if (s) {
                texture_ = Texture2D::createWithSurface(s);
                if (texture_) {
                    texture_->retain();
                    texture_->setPath("label:" + text_.substr(0, 32));
                    textSize_ = texture_->getContentSize();
                    FontCache::getInstance()->keepRenderedText(font, wrap, align, text_, texture_);
                }
            } else {
                ENG_LOGW("label \"%.32s\": cannot render (%s)", text_.c_str(), TTF_GetError());
            }
        }
    }
    Size content = textSize_;
    if (dimensions_.width > 0) content.width = dimensions_.width;
    if (dimensions_.height > 0) content.height = dimensions_.height;
    setContentSize(content);
}

namespace {

// Where `q`'s ink lies in the line (pixels), an empty rectangle for a glyph without ink.
SDL_Rect inkInLine(const GlyphAtlas::Quad& q) { return SDL_Rect{q.x + q.inkX, q.y + q.inkY, q.inkW, q.inkH}; }

void unite(SDL_Rect* into, const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    if (into->w <= 0 || into->h <= 0) {
        *into = r;
        return;
    }
    SDL_UnionRect(into, &r, into);
}

// The part of a line drawn from `was` that differs once drawn from `now`: the ink of every
// glyph from the first that differs to the last that differs, before and after. Empty when the
// two draw the same pixels.
SDL_Rect changedPart(const PoolVector<GlyphAtlas::Quad>& was, const PoolVector<GlyphAtlas::Quad>& now) {
    size_t first = 0;
    while (first < was.size() && first < now.size() && was[first] == now[first]) ++first;
    size_t endWas = was.size(), endNow = now.size();
    while (endWas > first && endNow > first && was[endWas - 1] == now[endNow - 1]) --endWas, --endNow;
    SDL_Rect part{0, 0, 0, 0};
    for (size_t i = first; i < endWas; ++i) unite(&part, inkInLine(was[i]));
    for (size_t i = first; i < endNow; ++i) unite(&part, inkInLine(now[i]));
    return part;
}

// 255 * x / 255^2 rounded down, for 0 <= x <= 255 * 255, without a division.
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

}  // namespace

bool Label::composeLine(const GlyphAtlas& atlas) {
    const SDL_Surface* glyphs = atlas.getTexture() ? atlas.getTexture()->getSurface() : nullptr;
    const int w = static_cast<int>(textSize_.width), h = static_cast<int>(textSize_.height);
    if (glyphs == nullptr || w <= 0 || h <= 0) return false;
    const bool sameSize = line_ && line_->getPixelsWide() == w && line_->getPixelsHigh() == h;
    SDL_Surface* pixels = sameSize ? line_->getSurface() : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (pixels == nullptr) return false;
    // A new text in the same picture, from the same glyphs, rewrites only the part whose glyphs
    // changed (a score's last digits): the rest already holds what it would be drawn with.
    SDL_Rect part{0, 0, w, h};
    if (sameSize && drawnFrom_ == atlas.getSerial()) {
        part = changedPart(drawn_, glyphs_);
        const SDL_Rect all{0, 0, w, h};
        if (!SDL_IntersectRect(&part, &all, &part)) part = SDL_Rect{0, 0, 0, 0};
    }
    drawn_ = glyphs_;
    drawnFrom_ = atlas.getSerial();
    if (part.w <= 0 || part.h <= 0) return true;
    // The cells are white with coverage in alpha (RGBA32, bytes R, G, B, A), white where they
    // are clear too, as SDL_ttf leaves a line: a scaled draw blends its edges with white, not
    // with black. Where two cells overlap their coverages combine as drawing one over the other
    // would.
    // Cleared row by row: SDL_FillRect of a small part costs some 15 us here.
    const uint32_t clear = SDL_MapRGBA(pixels->format, 255, 255, 255, 0);
    for (int y = part.y; y < part.y + part.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * pixels->pitch);
        std::fill(row + part.x, row + part.x + part.w, clear);
    }
    constexpr int kAlphaShift = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 24 : 0;
    constexpr uint32_t kColour = ~(0xffu << kAlphaShift);
    // A glyph whose ink meets no other glyph's lands on clear pixels only: combined with clear,
    // each of its pixels is the atlas's own (its cell is white where clear too), so its rows are
    // copied as they are. Only where inks overlap are coverages combined pixel by pixel.
    auto overlapsAnother = [this](size_t i, const SDL_Rect& r) {
        for (size_t j = 0; j < glyphs_.size(); ++j) {
            const SDL_Rect other = inkInLine(glyphs_[j]);
            if (j != i && SDL_HasIntersection(&r, &other)) return true;
        }
        return false;
    };
    for (size_t i = 0; i < glyphs_.size(); ++i) {
        const GlyphAtlas::Quad& q = glyphs_[i];
        const SDL_Rect ink = inkInLine(q);
        SDL_Rect r{};
        if (!SDL_IntersectRect(&ink, &part, &r)) continue;
        const int n = r.w;  // a local: the pixels written could alias the rectangle's ints
        const bool alone = !overlapsAnother(i, r);
        for (int y = r.y; y < r.y + r.h; ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyphs->pixels) +
                                                                 static_cast<std::ptrdiff_t>(q.srcY + y - q.y) * glyphs->pitch) +
                               (q.srcX + r.x - q.x);
            auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * pixels->pitch) +
                       r.x;
            if (alone) {
                std::memcpy(to, from, static_cast<size_t>(n) * sizeof(uint32_t));
                continue;
            }
            for (int x = 0; x < n; ++x) {
                const uint32_t s = from[x], d = to[x];
                const uint32_t a = (s >> kAlphaShift) & 0xffu, da = (d >> kAlphaShift) & 0xffu;
                const uint32_t colour = a != 0 ? (s & kColour) : (d & kColour);
                to[x] = colour | ((a + div255(da * (255 - a))) << kAlphaShift);
            }
        }
    }
    if (sameSize) {
        line_->pixelsUpdated(&part);
        return true;
    }
    if (line_) {
        line_->replaceSurface(pixels);
        return true;
    }
    line_ = Texture2D::createWithSurface(pixels);
    if (line_ == nullptr) return false;
    line_->retain();
    line_->setPath("label line");
    return true;
}

Rect Label::getTextRect() const {
    const Size& box = getContentSize();
    // y grows upwards, so LEFT and BOTTOM keep 0. In a box of 200 x 50 a centred text of 80 x 20
    // starts at (60, 15). A text larger than the box gets a negative offset and spills over both
    // sides.
    float x = 0, y = 0;
    if (hAlign_ == TextHAlignment::CENTER) x = (box.width - textSize_.width) * 0.5f;
    if (hAlign_ == TextHAlignment::RIGHT) x = box.width - textSize_.width;
    if (vAlign_ == TextVAlignment::TOP) y = box.height - textSize_.height;
    if (vAlign_ == TextVAlignment::CENTER) y = (box.height - textSize_.height) * 0.5f;
    return Rect(std::round(x), std::round(y), textSize_.width, textSize_.height);
}

void Label::draw(Renderer* renderer, const AffineTransform& world) {
    Texture2D* picture = fromAtlas_ ? line_ : texture_;
    if (!renderer || !picture) return;
    const Color3B node = getDisplayedColor();
    const Color4B c(static_cast<uint8_t>(node.r * textColor_.r / 255), static_cast<uint8_t>(node.g * textColor_.g / 255),
                    static_cast<uint8_t>(node.b * textColor_.b / 255),
                    static_cast<uint8_t>(getDisplayedOpacity() * textColor_.a / 255));
    if (c.a == 0) return;
    const Rect r = getTextRect();
    const float xs[4] = {r.getMinX(), r.getMaxX(), r.getMinX(), r.getMaxX()};
    const float ys[4] = {r.getMinY(), r.getMinY(), r.getMaxY(), r.getMaxY()};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    RenderVertex q[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = applyTransform(world, xs[i], ys[i]);
        q[i].x = p.x;
        q[i].y = p.y;
        q[i].u = us[i];
        q[i].v = vs[i];
        q[i].color = c;
    }
    renderer->drawQuad(picture, q, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace eng
