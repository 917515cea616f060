/*
 * Turns a touch into a click through one listener and its handlers. onTouchBegan accepts the press
 * and starts the feedback, onTouchMoved may withdraw it, and onTouchEnded ends the feedback and
 * leads to activate(), which runs the callback. pressed_ stays set until the feedback is over and
 * keeps a second press out, while touchCancelled_ makes the later handlers ignore a withdrawn
 * press. The listener is installed by onEnter and dropped by onExit, which also discards a click
 * that is scheduled but has not run yet.
 */
#include "kit/MySprite.h"

#include <cmath>

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "kit/tukUIKit.h"

namespace {
constexpr const char* kActivateKey = "MySprite_activate";
constexpr float kPressSeconds = 0.05f;
constexpr float kReleaseSeconds = 0.01f;
constexpr float kCalledBeginDelay = 0.05f;
constexpr float kPressedScale = 0.95f;
// A non-swallowing button gives the touch to the list it sits in after this drag (points).
constexpr float kDragCancelDistance = 10.0f;
const eng::Color3B kPressedGray{166, 166, 166};
}  // namespace

MySprite* MySprite::create(const std::string& file, ClickCallback callback, int effect) {
    if (file.empty()) return nullptr;
    auto* s = new MySprite();
    if (!s->initWithFile(file)) {
        // Not autoreleased yet, so the failed sprite is still held here alone and can be deleted
        // directly.
        delete s;
        return nullptr;
    }
    s->setUp(std::move(callback), effect);
    s->autorelease();
    return s;
}

MySprite* MySprite::createWithSpriteFrameName(const std::string& name, ClickCallback callback, int effect) {
    if (name.empty()) return nullptr;
    auto* s = new MySprite();
    if (!s->initWithSpriteFrameName(name)) {
        delete s;
        return nullptr;
    }
    // The file variant sets the touch area in initWithFile; a frame does not go through that, and
    // without this line the hit rectangle would be empty.
    s->touchAreaSize_ = s->getContentSize();
    s->setUp(std::move(callback), effect);
    s->autorelease();
    return s;
}

MySprite* MySprite::createEmpty(const eng::Size& size, ClickCallback callback, int effect) {
    auto* s = new MySprite();
    s->init();
    s->setContentSize(size);
    s->touchAreaSize_ = size;
    s->setUp(std::move(callback), effect);
    s->autorelease();
    return s;
}

MySprite::~MySprite() {
    if (listener_ != nullptr) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

bool MySprite::initWithFile(const std::string& filename) {
    if (!eng::Sprite::initWithFile(filename) || getTexture() == nullptr) return false;
    touchAreaSize_ = getContentSize();
    return true;
}

void MySprite::setUp(ClickCallback callback, int effect) {
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    callback_ = std::move(callback);
    enabled_ = true;
    clickEffect_ = effect;
    swallowTouches_ = true;
}

void MySprite::setVisible(bool visible) {
    eng::Sprite::setVisible(visible);
    // Showing the button enables it even if setEnabled(false) was called before, so a button that
    // should be visible but disabled needs setEnabled(false) after this call.
    enabled_ = visible;
}

void MySprite::onEnter() {
    eng::Sprite::onEnter();
    if (listener_ != nullptr) return;
    listener_ = eng::EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(swallowTouches_);
    listener_->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                               this);
}

void MySprite::onExit() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (listener_ != nullptr) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
        listener_ = nullptr;
    }
    // The scale-back that would clear the pressed flag was just stopped; without this the button
    // would refuse every touch after it comes back on the stage (recycled list rows do).
    if (pressed_) cancelPress();
    eng::Sprite::onExit();
}

void MySprite::setCallback(ClickCallback callback) {
    callback_ = std::move(callback);
    // An empty callback leaves enabled_ alone; onTouchBegan refuses presses without a callback
    // anyway.
    if (callback_) enabled_ = true;
}

void MySprite::setIsSwallowTouch(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_ != nullptr) listener_->setSwallowTouches(swallow);
}

void MySprite::setTouchAreaSizeScale(float sx, float sy) {
    // Computed from the content size of this moment; a later size change does not update the touch
    // area.
    const eng::Size& c = getContentSize();
    touchAreaSize_ = eng::Size(c.width * sx, c.height * sy);
}

eng::Rect MySprite::getTouchRect() const {
    const eng::Size& c = getContentSize();
    // A content of 100 x 40 with an area of 200 x 80 gives the origin (-50, -20), so the rectangle
    // reaches 50 points beyond the left and right edges and 20 beyond the top and bottom.
    return eng::Rect((c.width - touchAreaSize_.width) / 2.0f, (c.height - touchAreaSize_.height) / 2.0f,
                     touchAreaSize_.width, touchAreaSize_.height);
}

