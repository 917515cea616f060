/*
 * Builds a dimmed layer that blocks touches, and drives both its spinner and its countdown from
 * one repeating tick. Entering the stage reloads the countdown and starts the tick; leaving it
 * stops the tick, so a dialog put back on the stage waits its full time again.
 */
#include "kit/ProgressTouchDialogClass.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "kit/create_9scale_mask.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"

namespace {
constexpr const char* kTickKey = "ProgressTouchDialog_tick";
constexpr float kTickSeconds = 0.1f;
constexpr unsigned kMaxTicks = 1000;
constexpr float kSpinDegreesPerTick = 20.0f;
constexpr uint8_t kMaskOpacity = 135;
}  // namespace

ProgressTouchDialogClass* ProgressTouchDialogClass::create() {
    auto* d = new ProgressTouchDialogClass();
    if (eng::Scale9Sprite* mask = create_9scale_mask(d)) mask->setOpacity(kMaskOpacity);
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    d->spinner_ = eng::Sprite::create("circle_progress.png");
    d->spinner_->setPosition(eng::Vec2(window.width * 0.5f, window.height * 0.5f));
    d->addChild(d->spinner_);
    eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(d);
    d->autorelease();
    return d;
}

void ProgressTouchDialogClass::onEnter() {
    eng::Layer::onEnter();
    remainingTime_ = static_cast<float>(timeoutSeconds_);
    schedule([this](float dt) { tick(dt); }, kTickSeconds, kMaxTicks - 1, 0.0f, kTickKey);
}

void ProgressTouchDialogClass::onExit() {
    unschedule(kTickKey);
    eng::Layer::onExit();
}

void ProgressTouchDialogClass::tick(float dt) {
    spinner_->setRotation(spinner_->getRotation() + kSpinDegreesPerTick);
    // The time left is tested before dt is taken off, so the timeout comes on the tick after it
    // ran out; with 0 seconds that is the first tick.
    if (remainingTime_ > 0.0f) {
        remainingTime_ -= dt;
        return;
    }
    unschedule(kTickKey);
    // The callback may take the dialog off its parent; this hold keeps it alive until
    // removeFromParent has run.
    retain();
    if (timeoutCallback_) {
        TimeoutCallback cb = timeoutCallback_;
        cb(this);
    }
    removeFromParent();
    release();
}
