/*
 * Finds a sprite frame, cuts it into nine patches by the cap insets and draws them stretched to
 * the node's content size. The create functions end in createWithSpriteFrame, which retains the
 * frame and takes its size. buildGrid works out the 16 grid points from the frame, the insets and
 * the content size at each draw and keeps no result, so a changed size or inset shows in the next
 * draw. draw then moves the points to world space and joins them into triangles.
 */
#include "render/Scale9Sprite.h"

#include <algorithm>

#include "core/Log.h"
#include "render/QuadMath.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"

namespace eng {

Scale9Sprite::Scale9Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Scale9Sprite::~Scale9Sprite() {
    if (frame_) frame_->release();
}

Scale9Sprite* Scale9Sprite::create(const std::string& name) { return create(name, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // A cached frame wins over a picture file of the same name; an empty name is never tried as a
    // file.
    if (!frame && !name.empty())
        if (Texture2D* t = TextureCache::getInstance()->addImage(name)) frame = SpriteFrame::createWithTexture(t);
    if (!frame) ENG_LOGE("nine-slice: no picture %s", name.c_str());
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) ENG_LOGE("nine-slice: no sprite frame %s", name.c_str());
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    s->capInsets_ = capInsets;
    // Without a texture the frame is not stored, so the size stays 0x0 and buildGrid returns
    // false.
    if (frame && frame->getTexture()) {
        s->setSpriteFrame(frame);
        s->setContentSize(s->getOriginalSize());
    }
    s->autorelease();
    return s;
}

Size Scale9Sprite::getOriginalSize() const { return frame_ ? frame_->getRect().size : Size::ZERO; }

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Retained before the old one is released, so setting the frame already shown cannot free it
    // in between.
    frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
}

bool Scale9Sprite::buildGrid(RenderVertex out[16]) const {
    if (!frame_ || !frame_->getTexture()) return false;
    const Size pic = getOriginalSize();
    const Size box = getContentSize();
    if (pic.width <= 0 || pic.height <= 0 || box.width <= 0 || box.height <= 0) return false;

    Rect centre = capInsets_;
    // Only four exact zeros select the middle third; (2, 2, 0, 0) is used as given, with a centre
    // of no size.
    if (centre.origin.x == 0 && centre.origin.y == 0 && centre.size.width == 0 && centre.size.height == 0)
        centre = Rect(pic.width / 3, pic.height / 3, pic.width / 3, pic.height / 3);
    // Insets reaching outside the picture are pulled back inside it.
    const float cx0 = std::clamp(centre.origin.x, 0.0f, pic.width);
    // The lower bound cx0 turns a negative inset width into a centre of zero width instead of a
    // reversed one.
    const float cx1 = std::clamp(centre.origin.x + centre.size.width, cx0, pic.width);
    const float cy0 = std::clamp(centre.origin.y, 0.0f, pic.height);
    const float cy1 = std::clamp(centre.origin.y + centre.size.height, cy0, pic.height);
    float left = cx0, right = pic.width - cx1, top = cy0, bottom = pic.height - cy1;

    // A box smaller than the two caps shrinks the caps proportionally instead of folding them over.
    float sx = 1, sy = 1;
    // Caps of 2 + 2 in a box 3 wide give sx = 0.75, so both become 1.5 and the centre vanishes.
    // The box width is above 0 here, so the divisor is too.
    if (left + right > box.width) sx = box.width / (left + right);
    if (top + bottom > box.height) sy = box.height / (top + bottom);

    // Insets count from the top but rows from the bottom, hence ys starts with the bottom cap. A 6
    // x 6 picture with insets (2, 2, 2, 2) in a box 20 wide gives xs 0, 2, 18, 20 and fx 0, 1/3,
    // 2/3, 1.
    const float xs[4] = {0, left * sx, box.width - right * sx, box.width};
    const float ys[4] = {0, bottom * sy, box.height - top * sy, box.height};
    const float fx[4] = {0, left / pic.width, 1 - right / pic.width, 1};
    const float fy[4] = {0, bottom / pic.height, 1 - top / pic.height, 1};

    RenderVertex corners[4];
    float u[4], v[4];
    frameTexCoords(frame_->getTexture(), frame_->getRect(), frame_->isRotated(), u, v);
    for (int i = 0; i < 4; ++i) {
        corners[i].u = u[i];
        corners[i].v = v[i];
    }
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // Only the texture coordinates of this result matter: the corners have no positions,
            // and toWorld sets the colour later.
            RenderVertex r = lerpQuad(corners, fx[col], fy[row]);
            r.x = xs[col];
            r.y = ys[row];
            out[row * 4 + col] = r;
        }
    return true;
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& world) {
    RenderVertex grid[16];
    if (!renderer || !buildGrid(grid)) return;
    const Color4B c = vertexColor(getDisplayedColor(), getDisplayedOpacity());
    if (c.a == 0 && blend_ != BlendFunc::DISABLE) return;
    if (frame_->getTexture()->isUniform()) {
        // Nine slices of one colour are one box of it.
        RenderVertex box[4] = {grid[0], grid[3], grid[12], grid[15]};
        toWorld(box, 4, world, c);
        renderer->drawQuad(frame_->getTexture(), box, blend_);
        return;
    }
    toWorld(grid, 16, world, c);
    int idx[54];
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // A row holds 4 points, so the point above is 4 further on: the centre patch (row 1,
            // col 1) uses 5, 6, 9 and 10. Nine patches of 6 indices fill the 54.
            const int bl = row * 4 + col, br = bl + 1, tl = bl + 4, tr = bl + 5;
            for (int k : {bl, br, tl, tl, br, tr}) idx[n++] = k;
        }
    renderer->drawTriangles(frame_->getTexture(), grid, 16, idx, n, blend_);
}

}  // namespace eng
