#include "render/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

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
    vertices_.reserve(64);
    indices_.reserve(96);
}

Label::~Label() {
    if (texture_) texture_->release();
    if (atlasTexture_) atlasTexture_->release();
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
    if (atlas && atlas->layout(text_, wrap, &glyphs_, &textSize_)) {
        fromAtlas_ = true;
        Texture2D* t = atlas->getTexture();
        if (t != atlasTexture_) {
            t->retain();
            if (atlasTexture_) atlasTexture_->release();
            atlasTexture_ = t;
        }
    } else if (font && !text_.empty()) {
        // Lines are aligned inside the text block by SDL_ttf; the block inside the box by draw().
        TTF_SetFontWrappedAlign(font, hAlign_ == TextHAlignment::CENTER  ? TTF_WRAPPED_ALIGN_CENTER
                                      : hAlign_ == TextHAlignment::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                                         : TTF_WRAPPED_ALIGN_LEFT);
        const SDL_Color white{255, 255, 255, 255};
        // Wrapped rendering also breaks at '\n'; a wrap length of 0 breaks only there.
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), white, static_cast<Uint32>(std::max(0, wrap)));
        if (s) {
            texture_ = Texture2D::createWithSurface(s);
            if (texture_) {
                texture_->retain();
                texture_->setPath("label:" + text_.substr(0, 32));
                textSize_ = texture_->getContentSize();
            }
        } else {
            ENG_LOGW("label \"%.32s\": cannot render (%s)", text_.c_str(), TTF_GetError());
        }
    }
    Size content = textSize_;
    if (dimensions_.width > 0) content.width = dimensions_.width;
    if (dimensions_.height > 0) content.height = dimensions_.height;
    setContentSize(content);
}

Rect Label::getTextRect() const {
    const Size& box = getContentSize();
    float x = 0, y = 0;
    if (hAlign_ == TextHAlignment::CENTER) x = (box.width - textSize_.width) * 0.5f;
    if (hAlign_ == TextHAlignment::RIGHT) x = box.width - textSize_.width;
    if (vAlign_ == TextVAlignment::TOP) y = box.height - textSize_.height;
    if (vAlign_ == TextVAlignment::CENTER) y = (box.height - textSize_.height) * 0.5f;
    return Rect(std::round(x), std::round(y), textSize_.width, textSize_.height);
}

void Label::draw(Renderer* renderer, const AffineTransform& world) {
    if (!renderer || !(texture_ || (fromAtlas_ && atlasTexture_))) return;
    const Color3B node = getDisplayedColor();
    const Color4B c(static_cast<uint8_t>(node.r * textColor_.r / 255), static_cast<uint8_t>(node.g * textColor_.g / 255),
                    static_cast<uint8_t>(node.b * textColor_.b / 255),
                    static_cast<uint8_t>(getDisplayedOpacity() * textColor_.a / 255));
    if (c.a == 0) return;
    const Rect r = getTextRect();
    if (fromAtlas_) {
        // The atlas may have grown since the layout: its size is read now.
        const float tw = static_cast<float>(atlasTexture_->getPixelsWide());
        const float th = static_cast<float>(atlasTexture_->getPixelsHigh());
        vertices_.clear();
        indices_.clear();
        for (const GlyphAtlas::Quad& g : glyphs_) {
            const float x0 = r.getMinX() + static_cast<float>(g.x), x1 = x0 + static_cast<float>(g.w);
            const float top = r.getMaxY() - static_cast<float>(g.y), bottom = top - static_cast<float>(g.h);
            const float u0 = static_cast<float>(g.srcX) / tw, u1 = static_cast<float>(g.srcX + g.w) / tw;
            const float v0 = static_cast<float>(g.srcY) / th, v1 = static_cast<float>(g.srcY + g.h) / th;
            const float xs[4] = {x0, x1, x0, x1}, ys[4] = {bottom, bottom, top, top};
            const float us[4] = {u0, u1, u0, u1}, vs[4] = {v1, v1, v0, v0};
            appendQuad(vertices_, indices_, world, xs, ys, us, vs, c);
        }
        renderer->drawTriangles(atlasTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                                static_cast<int>(indices_.size()), BlendFunc::ALPHA_NON_PREMULTIPLIED);
        return;
    }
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
    renderer->drawQuad(texture_, q, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace eng
