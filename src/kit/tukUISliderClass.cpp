/*
 * Builds a slider from three child pictures and turns touches on it into a whole percentage. The
 * value lives in percent_, and layOut() alone turns it into what is drawn, so code that changes
 * the value goes through setPercent(). A touch passes from the listener to onTouchBegan(), which
 * accepts or refuses it, and then to follow(), which sets the value and reports it. The listener
 * exists only between onEnter() and onExit().
 */
#include "kit/tukUISliderClass.h"

#include <algorithm>
#include <cmath>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "kit/tukUIKit.h"
#include "render/ProgressTimer.h"
#include "render/Sprite.h"

tukUISliderClass* tukUISliderClass::create(const std::string& trackPicture, const std::string& fillPicture,
                                           const std::string& knobPicture) {
    auto* slider = new tukUISliderClass();
    slider->autorelease();
    eng::Sprite* track = tuk_CreateSprite_fuc(trackPicture);
    slider->setContentSize(track->getContentSize());
    slider->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Size s = slider->getContentSize();
    track->setPosition(eng::Vec2(s.width / 2, s.height / 2));
    slider->addChild(track, 0, "track");
    slider->fill_ = eng::ProgressTimer::create(tuk_CreateSprite_fuc(fillPicture));
    slider->fill_->setType(eng::ProgressTimer::Type::BAR);
    // Midpoint x 0 pins the bar to its left edge and the change rate (1, 0) lets only its width
    // vary, so the fill grows rightward.
    slider->fill_->setMidpoint(eng::Vec2(0.0f, 0.5f));
    slider->fill_->setBarChangeRate(eng::Vec2(1.0f, 0.0f));
    slider->fill_->setPosition(eng::Vec2(s.width / 2, s.height / 2));
    slider->addChild(slider->fill_, 1, "fill");
    slider->knob_ = tuk_CreateSprite_fuc(knobPicture);
    slider->addChild(slider->knob_, 2, "knob");
    // Must come last, since layOut() uses both fill_ and knob_ without a null check.
    slider->layOut();
    return slider;
}

void tukUISliderClass::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    layOut();
}

void tukUISliderClass::layOut() {
    const eng::Size s = getContentSize();
    fill_->setPercentage(static_cast<float>(percent_));
    // The knob's position is worked out from the track width: 200 wide at 25 % gives x = 50.
    knob_->setPosition(eng::Vec2(s.width * static_cast<float>(percent_) / 100.0f, s.height / 2));
}

void tukUISliderClass::onEnter() {
    eng::Node::onEnter();
    if (listener_ != nullptr) return;
    listener_ = eng::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](eng::Touch* t, eng::Event*) { follow(t); };
    listener_->onTouchEnded = [this](eng::Touch* t, eng::Event*) { follow(t); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void tukUISliderClass::onExit() {
    if (listener_ != nullptr) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_ = nullptr;
    }
    eng::Node::onExit();
}

bool tukUISliderClass::onTouchBegan(eng::Touch* touch) {
    const eng::Size s = getContentSize();
    // Refusing a zero width here also protects follow(), which divides by it.
    if (!isVisible() || s.width <= 0 || !tuk_isShownToTouch_fuc(this, touch->getLocation())) return false;
    const eng::Size knob = knob_->getContentSize();
    // A knob taller than the track widens the area vertically. For a 200 x 10 track and a 30 x 40
    // knob, reach is 15 and the area runs from x -15 to 215 and y -15 to 25.
    const float reach = std::max(0.0f, (knob.height - s.height) / 2);
    const eng::Rect area(-knob.width / 2, -reach, s.width + knob.width, s.height + 2 * reach);
    if (!area.containsPoint(convertToNodeSpace(touch->getLocation()))) return false;
    follow(touch);
    return true;
}

void tukUISliderClass::follow(eng::Touch* touch) {
    const float width = getContentSize().width;
    const float x = convertToNodeSpace(touch->getLocation()).x;
    // Clamping comes before scaling because the finger may be beyond either end: on a 200 wide
    // track, x = -15 gives 0, 150 gives 75 and 215 gives 100.
    const int percent = static_cast<int>(std::lround(std::clamp(x / width, 0.0f, 1.0f) * 100.0f));
    if (percent == percent_) return;
    setPercent(percent);
    if (changed_) {
        ChangeCallback fn = changed_;  // the callback may replace itself
        fn(percent_);
    }
}
