/*
 * Builds a dialog on its first entry: background node with a pop animation, optional close button,
 * then the content from initView_fuc() and the position. Touch blocker and Back handler follow
 * once the content stands. Confirm and cancel both run a callback and then remove the dialog, and
 * Back takes the close button's route.
 */
#include "kit/NinePNGBaseDialog.h"

#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "kit/MySprite.h"
#include "kit/tukBackKeyHandler.h"
#include "kit/tukUIKit.h"
#include "render/Sprite.h"

namespace {
constexpr float kCloseInset = 10.0f;
}

NinePNGBaseDialog* NinePNGBaseDialog::create() {
    auto* d = new NinePNGBaseDialog();
    d->autorelease();
    return d;
}

NinePNGBaseDialog::~NinePNGBaseDialog() { (void)unusedFlag_; }

void NinePNGBaseDialog::onEnter() {
    eng::Layer::onEnter();
    // Built once: a dialog moved to another parent keeps its content.
    if (bgNode_ != nullptr) return;
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    bgNode_ = eng::Sprite::create();
    bgNode_->setContentSize(bgSize_);
    addChild(bgNode_);
    bgNode_->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.15f, 1.05f), eng::ScaleTo::create(0.1f, 1.0f)}));

    if (!cancelPNG_.empty()) {
        closeButton_ = tuk_CreateMySprite(
            cancelPNG_, [this](MySprite* sender) { onCancelClick(sender); }, kClickEffectScale);
        if (closeButton_ != nullptr) {
            const eng::Size b = closeButton_->getContentSize();
            // Places the button's centre so that its edges stay 10 points inside the top right
            // corner: a 60 x 60 button on a 600 x 400 background sits at (560, 360).
            closeButton_->setPosition(eng::Vec2(bgSize_.width - b.width * 0.5f - kCloseInset,
                                                bgSize_.height - b.height * 0.5f - kCloseInset));
            closeButton_->setTouchAreaSizeScale(2.0f);
            // A click removes the dialog, so a second tap must not run the dismissal again.
            closeButton_->setIsOnlyOnceClick(true);
            bgNode_->addChild(closeButton_, 1);
        }
    }

    initView_fuc();
    layoutForCanvas_fuc(window);

    if (blocker_ == nullptr)
        blocker_ = eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(this);
    tuk_AddBackKeyHandler_fuc(this, [this]() { return onBackKey_fuc(); });
}

void NinePNGBaseDialog::layoutForCanvas_fuc(const eng::Size& canvas) {
    // Slightly above the middle: on a canvas 1000 high the centre lies at 540.
    if (bgNode_ != nullptr) bgNode_->setPosition(eng::Vec2(canvas.width * 0.5f, canvas.height * 0.54f));
}

bool NinePNGBaseDialog::onBackKey_fuc() {
    if (closeButton_ != nullptr && closeButton_->isEnabled() && tuk_IsShownWithAncestors_fuc(closeButton_))
        closeButton_->activate(0.0f);
    // Answers true even when there is no usable close button to activate.
    return true;
}

void NinePNGBaseDialog::onConfirmClick(eng::Node* /*sender*/) {
    // Without a callback the dialog stays open, whereas onCancelClick removes it either way.
    if (!confirmCallback_) return;
    retain();
    DialogCallback cb = confirmCallback_;
    cb(this);
    removeFromParent();
    release();
}

void NinePNGBaseDialog::onCancelClick(eng::Node* /*sender*/) {
    // The callback may remove the dialog itself; the extra reference keeps it alive until
    // removeFromParent() has run.
    retain();
    if (dismissCallback_) {
        DialogCallback cb = dismissCallback_;
        cb(this);
    }
    removeFromParent();
    release();
}
