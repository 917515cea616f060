#pragma once
// A nine-slice picture: the corners keep their size, the edges stretch along one axis and the
// centre in both, so a small picture makes a panel of any size. Anchor (0.5, 0.5).
//
// Cap insets are the centre rectangle in picture pixels, origin top-left (so (2, 2, 2, 2) on a
// 6 x 6 picture keeps 2-pixel borders). An all-zero rectangle means the middle third.
#include <string>

#include "core/Node.h"
#include "render/Renderer.h"

namespace eng {

class SpriteFrame;

class Scale9Sprite : public Node {
public:
    /// An autoreleased nine-slice of the cached frame `name` or else the picture file `name`, at its
    /// own size. A missing picture gives an empty one (content size 0x0, draws nothing, logged).
    static Scale9Sprite* create(const std::string& name);
    static Scale9Sprite* create(const std::string& name, const Rect& capInsets);
    /// Same from a frame (null: empty).
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
    ~Scale9Sprite() override;

    void setCapInsets(const Rect& capInsets) { capInsets_ = capInsets; }
    const Rect& getCapInsets() const { return capInsets_; }
    /// The drawn size in points (the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    /// The picture's own size in points.
    Size getOriginalSize() const;
    /// The frame shown (not retained for the caller) or null.
    SpriteFrame* getSpriteFrame() const { return frame_; }
    /// Shows another frame keeping the current size and insets (null ignored).
    void setSpriteFrame(SpriteFrame* frame);
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    /// The 16 vertices (node space, row by row from the bottom-left) of the nine patches for the
    /// current size; false when there is nothing to draw.
    bool buildGrid(RenderVertex out[16]) const;

    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;

protected:
    Scale9Sprite();

private:
    SpriteFrame* frame_ = nullptr;
    Rect capInsets_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace eng
