/*
 * Clears the way for dialogs by laying one mask over the window and blocking touches through it;
 * the pointer to the mask doubles as the built-already flag.
 */
#include "kit/BgMaskDialogClass.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "kit/create_9scale_mask.h"
#include "render/Scale9Sprite.h"

BgMaskDialogClass* BgMaskDialogClass::create(uint8_t opacity) {
    auto* d = new BgMaskDialogClass();
    d->opacity_ = opacity;
    d->autorelease();
    return d;
}

void BgMaskDialogClass::onEnter() {
    eng::Layer::onEnter();
    if (mask_ != nullptr) return;
    mask_ = create_9scale_mask(this);
    mask_->setOpacity(opacity_);
    eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(mask_);
}
