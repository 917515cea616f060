#pragma once
// A rectangle of a texture shown as one picture, possibly trimmed and rotated in its sheet.
#include <string>

#include "core/Ref.h"
#include "core/Types.h"

namespace eng {

class Texture2D;

class SpriteFrame : public Ref {
public:
    /// A new autoreleased frame. `rect` is in texture pixels (top-left origin) with the picture's
    /// unrotated width and height; `rotated` means the sheet holds it turned 90 degrees clockwise
    /// (so it covers rect.height x rect.width pixels there); `offset` (points, y up) moves the
    /// trimmed rectangle from the centre of `originalSize`. A null texture gives an empty frame.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    /// The whole texture as one frame (null texture: an empty 0x0 frame).
    static SpriteFrame* createWithTexture(Texture2D* texture);
    /// A part of a texture, untrimmed and unrotated.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    ~SpriteFrame() override;

    /// The texture (not retained for the caller; may be null).
    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    /// The untrimmed size of the picture in points (a sprite's content size).
    const Size& getOriginalSize() const { return originalSize_; }

private:
    SpriteFrame() = default;
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

/// Texture coordinates of the corners (bottom-left, bottom-right, top-left, top-right) of the
/// picture `rect` (texture pixels, unrotated size) of `texture`, rotation in the sheet applied.
/// A null texture gives the whole 0..1 square.
void frameTexCoords(const Texture2D* texture, const Rect& rect, bool rotated, float u[4], float v[4]);

}  // namespace eng
