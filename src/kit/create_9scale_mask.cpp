#include "kit/create_9scale_mask.h"

#include "core/Director.h"
#include "render/Scale9Sprite.h"

namespace {
constexpr uint8_t kMaskOpacity = 160;
}

eng::Scale9Sprite* create_9scale_mask(eng::Node* node) {
    if (node == nullptr) return nullptr;
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    eng::Scale9Sprite* mask = eng::Scale9Sprite::create("mask9.png", eng::Rect(2, 2, 2, 2));
    mask->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    mask->setPreferredSize(window);
    mask->setPosition(eng::Vec2(window.width * 0.5f, window.height * 0.5f));
    mask->setOpacity(kMaskOpacity);
    node->addChild(mask, -1);
    return mask;
}
