/*
 * Builds the coin offer panel on first entry to the stage and runs it through to payment. A tap on
 * the get button puts up the video overlay, starts a keyed poll and asks for the video; the poll
 * then reads the outcome from GameDataClass until it is final. A paid outcome hands over to a
 * payout dialog added as a child, whose finish callback shrinks the panel and removes the whole
 * node. Two flags, ready_ and collecting_, decide whether a release outside the panel may close
 * it.
 */
#include "hud/RewardCoinsClass.h"

#include <string>

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "data/MultiLangLabelTTF.h"
#include "hud/CollectRewardDialogClass.h"
#include "kit/MySprite.h"
#include "kit/create_9scale_mask.h"
#include "kit/tukBackKeyHandler.h"
#include "kit/tukUIKit.h"
#include "platform/FirebaseAnalyticsService.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

namespace {
// Scheduling and unscheduling must use this same key, or the poll would go on after a final
// outcome.
const char* const kPollKey = "coinsVideoPoll";
const eng::Color3B kWhite(255, 255, 255);
}  // namespace

RewardCoinsClass* RewardCoinsClass::create() {
    auto* n = new RewardCoinsClass();
    n->autorelease();
    return n;
}

// The panel is built only once, so entering the stage again keeps the existing one.
void RewardCoinsClass::onEnter() {
    eng::Node::onEnter();
    GameDataClass::getInstance()->setBannterAdsVisible_fuc(true);
    if (panel_ == nullptr) initView_fuc();
}

void RewardCoinsClass::onExit() {
    unscheduleAllCallbacks();
    GameDataClass::getInstance()->setBannterAdsVisible_fuc(false);
    eng::Node::onExit();
}

namespace {
// The panel's place: across the middle of the canvas, at 53 % of its height.
eng::Vec2 panelPlace(const eng::Size& canvas) { return eng::Vec2(canvas.width * 0.5f, canvas.height * 0.53f); }
}  // namespace

// canvas_ has no size until it is first set, and then there is no old place to move from. Both
// places are worked out before canvas_ is overwritten: on a 720 x 1280 canvas the place is (360,
// 678.4).
void RewardCoinsClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    if (canvas_.width > 0 && canvas_.height > 0) tuk_FollowPlace_fuc(panel_, panelPlace(canvas_), panelPlace(canvas));
    canvas_ = canvas;
}

void RewardCoinsClass::initView_fuc() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    CollectRewardDialogClass::preloadEffects_fuc();
    if (eng::Scale9Sprite* mask = create_9scale_mask(this)) {
        mask->setOpacity(150);
        eng::EventListenerTouchOneByOne* blocker =
            eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(mask);
        // Releases caught by the mask come here, which is how a tap beside the panel can close the
        // offer.
        blocker->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    }

    panel_ = tuk_CreateSprite_fuc("sorvak/adDialog/di.png");
    panel_->setPosition(panelPlace(window));
    canvas_ = window;
    panel_->setScale(0.01f);
    addChild(panel_, 1, std::string("panel"));
    // The panel grows from 0.01 to 1.05 and settles at 1.0. ready_ turns true only after these
    // 0.22 s, so the touch that opened the offer is less likely to close it at once.
    panel_->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.15f, 1.05f), eng::ScaleTo::create(0.07f, 1.0f),
                               eng::CallFunc::create([this] { ready_ = true; })}));
    const eng::Size p = panel_->getContentSize();

    if (MySprite* closeButton = tuk_CreateMySprite(
            "sorvak/adDialog/guanbi.png",
            [this](MySprite*) {
                if (GameDataClass::getInstance()->getIsVoiceEnable())
                    SongManagerClass::getInstance()->playBtn_Music();
                close();
            },
            kClickEffectScale)) {
        closeButton->setPosition(perVec_fuc(0.94f, 0.93f, panel_));
        panel_->addChild(closeButton, 2, std::string("close"));
        tuk_AddBackKeyButton_fuc(this, closeButton);
    }
    auto* title = MultiLangLabelTTF::create("coin", 45.0f, kWhite);
    title->setPosition(perVec_fuc(0.5f, 0.93f, panel_));
    panel_->addChild(title, 1, std::string("title"));
    eng::Sprite* picture = tuk_CreateSprite_fuc("sorvak/adDialog/tc_ad.png");
    picture->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    picture->setPosition(eng::Vec2(p.width * 0.5f - 4.0f, p.height * 0.63f));
    panel_->addChild(picture);

    getButton_ = tuk_CreateMySprite(
        "sorvak/exitGame/anniu_lan.png", [this](MySprite*) { onGetButton_fuc(); }, kClickEffectScale);
    // The button can be null, so its children and its animation are set up only when it exists;
    // checkVideo_fuc makes the same test.
    if (getButton_ != nullptr) {
        getButton_->setPosition(perVec_fuc(0.5f, 0.2f, panel_));
        panel_->addChild(getButton_, 2, std::string("getBtn"));
        auto* label = MultiLangLabelTTF::create("get_Button", 48.0f, kWhite);
        label->setPosition(perVec_fuc(0.66f, 0.5f, getButton_));
        getButton_->addChild(label, 1);
        eng::Sprite* icon = tuk_CreateSprite_fuc("sorvak/adDialog/ad.png");
        icon->setPosition(perVec_fuc(0.24f, 0.5f, getButton_));
        getButton_->addChild(icon, 1);
        // The callback captures the button itself, not the dialog. It runs 0.61 s after the start
        // (0.1 + 0.1 + 0.21 + 0.2), once the bounce is over.
        MySprite* button = getButton_;
        getButton_->runAction(eng::Sequence::create(
            {eng::ScaleTo::create(0.1f, 1.2f), eng::ScaleTo::create(0.1f, 0.8f),
             eng::ScaleTo::create(0.21f, 1.0f), eng::DelayTime::create(0.2f),
             eng::CallFunc::create([button] { GameDataClass::getInstance()->addaniuTx_fuc(button); })}));
    }
}

