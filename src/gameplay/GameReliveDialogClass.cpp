/*
 * Builds the revive offer on one mask node and drives it with two keyed schedules, a
 * frame-by-frame countdown and a half-second poll of the video's outcome. Tapping the video button
 * swaps the first for the second; a failed video swaps them back. The choice leaves through the
 * confirm or the dismiss callback, and dismissed_, confirmed_ and leaving_ keep a second tap or a
 * late tick from repeating it. Callbacks may take the dialog off the scene, so the methods that
 * run them hold a reference meanwhile.
 */
#include "gameplay/GameReliveDialogClass.h"

#include <cmath>
#include <string>

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "data/MultiLangLabelTTF.h"
#include "data/MySelfLabelTTF.h"
#include "kit/MySprite.h"
#include "kit/tukUIKit.h"
#include "render/ProgressTimer.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

namespace {
const char* const kCountKey = "reliveCountdown";
const char* const kPollKey = "reliveVideoPoll";
const eng::Color3B kWhite(255, 255, 255);

// The mask covers the canvas and 5 points past each edge.
void placeMask(eng::Scale9Sprite* mask, const eng::Size& canvas) {
    mask->setContentSize(canvas);
    mask->setPosition(eng::Vec2(canvas.width * 0.5f, canvas.height * 0.5f));
    // The content size stays the plain canvas, so places worked out from the canvas serve as child
    // positions; only the scale adds the overhang. A width of 1000 gives 1.01. Both sides are
    // divisors and must not be zero.
    mask->setScale((canvas.width + 10.0f) / canvas.width, (canvas.height + 10.0f) / canvas.height);
}

// Where the disc, the video button (at rest) and "no thanks" stand on the mask.
eng::Vec2 discPlace(const eng::Size& canvas) { return eng::Vec2(canvas.width * 0.5f, canvas.height * 0.65f); }
eng::Vec2 videoPlace(const eng::Size& canvas) { return eng::Vec2(canvas.width * 0.5f, canvas.height * 0.27f); }
// The fixed 200 makes the gap to the video button shrink as the canvas grows: at height 1000 they
// stand at 120 and 270, at height 2000 at 440 and 540.
eng::Vec2 noPlace(const eng::Size& canvas) { return eng::Vec2(canvas.width * 0.5f, canvas.height * 0.32f - 200.0f); }
}  // namespace

GameReliveDialogClass* GameReliveDialogClass::create(int type, bool doubleCheck) {
    auto* d = new GameReliveDialogClass();
    d->setReliveType(type);
    d->setIsDoubleCheck(doubleCheck);
    d->setCancelPNG("");
    d->autorelease();
    return d;
}

void GameReliveDialogClass::onEnter() {
    NinePNGBaseDialog::onEnter();
    // The play scene's confirm callback hides this banner again when the run is to go on.
    if (!GameDataClass::getInstance()->getFirstGameFirbase()) GameDataClass::getInstance()->setBannterAdsVisible_fuc(true);
}

void GameReliveDialogClass::onExit() {
    // The countdown, the poll and the delayed removal all capture this, so none may stay scheduled
    // once the dialog is off the stage.
    unscheduleAllCallbacks();
    NinePNGBaseDialog::onExit();
}

void GameReliveDialogClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    NinePNGBaseDialog::layoutForCanvas_fuc(canvas);
    // Before initView_fuc there is no content to move, and for an unchanged canvas the old and new
    // places are equal.
    if (mask_ == nullptr || canvas == canvas_) return;
    placeMask(mask_, canvas);
    tuk_FollowPlace_fuc(mask_->getChildByName("counterBg"), discPlace(canvas_), discPlace(canvas));
    tuk_FollowPlace_fuc(mask_->getChildByName("videoBtn"), videoPlace(canvas_), videoPlace(canvas));
    tuk_FollowPlace_fuc(mask_->getChildByName("noBtn"), noPlace(canvas_), noPlace(canvas));
    // Updated last, because the calls above still need the old canvas to work out where each node
    // stood.
    canvas_ = canvas;
}

