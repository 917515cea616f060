#pragma once
// A node that shows a picture: a whole texture, a part of it, or a sprite frame of a sheet.
// Anchor (0.5, 0.5) by default; the content size is the frame's untrimmed size.
//
// A picture that cannot be loaded gives an empty sprite (no texture, content size 0x0) and one
// log line; getTexture() == nullptr tells the caller so.
#include <string>

#include "core/Node.h"
#include "render/Renderer.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    /// An autoreleased sprite without a picture.
    static Sprite* create();
    /// An autoreleased sprite of a picture file (through TextureCache); an empty sprite when the
    /// file is missing or damaged.
    static Sprite* create(const std::string& filename);
    /// An autoreleased sprite of a part (texture pixels, top-left origin) of a picture file.
    static Sprite* create(const std::string& filename, const Rect& rect);
    /// An autoreleased sprite of a whole texture (null: empty sprite).
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    /// An autoreleased sprite of a frame (null: empty sprite, logged).
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// An autoreleased sprite of the frame `name` of SpriteFrameCache; empty (logged) when missing.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    /// Initialisers for subclasses (they return false and leave an empty sprite on failure).
    virtual bool init();
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    /// Shows the whole of another texture (null: nothing is drawn; the content size stays).
    virtual void setTexture(Texture2D* texture);
    /// Shows the whole of a picture file; a missing file leaves the sprite unchanged (logged).
    void setTexture(const std::string& filename);
    /// The texture (not retained for the caller) or null.
    Texture2D* getTexture() const { return texture_; }
    /// Shows the part `rect` (texture pixels, top-left origin) untrimmed; the content size becomes
    /// the rect's size. On a sprite without a texture a non-empty rect draws a plain coloured box.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    /// Shows a frame (texture, rect, rotation, trim offset); the content size becomes its
    /// original size. Null is ignored.
    virtual void setSpriteFrame(SpriteFrame* frame);
    /// Shows the cached frame `name`; a missing name leaves the sprite unchanged (logged).
    void setSpriteFrame(const std::string& name);
    /// The frame shown now (not retained for the caller). Sprites made from a texture get a frame
    /// of that texture and rect; null for an empty sprite.
    SpriteFrame* getSpriteFrame() const;
    /// True when `frame` is the frame shown now (same texture and rect).
    bool isFrameDisplayed(SpriteFrame* frame) const;

    /// Mirrors the picture inside the content box (the node's transform is untouched).
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    /// How the picture mixes with what is below; default ALPHA_PREMULTIPLIED (pictures are drawn
    /// as straight alpha, so this blends like ALPHA_NON_PREMULTIPLIED).
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    /// The four corners (node space, order bl, br, tl, tr) with texture coordinates, as draw()
    /// submits them before the world transform and colour. False when there is nothing to draw.
    bool getLocalQuad(RenderVertex out[4]) const;

    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;
    void setAnimationFrame(Ref* frame) override;
    Ref* getAnimationFrame() const override;

protected:
    Sprite();

private:
    void setTextureInternal(Texture2D* texture);
    Texture2D* texture_ = nullptr;
    mutable SpriteFrame* frame_ = nullptr;  // made on demand for texture sprites
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace eng