void RewardCoinsClass::onTouchEnded(eng::Touch* touch) {
    if (!ready_ || collecting_ || panel_ == nullptr) return;
    // The panel's bounding box is in this node's space, so the touch location has to be converted
    // to that space before the test.
    if (!panel_->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) close();
}

// Removal can drop the last reference to the dialog, so callers make this their final step.
void RewardCoinsClass::close() { removeFromParent(); }

// The click is tracked even when no video follows. If addVideoMc_fuc refuses, neither the poll nor
// the video starts. The poll is scheduled before the video is requested, so it is already in place
// whenever the outcome changes.
void RewardCoinsClass::onGetButton_fuc() {
    track_firebase_event("Player_Click_AD_Award_Dailog_GetBtn");
    GameDataClass* data = GameDataClass::getInstance();
    if (!data->addVideoMc_fuc()) return;
    schedule([this](float dt) { checkVideo_fuc(dt); }, 0.5f, kPollKey);
    data->showVideo_fuc("Coins");
}

void RewardCoinsClass::checkVideo_fuc(float /*dt*/) {
    GameDataClass* data = GameDataClass::getInstance();
    const int outcome = data->getVideoCallbackNum_fuc();
    // Here collecting_ is still false and the panel stays, so the player can close it or tap the
    // get button again.
    if (outcome == 4) {
        data->removeVideoMc_fuc();
        unschedule(kPollKey);
        return;
    }
    // Every outcome other than 3 and 4 means waiting for the next poll.
    if (outcome != 3) return;
    // Set before the payout appears, so that a release outside the panel cannot remove this node,
    // and the payout with it.
    collecting_ = true;
    CollectRewardDialogClass* payout = CollectRewardDialogClass::create(kLotteryRewardCoins, kVideoCoins);
    if (getButton_ != nullptr) {
        const eng::Size b = getButton_->getContentSize();
        // The payout starts from the middle of the button, given in world space: a 200 x 80 button
        // passes its local point (100, 40).
        payout->setInitPos(getButton_->convertToWorldSpace(eng::Vec2(b.width * 0.5f, b.height * 0.5f)));
    }
    // With a panel, it shrinks to nothing in 0.05 s and close() follows; without one, the node is
    // removed directly.
    payout->setFinishCallback_fuc([this](CollectRewardDialogClass*) {
        if (panel_ != nullptr) {
            panel_->runAction(eng::Sequence::create(
                {eng::ScaleTo::create(0.05f, 0.0f), eng::CallFunc::create([this] { close(); })}));
        } else {
            close();
        }
    });
    addChild(payout, 102, std::string("collectReward"));
    // The overlay and the poll both end here, so one video outcome is paid once.
    data->removeVideoMc_fuc();
    unschedule(kPollKey);
}