void GameReliveDialogClass::initView_fuc() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    mask_ = eng::Scale9Sprite::create("mask9.png", eng::Rect(2, 2, 2, 2));
    mask_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    mask_->setOpacity(153);
    addChild(mask_, 10, std::string("topPNG"));
    placeMask(mask_, window);
    canvas_ = window;

    eng::Sprite* disc = tuk_CreateSprite_fuc("sorvak/relive/djs2.png");
    disc->setPosition(discPlace(window));
    disc->setScale(0.3f);
    mask_->addChild(disc, 1, std::string("counterBg"));
    disc->runAction(eng::Sequence::create(
        {eng::ScaleTo::create(0.1f, 1.2f), eng::ScaleTo::create(0.1f, 0.8f), eng::ScaleTo::create(0.21f, 1.0f)}));
    // Ring, glow and number are children of the disc, so they share its centre and take part in
    // its pop without actions of their own.
    const eng::Vec2 discCentre(perVec_fuc(0.5f, 0.5f, disc));
    ring_ = eng::ProgressTimer::create(tuk_CreateSprite_fuc("sorvak/relive/djs1.png"));
    ring_->setType(eng::ProgressTimer::Type::RADIAL);
    ring_->setReverseDirection(true);
    ring_->setPercentage(100.0f);
    ring_->setPosition(discCentre);
    disc->addChild(ring_, 1, std::string("ring"));
    eng::Sprite* glow = tuk_CreateSprite_fuc("sorvak/relive/guang.png");
    glow->setPosition(discCentre);
    disc->addChild(glow, 2, std::string("topPoint"));
    numberLabel_ = MySelfLabelTTF::create(std::to_string(total_), 114.0f, eng::Size(), eng::TextHAlignment::CENTER,
                                          eng::TextVAlignment::CENTER);
    numberLabel_->setColor(kWhite);
    numberLabel_->setPosition(discCentre);
    disc->addChild(numberLabel_, 3, std::string("counter"));

    startCountdown();

    if (MySprite* video = tuk_CreateMySprite(
            "sorvak/exitGame/anniu_hong.png", [this](MySprite* b) { onVideoBtnCallback_fuc(b); }, kClickEffectScale)) {
        const eng::Vec2 rest = videoPlace(window);
        video->setPosition(rest + eng::Vec2(0.0f, window.height * 0.15f));
        video->setScale(0.3f);
        mask_->addChild(video, 2, std::string("videoBtn"));
        // Movement and scaling run side by side: the moves take 0.5 s, the scaling 0.41 s plus a
        // 0.2 s wait. The effect is therefore added at 0.61 s, when the button already rests in
        // its place.
        video->runAction(eng::Spawn::create(
            {eng::Sequence::create({eng::MoveTo::create(0.2f, rest - eng::Vec2(0, 20)),
                                    eng::MoveTo::create(0.1f, rest + eng::Vec2(0, 12)),
                                    eng::MoveTo::create(0.1f, rest - eng::Vec2(0, 5)), eng::MoveTo::create(0.1f, rest)}),
             eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.2f), eng::ScaleTo::create(0.1f, 0.8f),
                                    eng::ScaleTo::create(0.21f, 1.0f), eng::DelayTime::create(0.2f),
                                    eng::CallFunc::create([video] { GameDataClass::getInstance()->addaniuTx_fuc(video); })})}));
        const eng::Vec2 c(perVec_fuc(0.5f, 0.5f, video));
        auto* label = MultiLangLabelTTF::create("Resurrection Continue", 42.0f, kWhite);
        label->setPosition(c + eng::Vec2(60.0f, 0.0f));
        video->addChild(label, 1, std::string("label"));
        eng::Sprite* icon = tuk_CreateSprite_fuc("sorvak/adDialog/ad.png");
        icon->setPosition(c - eng::Vec2(100.0f, 0.0f));
        video->addChild(icon, 1, std::string("adIcon"));
    }

    if (MySprite* no = tuk_CreateMySprite(
            "sorvak/exitGame/anniu_hong.png", [this](MySprite* b) { noBtnCallback_n(b); }, kClickEffectScale)) {
        no->setPosition(noPlace(window));
        no->setOpacity(0);
        no->setScale(0.0f);
        // A button at scale 0 has no area, and a tap there must not count before it shows.
        no->setEnabled(false);
        mask_->addChild(no, 2, std::string("noBtn"));
        auto* label = MultiLangLabelTTF::create("no thanks", 40.0f, kWhite);
        label->setPosition(perVec_fuc(0.5f, 0.5f, no));
        no->addChild(label, 1, std::string("label"));
        // The button starts to take taps after 2 s, when about 3 of the 5 seconds are left.
        no->runAction(eng::Sequence::create({eng::DelayTime::create(2.0f),
                                             eng::CallFunc::create([no] { no->setEnabled(true); }),
                                             eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.1f, 0.9f),
                                             eng::ScaleTo::create(0.1f, 1.0f)}));
    }
}

