/*
 * Blocks touches through a listener bound to the layer itself, while a repeating tick counts
 * remainingTime_ down and finally runs the timeout callback.
 */
#include "kit/FullTouchDialog.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "kit/create_9scale_mask.h"
#include "render/Scale9Sprite.h"

namespace {
constexpr const char* kTickKey = "FullTouchDialog_tick";
constexpr float kTickSeconds = 0.1f;
constexpr unsigned kMaxTicks = 1000;
}  // namespace

FullTouchDialog* FullTouchDialog::create() {
    auto* d = new FullTouchDialog();
    if (eng::Scale9Sprite* mask = create_9scale_mask(d)) {
        mask->setOpacity(0);
        mask->setName("bg");
    }
    eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(d);
    d->autorelease();
    return d;
}

void FullTouchDialog::onEnter() {
    eng::Layer::onEnter();
    schedule([this](float dt) { tick(dt); }, kTickSeconds, kMaxTicks - 1, 0.0f, kTickKey);
}

void FullTouchDialog::onExit() {
    unschedule(kTickKey);
    eng::Layer::onExit();
}

void FullTouchDialog::tick(float dt) {
    // The tick that uses up the time returns too: with 0.05 s left, a 0.1 s tick leaves -0.05, and
    // the next one reports the timeout.
    if (remainingTime_ > 0.0f) {
        remainingTime_ -= dt;
        return;
    }
    unschedule(kTickKey);
    // The callback usually removes this dialog.
    retain();
    if (timeoutCallback_) {
        // A copy is run so that the callback may replace the stored one while it is executing.
        TimeoutCallback cb = timeoutCallback_;
        cb(this);
    }
    release();
}