void MySprite::restoreOrigin() {
    switch (clickEffect_) {
        case kClickEffectGray:
            setColor(eng::Color3B::WHITE);
            pressed_ = false;
            break;
        case kClickEffectScale:
        case kClickEffectScaleToo:
            // The shrinking may still be running and would work against the way back. pressed_
            // falls only when the scale is restored, so no new press can start in between.
            stopAllActions();
            runAction(
                eng::Sequence::create({eng::ScaleTo::create(kReleaseSeconds, savedScaleX_, savedScaleY_),
                                       eng::CallFunc::create([this]() { pressed_ = false; })}));
            break;
        default:
            pressed_ = false;
            break;
    }
}

void MySprite::activate(float /*dt*/) {
    if (!enabled_ || !callback_) return;
    // The callback may remove (and so release) this button or replace its callback.
    retain();
    ClickCallback cb = callback_;
    cb(this);
    release();
}

bool MySprite::onTouchBegan(eng::Touch* touch, eng::Event* /*event*/) {
    if (!enabled_ || !callback_) return false;
    if (isOnlyOnceClick_ && callbackActiveTimes_ >= 1) return false;
    // A press during the feedback would save the shrunken scale as the resting one, and the button
    // would get smaller with each quick tap.
    if (pressed_) return false;
    beginPoint_ = convertToNodeSpace(touch->getLocation());
    // The rectangle test uses the button's own space, the visibility test the world position.
    if (!getTouchRect().containsPoint(beginPoint_) || !tuk_isShownToTouch_fuc(this, touch->getLocation())) return false;

    touchCancelled_ = false;
    pressed_ = true;
    if (touchOnCallback_) touchOnCallback_(touch->getLocation());
    switch (clickEffect_) {
        case kClickEffectGray:
            setColor(kPressedGray);
            break;
        case kClickEffectScale:
        case kClickEffectScaleToo:
            // Remembered for the release: a button resting at 0.8 shrinks to 0.76 and goes back to
            // 0.8.
            savedScaleX_ = getScaleX();
            savedScaleY_ = getScaleY();
            stopAllActions();
            setScale(1.0f);
            runAction(eng::ScaleTo::create(kPressSeconds, savedScaleX_ * kPressedScale,
                                           savedScaleY_ * kPressedScale));
            break;
        default:
            break;
    }
    if (calledBegin_) scheduleOnce([this](float dt) { activate(dt); }, kCalledBeginDelay, kActivateKey);
    return true;
}

void MySprite::onTouchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    if (touchCancelled_) return;
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    bool cancel = !getTouchRect().containsPoint(p);
    if (!cancel && !swallowTouches_) {
        // The finger's travel on the screen, not in this button's space: once the list beneath
        // scrolls, the button moves along with the finger (a slow scroll would never reach the
        // distance and would end in a click), and a pressed button is scaled down.
        const eng::Vec2 travel = touch->getLocation() - touch->getStartLocation();
        // With a travel of (14, 6) a button watching the vertical axis keeps its press, while one
        // watching the horizontal axis gives it up. Exactly 10 points still count as a click.
        cancel = std::fabs(isSwallowVertical_ ? travel.y : travel.x) > kDragCancelDistance;
    }
    if (cancel) {
        // Set before the feedback ends so that further moves and the release of this touch do
        // nothing.
        touchCancelled_ = true;
        restoreOrigin();
    }
}

void MySprite::onTouchEnded(eng::Touch* touch, eng::Event* /*event*/) {
    if (touchCancelled_) return;
    // Comes before the position test, so the feedback also ends when the finger is lifted outside.
    restoreOrigin();
    // With calledBegin_ the callback was already scheduled at the press, and the release must not
    // run it a second time.
    if (calledBegin_ || !getTouchRect().containsPoint(convertToNodeSpace(touch->getLocation()))) return;
    // Counted here rather than in activate(), so a once-only button already refuses the next press
    // while its callback is still waiting to run.
    ++callbackActiveTimes_;
    if (clickEffect_ == kClickEffectGray) {
        activate(0.0f);
    } else {
        scheduleOnce([this](float dt) { activate(dt); }, kReleaseSeconds, kActivateKey);
    }
}

void MySprite::onTouchCancelled(eng::Touch* /*touch*/, eng::Event* /*event*/) { cancelPress(); }

void MySprite::cancelPress() {
    // Unlike restoreOrigin() this resets everything at once, without an action, so it also works
    // while the button leaves the stage. Running actions must stop first or they would overwrite
    // the scale set below.
    stopAllActions();
    if (scalesOnPress()) {
        setScaleX(savedScaleX_);
        setScaleY(savedScaleY_);
    } else if (clickEffect_ == kClickEffectGray) {
        setColor(eng::Color3B::WHITE);
    }
    touchCancelled_ = true;
    pressed_ = false;
}
