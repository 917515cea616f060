/*
 * Draws a texture, a part of one or a sheet frame as a single quad. The factories and initialisers
 * end in setTextureInternal and setTextureRect, which store the texture, rect, rotation and
 * content size; getLocalQuad turns these into corners, and draw moves them into world space,
 * colours them and submits them. The sprite holds one reference to its texture and one to its
 * frame. The frame is either handed in or built on demand, and setting a new rect drops it.
 */
#include "render/Sprite.h"

#include <utility>

#include "core/Log.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"

namespace eng {

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() {
    if (frame_) frame_->release();
    if (texture_) texture_->release();
}

// Every factory returns a sprite: a failed init leaves it empty, which callers can tell by
// getTexture() == nullptr.
#define ENG_SPRITE_FACTORY(call) \
    auto* s = new Sprite();      \
    s->call;                     \
    s->autorelease();            \
    return s

Sprite* Sprite::create() { ENG_SPRITE_FACTORY(init()); }
Sprite* Sprite::create(const std::string& filename) { ENG_SPRITE_FACTORY(initWithFile(filename)); }
// The rect is applied only once the file has loaded. A failed load keeps the zero rect set by
// init(), because a non-empty rect without a texture would draw a plain box.
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    auto* s = new Sprite();
    if (s->initWithFile(filename)) s->setTextureRect(rect);
    s->autorelease();
    return s;
}
Sprite* Sprite::createWithTexture(Texture2D* texture) { ENG_SPRITE_FACTORY(initWithTexture(texture)); }
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    ENG_SPRITE_FACTORY(initWithTexture(texture, rect, rotated));
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) { ENG_SPRITE_FACTORY(initWithSpriteFrame(frame)); }
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    ENG_SPRITE_FACTORY(initWithSpriteFrameName(name));
}
#undef ENG_SPRITE_FACTORY

bool Sprite::init() {
    setTextureInternal(nullptr);
    setTextureRect(Rect::ZERO);
    return true;
}

// An empty name is logged here and never reaches the texture cache. On failure init() also clears
// a picture left by an earlier initialisation.
bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* t = filename.empty() ? nullptr : TextureCache::getInstance()->addImage(filename);
    if (!t) {
        if (filename.empty()) ENG_LOGE("sprite: empty picture name");
        init();
        return false;
    }
    return initWithTexture(t);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        init();
        return false;
    }
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    setTextureInternal(texture);
    setTextureRect(rect, rotated, rect.size);
    return texture != nullptr;
}

// A frame without a texture, which SpriteFrame::create returns for a null one, is treated like a
// missing frame.
bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        ENG_LOGE("sprite: no sprite frame");
        init();
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        ENG_LOGE("sprite: no sprite frame called %s", name.c_str());
        init();
        return false;
    }
    return initWithSpriteFrame(f);
}

// Setting the texture already held returns before the reference counts change.
void Sprite::setTextureInternal(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void Sprite::setTexture(Texture2D* texture) {
    setTextureInternal(texture);
    if (texture) setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    if (t) setTexture(t);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// Drops the cached frame, since it describes the old rect, and zeroes the trim offset, so a caller
// that has an offset must set it after this call.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    if (frame_) {
        frame_->release();
        frame_ = nullptr;
    }
    rect_ = rect;
    rotated_ = rotated;
    offset_ = Vec2::ZERO;
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();  // it may be our own frame_
    // The order matters: setTextureRect releases the old frame_ and clears offset_, so the offset
    // and the new frame_ are stored only after it. The reference taken above becomes the one
    // frame_ owns.
    setTextureInternal(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    offset_ = frame->getOffset();
    if (frame_) frame_->release();
    frame_ = frame;
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        ENG_LOGE("sprite: no sprite frame called %s", name.c_str());
        return;
    }
    setSpriteFrame(f);
}

// Builds the frame on first request and keeps it until the rect is set again, so repeated calls
// return the same object. This is why frame_ is mutable.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!frame_ && texture_) {
        frame_ = SpriteFrame::create(texture_, rect_, rotated_, offset_, getContentSize());
        frame_->retain();
    }
    return frame_;
}

// Compares values, not pointers, so a different frame object with the same texture, rect and
// rotation also matches. Trim offset and original size are not compared.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_ && frame->isRotated() == rotated_;
}

void Sprite::setFlippedX(bool flipped) { flipX_ = flipped; }
void Sprite::setFlippedY(bool flipped) { flipY_ = flipped; }

// Uses the unrotated rect size, as rotation in the sheet affects only the texture coordinates.
// Example: a 60x40 rect in a 100x80 box with offset (5, -10) gives x0 = 20 + 5 = 25 and y0 = 20 -
// 10 = 10, so the corners span 25..85 and 10..50.
bool Sprite::getLocalQuad(RenderVertex out[4]) const {
    const float rw = rect_.size.width, rh = rect_.size.height;
    if (rw <= 0 || rh <= 0) return false;
    const Size& cs = getContentSize();
    // The trimmed picture sits at the centre of the untrimmed box, moved by the frame offset.
    const float x0 = (cs.width - rw) * 0.5f + offset_.x;
    const float y0 = (cs.height - rh) * 0.5f + offset_.y;
    const float xs[4] = {x0, x0 + rw, x0, x0 + rw};
    const float ys[4] = {y0, y0, y0 + rh, y0 + rh};
    float u[4], v[4];
    frameTexCoords(texture_, rect_, rotated_, u, v);
    for (int i = 0; i < 4; ++i) {
        // Mirrors about the box, not the trimmed picture, so the trim margins swap sides too: with
        // width 100, the edges 25 and 85 become 75 and 15. The texture coordinates stay with their
        // corners, which turns the picture round.
        out[i].x = flipX_ ? cs.width - xs[i] : xs[i];
        out[i].y = flipY_ ? cs.height - ys[i] : ys[i];
        out[i].u = u[i];
        out[i].v = v[i];
    }
    return true;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& world) {
    RenderVertex q[4];
    if (!renderer || !getLocalQuad(q)) return;
    // An empty sprite with a rect draws a plain box; a sprite whose picture failed has no rect.
    const Color4B c = vertexColor(getDisplayedColor(), getDisplayedOpacity());
    if (c.a == 0 && blend_ != BlendFunc::DISABLE) return;  // every other mode scales by alpha
    for (auto& v : q) {
        const Vec2 p = applyTransform(world, v.x, v.y);
        v.x = p.x;
        v.y = p.y;
        v.color = c;
    }
    renderer->drawQuad(texture_, q, blend_);
}

// Null or an object that is not a SpriteFrame fails the cast and leaves the sprite as it is.
void Sprite::setAnimationFrame(Ref* frame) {
    if (auto* f = dynamic_cast<SpriteFrame*>(frame)) setSpriteFrame(f);
}

Ref* Sprite::getAnimationFrame() const { return getSpriteFrame(); }

}  // namespace eng
