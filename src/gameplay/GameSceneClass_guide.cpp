// The first-touch guide of the play scene: a dim overlay with the crosshair line, a swaying hand
// and "Start the Game", faded out while a finger is down and back in when play waits again.
#include <string>
#include <vector>

#include "core/ActionInterval.h"
#include "core/Director.h"
#include "data/MultiLangLabelTTF.h"
#include "gameplay/GameSceneClass.h"
#include "kit/tukUIKit.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"

// Any fade in progress is dropped first, so the latest request wins and starts from the opacity
// reached so far. The stop reaches only the overlay's own actions: the line's blink and the hand's
// sway run on its children and go on.
void GameSceneClass::fadeGuide(uint8_t opacity, float seconds, float delay) {
    if (guideBg_ == nullptr) return;
    guideBg_->stopAllActions();
    guideBg_->runAction(eng::Sequence::create({eng::DelayTime::create(delay), eng::FadeTo::create(seconds, opacity)}));
}

void GameSceneClass::addGuide(bool hidden) {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    guideBg_ = eng::Scale9Sprite::create("guide/yd_bg_1.png", eng::Rect(1, 1, 1, 1));
    auto* bg = static_cast<eng::Scale9Sprite*>(guideBg_);
    bg->setContentSize(window);
    bg->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    bg->setPosition(eng::Vec2(window.width * 0.5f, window.height * 0.5f));
    // Its pictures follow its opacity, so one fade moves the whole guide while the line blinks.
    bg->setCascadeOpacityEnabled(true);
    addChild(bg, 11, std::string("mGuideBg"));
    const float line = window.height * 0.3f;

    eng::Sprite* dashed = tuk_CreateSprite_fuc("guide/xinshou_xuxian.png");
    dashed->setPosition(eng::Vec2(window.width * 0.5f, line + 100.0f));
    bg->addChild(dashed, 1, std::string("mGuidexian"));
    dashed->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::FadeIn::create(0.5f), eng::DelayTime::create(0.8f), eng::FadeOut::create(0.5f),
         eng::DelayTime::create(0.4f)})));

    eng::Scale9Sprite* bar = eng::Scale9Sprite::create("sorvak/language/title_bg.png", eng::Rect(17, 19, 2, 1));
    bar->setContentSize(eng::Size(window.width, 33.0f));
    bar->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    bar->setPosition(eng::Vec2(window.width * 0.5f, line));
    bg->addChild(bar, 1, std::string("mGuideTiao"));

    eng::Sprite* hand = tuk_CreateSprite_fuc("sorvak/xinshou_shou.png");
    // Half a height below the line, so a centre-anchored picture touches the line with its top
    // edge.
    hand->setPosition(eng::Vec2(window.width * 0.5f, line - hand->getContentSize().height * 0.5f));
    bg->addChild(hand, 2, std::string("mGuideShou"));
    std::vector<eng::FiniteTimeAction*> sway;
    // The steps add up to zero, so the endless repeat never drifts. From the middle the hand goes
    // 40, 100, 220, back to 100, 40, then -40, -100, -220 and home through -100 and -40. A changed
    // step needs another to balance it.
    for (float dx : {40.0f, 60.0f, 120.0f, -120.0f, -60.0f, -80.0f, -60.0f, -120.0f, 120.0f, 60.0f, 40.0f}) {
        // The -80 step crosses the middle from 40 to -40 and takes twice the time of the others;
        // one round lasts 10 * 0.15 + 0.3 = 1.8 s.
        sway.push_back(eng::MoveBy::create(dx == -80.0f ? 0.3f : 0.15f, eng::Vec2(dx, 0.0f)));
    }
    hand->runAction(eng::RepeatForever::create(eng::Sequence::create(sway)));

    auto* label = MultiLangLabelTTF::create("Start the Game", 35.0f, eng::Color3B(255, 255, 255));
    // Below the hand, clear of the pause layer's buttons that may come over the guide.
    label->setPosition(eng::Vec2(window.width * 0.5f, line - 170.0f));
    bg->addChild(label, 1, std::string("mGuideLabel"));

    if (hidden) {
        bg->setOpacity(0);
        fadeGuide(255, 0.3f, 0.35f);
    }
}

// A touch marks the guide as held and fades it out unless a is set. A release clears the mark, and
// with at least one flag set asks for the guide again.
void GameSceneClass::onGuideShow_fuc(bool touching, bool a, bool b, bool c) {
    if (touching) {
        guideTouched_ = true;
        if (!a) touchGuide_fuc(true);
        return;
    }
    guideTouched_ = false;
    // A finger that comes down within this half second sets guideTouched_ again, and the delayed
    // call then leaves an existing guide as it is.
    if (a || b || c) scheduleOnce([this](float) { upStopGameGuideIdel(); }, 0.5f, "upStopGameGuideIdel");
}

void GameSceneClass::upStopGameGuideIdel() {
    if (gameOverHandled_) return;
    if (guideBg_ != nullptr) {
        if (guideTouched_) return;
        // Set although no finger is down: further calls then do not restart the fade until the
        // next release clears it.
        guideTouched_ = true;
        guideBg_->setVisible(true);
        fadeGuide(255, 0.5f, 0.0f);
        return;
    }
    addGuide(true);
}

void GameSceneClass::touchGuide_fuc(bool fadeOut) {
    if (fadeOut) fadeGuide(0, 0.5f, 0.0f);
}

void GameSceneClass::updateGuideIdel(bool visible) {
    if (guideBg_ != nullptr) guideBg_->setVisible(visible);
}

void GameSceneClass::distroyGuide() {
    if (guideBg_ == nullptr) return;
    guideBg_->removeFromParent();
    // The null pointer is what tells the other guide methods that there is no guide, and what
    // makes upStopGameGuideIdel build a new one.
    guideBg_ = nullptr;
}
