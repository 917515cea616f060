#include "platform/DesktopAdOverlay.h"

#include <cmath>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "core/Touch.h"
#include "kit/tukBackKeyHandler.h"
#include "render/Label.h"

namespace {
constexpr float kCloseButtonSize = 96.0f;  // points
}  // namespace

DesktopAdOverlay* DesktopAdOverlay::create(const std::string& caption, float seconds, float closeAfter,
                                           std::function<void(bool watched)> onFinished) {
    auto* overlay = new DesktopAdOverlay();
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    overlay->setContentSize(size);
    overlay->setColor(eng::Color3B{16, 16, 24});
    overlay->setOpacity(235);
    overlay->setName(kName);
    overlay->caption_ = caption;
    overlay->remaining_ = seconds;
    overlay->closeAfter_ = closeAfter;
    overlay->onFinished_ = std::move(onFinished);

    eng::LayerColor* close =
        eng::LayerColor::create(eng::Color4B{200, 200, 200, 255}, kCloseButtonSize, kCloseButtonSize);
    close->setPosition(size.width - kCloseButtonSize - 16.0f, size.height - kCloseButtonSize - 16.0f);
    overlay->addChild(close, 1, kCloseButtonName);
    eng::Label* cross = eng::Label::createWithSystemFont("X", "", 56.0f);
    cross->setAnchorPoint(eng::Vec2{0.5f, 0.5f});
    cross->setPosition(kCloseButtonSize / 2, kCloseButtonSize / 2);
    cross->setColor(eng::Color3B{20, 20, 20});
    close->addChild(cross);

    // Needs caption_ and remaining_ to be set already, as getDisplayText() builds the first text
    // from both.
    overlay->label_ = eng::Label::createWithSystemFont(overlay->getDisplayText(), "", 64.0f);
    overlay->label_->setAnchorPoint(eng::Vec2{0.5f, 0.5f});
    overlay->label_->setPosition(size.width / 2, size.height / 2);
    overlay->addChild(overlay->label_, 1, kCaptionName);
    overlay->autorelease();
    return overlay;
}

int DesktopAdOverlay::getSecondsLeft() const {
    // Rounds up, so 2.3 s left shows 3. The small subtraction absorbs float error: 3.00005 shows 3
    // rather than 4, and 0 stays 0.
    return static_cast<int>(std::ceil(std::max(remaining_, 0.0f) - 1e-4f));
}

std::string DesktopAdOverlay::getDisplayText() const {
    return caption_ + " " + std::to_string(getSecondsLeft());
}

void DesktopAdOverlay::refreshText() {
    // Re-rendered only when the whole second changes.
    const std::string text = getDisplayText();
    if (label_ != nullptr && label_->getString() != text) label_->setString(text);
}

void DesktopAdOverlay::onEnter() {
    eng::LayerColor::onEnter();
    // Nothing below the advert sees a touch.
    listener_ = eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(this);
    listener_->onTouchEnded = [this](eng::Touch* touch, eng::Event*) {
        eng::Node* close = getChildByName(kCloseButtonName);
        if (close != nullptr &&
            close->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) {
            finish(false);
        }
    };
    scheduleUpdate();
    // Back closes the advert early, as its close button does (once: the listener stays with the node).
    if (!backHandled_) {
        backHandled_ = true;
        tuk_AddBackKeyHandler_fuc(this, [this]() {
            finish(false);
            return true;
        });
    }
}

void DesktopAdOverlay::onExit() {
    if (listener_ != nullptr) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_ = nullptr;
    }
    if (!finished_) {
        // Taken off the stage with its scene: the advert counts as closed early. Reported on the
        // next frame, never in the middle of a scene change.
        finished_ = true;
        auto callback = std::move(onFinished_);
        onFinished_ = nullptr;
        if (callback) {
            // The lambda holds its own copy of the callback and does not touch the overlay, which
            // may be gone by then.
            eng::Director::getInstance()->getScheduler()->performFunctionInMainThread(
                [callback]() { callback(false); });
        }
    }
    eng::LayerColor::onExit();
}

void DesktopAdOverlay::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    remaining_ -= dt;
    // A negative closeAfter_ turns early closing off. With 5 seconds and closeAfter_ 2, the advert
    // closes early with 3 s left; with both at 5, nothing remains when the moment comes, so the
    // test below reports it as watched.
    if (closeAfter_ >= 0.0f && elapsed_ + 1e-4f >= closeAfter_ && remaining_ > 1e-4f) {
        finish(false);
        return;
    }
    if (remaining_ <= 1e-4f) {
        finish(true);
        return;
    }
    refreshText();
}

void DesktopAdOverlay::finish(bool watched) {
    if (finished_) return;
    // Set before removeFromParent(), which can lead to onExit(); otherwise onExit() would take
    // this for an early removal.
    finished_ = true;
    ENG_LOGI("desktop toolkit: %s %s", caption_.c_str(), watched ? "watched to the end" : "closed early");
    auto callback = std::move(onFinished_);
    onFinished_ = nullptr;
    // Kept alive until the end of the frame: this runs inside the overlay's own update.
    retain();
    autorelease();
    removeFromParent();
    if (callback) callback(watched);
}