// remaining_ is not reset here, which is what lets stop and start act as pause and resume around a
// video.
void GameReliveDialogClass::startCountdown() {
    schedule([this](float dt) { onCountingDown(dt); }, kCountKey);
}

void GameReliveDialogClass::stopCountdown() { unschedule(kCountKey); }

void GameReliveDialogClass::onCountingDown(float dt) {
    remaining_ -= dt;
    if (remaining_ > 0.0f) {
        // Rounding up shows 5 for 4.2 s and 1 for 0.3 s, so "0" appears only when the time is
        // really over. The ring is not rounded: 2.5 s of 5 is 50 percent.
        if (numberLabel_ != nullptr) numberLabel_->setString(std::to_string(static_cast<int>(std::ceil(remaining_))));
        if (ring_ != nullptr) ring_->setPercentage(remaining_ * 100.0f / static_cast<float>(total_));
        return;
    }
    if (ring_ != nullptr) ring_->setPercentage(0.0f);
    if (numberLabel_ != nullptr) numberLabel_->setString("0");
    stopCountdown();
    // Cleared before the callback runs, so a callback that asks getIsCanceledManually already gets
    // false.
    mayCancel_ = false;
    onCancelClick(this);
}

void GameReliveDialogClass::onCancelClick(eng::Node* /*sender*/) {
    if (dismissed_) return;
    // Set before the callback, so a call back into this method from there returns at once.
    dismissed_ = true;
    if (const DialogCallback& cb = getDismissCallback()) {
        retain();
        // The copy keeps the running function alive even if the callback replaces the stored one.
        DialogCallback fn = cb;
        fn(this);
        release();
    }
}

void GameReliveDialogClass::onVideoBtnCallback_fuc(MySprite* /*sender*/) {
    if (dismissed_ || confirmed_) return;
    GameDataClass* data = GameDataClass::getInstance();
    if (!data->addVideoMc_fuc()) return;
    // Left running, the countdown could dismiss the offer while the video plays.
    stopCountdown();
    schedule([this](float dt) { updateVideoCallback_fuc(dt); }, 0.5f, kPollKey);
    data->showVideo_fuc("revive");
}

void GameReliveDialogClass::updateVideoCallback_fuc(float /*dt*/) {
    GameDataClass* data = GameDataClass::getInstance();
    const int outcome = data->getVideoCallbackNum_fuc();
    if (outcome == 4) {
        // confirmed_ is still false here, so the player can tap the video button again in the time
        // left.
        startCountdown();
        data->removeVideoMc_fuc();
        unschedule(kPollKey);
        return;
    }
    if (outcome != 3) return;
    retain();
    // The flag and the used type are set before the callback, which can then read type 2.
    confirmed_ = true;
    usedType_ = 2;
    if (const DialogCallback& cb = getConfirmCallback()) {
        DialogCallback fn = cb;
        fn(this);
    }
    data->setShowVideoNum_fuc(data->getShowVideoNum_fuc() + 1);
    data->setShowVideoAds_fuc(true);
    data->removeVideoMc_fuc();
    unschedule(kPollKey);
    SongManagerClass::getInstance()->playEffect_fuc("sorvak/mp3/unlock.mp3", false);
    // If the callback settled the run, onRemove has already begun the slide; this removes the
    // dialog at once, and onExit drops the pending removal.
    removeFromParent();
    release();
}

void GameReliveDialogClass::noBtnCallback_n(MySprite* /*sender*/) {
    retain();
    stopCountdown();
    mayCancel_ = false;
    onCancelClick(this);
    // Does not wait for the slide that the dismiss callback may start through onRemove; in the
    // play scene that slide is seen when the countdown runs out.
    removeFromParent();
    release();
}

void GameReliveDialogClass::onRemove() {
    if (leaving_) return;
    leaving_ = true;
    if (mask_ != nullptr) {
        // Half the mask's height carries both off the canvas: the disc from 0.65 to 1.15 of the
        // height, the video button from 0.27 to -0.23.
        const float half = mask_->getContentSize().height * 0.5f;
        if (eng::Node* disc = mask_->getChildByName("counterBg")) {
            disc->runAction(eng::MoveBy::create(0.15f, eng::Vec2(0.0f, half)));
        }
        if (eng::Node* video = mask_->getChildByName("videoBtn")) {
            // An entrance still under way sets absolute positions and would pull against the
            // slide.
            video->stopAllActions();
            video->runAction(eng::MoveBy::create(0.15f, eng::Vec2(0.0f, -half)));
        }
    }
    scheduleOnce([this](float) { removeFromParent(); }, 0.15f, "reliveLeave");
}
