/*
 * Builds a dark nine-patch that resizes and recentres itself when the canvas layout pass reaches
 * it, and hangs it behind a node's content.
 */
#include "kit/create_9scale_mask.h"

#include "core/Director.h"
#include "kit/tukCanvasLayout.h"
#include "render/Scale9Sprite.h"

namespace {
constexpr uint8_t kMaskOpacity = 160;

// The mask covers the whole canvas, the one it was made on and each one after it.
class CanvasMask : public eng::Scale9Sprite, public tukCanvasLayout {
  public:
    static CanvasMask* create() {
        auto* mask = new CanvasMask();
        mask->autorelease();
        const eng::Rect insets(2, 2, 2, 2);
        // The second nine-patch only lends its sprite frame: the mask itself has to be a
        // CanvasMask to take part in the layout pass.
        mask->setSpriteFrame(eng::Scale9Sprite::create("mask9.png", insets)->getSpriteFrame());
        mask->setCapInsets(insets);
        return mask;
    }
    void layoutForCanvas_fuc(const eng::Size& canvas) override {
        setPreferredSize(canvas);
        setPosition(eng::Vec2(canvas.width * 0.5f, canvas.height * 0.5f));
    }
};
}  // namespace

eng::Scale9Sprite* create_9scale_mask(eng::Node* node) {
    if (node == nullptr) return nullptr;
    CanvasMask* mask = CanvasMask::create();
    mask->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Placed by hand this first time; later canvases reach it through tuk_LayoutTreeForCanvas_fuc.
    mask->layoutForCanvas_fuc(eng::Director::getInstance()->getVisibleSize());
    mask->setOpacity(kMaskOpacity);
    node->addChild(mask, -1);
    return mask;
}
