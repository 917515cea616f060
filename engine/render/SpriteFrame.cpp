/*
 * Holds an immutable description of one picture inside a texture and computes the texture
 * coordinates of its corners. A frame owns a reference to its texture from create to its
 * destructor, so the texture outlives the frame. The coordinates come from a free function, which
 * needs only a texture, rect and rotation flag.
 */
#include "render/SpriteFrame.h"

#include <algorithm>

#include "render/Texture2D.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* f = new SpriteFrame();
    // With a null texture the other arguments are dropped as well, so an empty frame has no
    // leftover rect or size.
    if (texture) {
        texture->retain();
        f->texture_ = texture;
        f->rect_ = rect;
        f->rotated_ = rotated;
        f->offset_ = offset;
        f->originalSize_ = originalSize;
    }
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    const Size s = texture ? texture->getContentSize() : Size::ZERO;
    return create(texture, Rect(Vec2::ZERO, s), false, Vec2::ZERO, s);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2::ZERO, rect.size);
}

void frameTexCoords(const Texture2D* texture, const Rect& rect, bool rotated, float u[4], float v[4]) {
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) {
        // Also used when the texture has no pixels, which avoids dividing by zero below.
        const float uu[4] = {0, 1, 0, 1}, vv[4] = {1, 1, 0, 0};
        std::copy(uu, uu + 4, u);
        std::copy(vv, vv + 4, v);
        return;
    }
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    const float rw = rect.size.width, rh = rect.size.height;
    const float left = rect.origin.x / tw, top = rect.origin.y / th;
    if (!rotated) {
        const float right = (rect.origin.x + rw) / tw, bottom = (rect.origin.y + rh) / th;
        const float uu[4] = {left, right, left, right}, vv[4] = {bottom, bottom, top, top};
        std::copy(uu, uu + 4, u);
        std::copy(vv, vv + 4, v);
    } else {
        // Stored turned 90 degrees clockwise: the picture's bottom-left is the region's top-left.
        const float right = (rect.origin.x + rh) / tw, bottom = (rect.origin.y + rw) / th;
        // Example: a 200x100 texture and a 40x30 rect at (20, 10) give left 0.1, right (20 + 30) /
        // 200 = 0.25, top 0.1 and bottom (10 + 40) / 100 = 0.5; the picture's bottom-right is then
        // read at (0.1, 0.5).
        const float uu[4] = {left, left, right, right}, vv[4] = {top, bottom, top, bottom};
        std::copy(uu, uu + 4, u);
        std::copy(vv, vv + 4, v);
    }
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

}  // namespace eng
