/*
 * Shows seven day tiles and pays out today's coins once, doubled if a video advert was watched to
 * its reward. Building reads the waiting flag and the day index, and these decide each tile's look
 * and whether there are buttons at all. Both buttons end in addBtnCallBack_fuc, which locks the
 * dialog, plays the tile's effects and schedules addGold_fuc; that one stores the coins, moves the
 * day on and schedules the closing. Timers carry the steps, so leaving the stage cancels those
 * still to come. Tiles and their parts are found again by child name.
 */
#include "ui/SignInDialogClass.h"

#include <string>

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Scene.h"
#include "core/Touch.h"
#include "data/CStrinCfgClass.h"
#include "data/MultiLangLabelTTF.h"
#include "data/MySelfLabelTTF.h"
#include "hud/CollectRewardDialogClass.h"
#include "hud/RewardCoinsClass.h"
#include "kit/MySprite.h"
#include "kit/create_9scale_mask.h"
#include "kit/tukBackKeyHandler.h"
#include "kit/tukUIKit.h"
#include "render/ParticleSystemQuad.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "ui/HomeDialogKit.h"

namespace {

// The flash over today's tile when it is collected, and the check mark of a collected day.
const char* const kCollectFlashPicture = "sorvak/sgin/qiandao_4.png";
const char* const kCollectedCheckPicture = "sorvak/sgin/gou.png";

// Index of the seventh day, counted from 0: the wide tile below the two rows of three.
constexpr int kWideDay = 6;
constexpr int kButtonZ = 10;
// Each timer has its own key, so the advert check can be stopped without touching the payout or
// the closing.
constexpr const char* kVideoCheckKey = "signInVideoCheck";
constexpr const char* kPayKey = "signInPay";
constexpr const char* kCloseKey = "signInClose";

// addDayTile gives this name and todayTile looks it up, so both go through this one function.
std::string tileName(int index) { return "signInSp" + std::to_string(index); }

MySelfLabelTTF* smallLabel(const std::string& text) {
    MySelfLabelTTF* label = MySelfLabelTTF::create(text, 25, eng::Size::ZERO, eng::TextHAlignment::CENTER,
                                                   eng::TextVAlignment::CENTER);
    label->setColor(eng::Color3B::WHITE);
    return label;
}

// The panel's place: its middle 450 points above the canvas's.
eng::Vec2 panelPlace(const eng::Size& canvas) { return tuk_CanvasCentre_fuc(canvas) + eng::Vec2(0, 450); }

// The centre of a node in its own space (points).
eng::Vec2 centreOf(const eng::Node* node) { return perVec_fuc(0.5f, 0.5f, node); }

}  // namespace

SignInDialogClass* SignInDialogClass::create() {
    auto* d = new SignInDialogClass();
    d->autorelease();
    return d;
}

void SignInDialogClass::onEnter() {
    eng::Node::onEnter();
    // Entering the stage again keeps the view already built, so tiles, buttons and touch listeners
    // are not made twice.
    if (built_) return;
    built_ = true;
    initView_fuc();
}

void SignInDialogClass::onExit() {
    // The timers capture this, so none may outlive the dialog's time on the stage. A payout that
    // has not run yet is dropped whole: coins, flag and day are all written in addGold_fuc, so the
    // day then still counts as waiting.
    unscheduleAllCallbacks();
    eng::Node::onExit();
}

void SignInDialogClass::initView_fuc() {
    GameDataClass* data = GameDataClass::getInstance();
    // Read once, before anything is drawn: the close button, the glow, the sparkles and the two
    // buttons all depend on it.
    rewardWaiting_ = data->getSignInState_fuc();
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    if (rewardWaiting_) {
        // Made while the dialog is built, not in the frames of the collect tap and the payout:
        // the flying coins' blocks (as the coin offer does) and the pictures the tap shows.
        CollectRewardDialogClass::preloadEffects_fuc();
        eng::TextureCache::getInstance()->addImage(kCollectFlashPicture);
        eng::TextureCache::getInstance()->addImage(kCollectedCheckPicture);
    }

    // Left without a size or place here; layoutForCanvas_fuc at the end of the build gives it
    // both.
    eng::Scale9Sprite* backdrop = eng::Scale9Sprite::create("mask9.png", eng::Rect(2, 2, 2, 2));
    backdrop->setOpacity(127);
    addChild(backdrop, -3, "diBg");
    eng::Scale9Sprite* mask = create_9scale_mask(this);
    mask->setName("mBgLayer");
    eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(mask);

    eng::Sprite* panel = tuk_CreateSprite_fuc("sorvak/sgin/qiandao2.png");
    panel->setPosition(panelPlace(win));
    addChild(panel, 0, "bg1");
    homeDialogPopIn(panel);
    // All that follows is placed in the panel's own space and added to the panel, so moving "bg1"
    // to a new canvas carries the whole dialog along.
    const float pw = panel->getContentSize().width;
    const float ph = panel->getContentSize().height;

    // Behind the title picture, so the body never covers the title's lower edge.
    eng::Scale9Sprite* body = eng::Scale9Sprite::create("sorvak/sgin/di.png", eng::Rect(70, 70, 2, 2));
    body->setPreferredSize(eng::Size(632, 700));
    // The panel stands 450 above the canvas's middle and the body 450 below the panel's, so the
    // two cancel out and the body is centred on the canvas.
    body->setPosition(eng::Vec2(pw / 2, ph / 2 - 450));
    panel->addChild(body, -1, "body");

    eng::Sprite* icon = tuk_CreateSprite_fuc("sorvak/sgin/qiandao1.png");
    icon->setPosition(perVec_fuc(0.12f, 0.5f, panel));
    panel->addChild(icon);

    if (MySprite* closeButton = tuk_CreateMySprite(
            "sorvak/adDialog/guanbi.png", [this](MySprite*) { close(); }, kClickEffectNone)) {
        closeButton->setPosition(perVec_fuc(0.92f, 0.5f, panel));
        // Hidden while a reward waits, which leaves the two reward buttons as the visible choices.
        closeButton->setVisible(!rewardWaiting_);
        panel->addChild(closeButton, kButtonZ, "close");
    }

    // Back closes the dialog even while today's reward waits (it stays waiting for the sign-in
    // button), but not while the collected coins fly: the dialog then closes by itself.
    tuk_AddBackKeyHandler_fuc(this, [this]() {
        if (!collecting_) close();
        return true;
    });

    MultiLangLabelTTF* title = MultiLangLabelTTF::create("signin_day", 45, eng::Color3B::WHITE);
    title->setPosition(perVec_fuc(0.5f, 0.5f, panel));
    panel->addChild(title, 10, "title");

    // Days count from 0, so day one reads kSchedule[0]. After a payout the stored day is already
    // the next one: opened again before a new reward waits, the dialog marks that next tile as
    // today's, but with its glow and sparkles hidden and no buttons.
    today_ = data->getCurSignInDay_fuc();
    dayReward_ = kSchedule[today_];
    for (int i = 0; i < 7; ++i) addDayTile(panel, i, today_);

    collecting_ = false;
    // Comes after the tiles and is skipped when nothing waits, so both buttons can rely on a
    // reward being there when they are built.
    if (rewardWaiting_) addButtons(panel);
    layoutForCanvas_fuc(win);
}

void SignInDialogClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    if (auto* backdrop = dynamic_cast<eng::Scale9Sprite*>(getChildByName("diBg"))) {
        backdrop->setPreferredSize(canvas);
        backdrop->setPosition(tuk_CanvasCentre_fuc(canvas));
        // Adds 10 points to each dimension, 5 beyond each edge. A width of 750 is scaled by 760 /
        // 750, about 1.013.
        backdrop->setScale((canvas.width + 10) / canvas.width, (canvas.height + 10) / canvas.height);
    }
    // During the build canvas_ is still empty and the panel already has its place, so there is
    // nothing to follow. Later the old place is worked out from the remembered canvas, which is
    // why canvas_ is replaced after this line.
    if (canvas_.width > 0 && canvas_.height > 0) tuk_FollowPlace_fuc(getChildByName("bg1"), panelPlace(canvas_), panelPlace(canvas));
    canvas_ = canvas;
}

// Tiles fill rows of three from the left. Index 4 gives column 1 and row 1, so it stands at pw / 2
// and ph - 420. The wide tile's ph - 650 is where a third row would start: 190 + 2 * 230.
void SignInDialogClass::addDayTile(eng::Node* panel, int index, int today) {
    const float pw = panel->getContentSize().width;
    const float ph = panel->getContentSize().height;
    const bool wide = index == kWideDay;
    const bool isToday = index == today;
    std::string picture = "sorvak/sgin/qiandao_1.png";
    // The wide tile is tested first because it has pictures of its own: one for today and one for
    // any other state.
    if (wide) {
        picture = isToday ? "sorvak/sgin/qiandao_chang3.png" : "sorvak/sgin/qiandao_chang.png";
    } else if (isToday) {
        picture = "sorvak/sgin/qiandao_3.png";
    } else if (index < today) {
        picture = "sorvak/sgin/qiandao_2.png";
    }
    eng::Sprite* tile = tuk_CreateSprite_fuc(picture);
    // The anchor is the middle of the top edge, so the heights below are those of the tiles' tops
    // and the taller or wider pictures hang down from them.
    tile->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    tile->setPosition(wide ? eng::Vec2(pw / 2, ph - 650)
                           : eng::Vec2(pw / 2 + static_cast<float>(index % 3) * 190 - 190,
                                       ph - 190 - static_cast<float>(index / 3) * 230));
    panel->addChild(tile, 0, tileName(index));
    const float tw = tile->getContentSize().width;

    // The coin pictures and the day text count from 1, so index 0 takes jinbi_1 and reads as day
    // 1.
    eng::Sprite* coin = tuk_CreateSprite_fuc("sorvak/sgin/jinbi_" + std::to_string(index + 1) + ".png");
    coin->setPosition(wide ? perVec_fuc(0.5f, 0.65f, tile) : centreOf(tile) + eng::Vec2(0, 13));
    tile->addChild(coin, 0, "goldSp");

    MySelfLabelTTF* day = smallLabel(tuk_formatString_fuc(getLocalString_fuc("signin_day_desc"), index + 1));
    day->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    day->setPosition(eng::Vec2(tw / 2, 40));
    tile->addChild(day, 0, "dayLabel");

    MySelfLabelTTF* reward = smallLabel("x" + std::to_string(kSchedule[index]));
    reward->setAnchorPoint(eng::Vec2(0.5f, 0.1f));
    reward->setPosition(eng::Vec2(tw / 2, wide ? 40 : 45));
    tile->addChild(reward, 0, "goldLabel");

    if (isToday) {
        eng::Sprite* glow = tuk_CreateSprite_fuc("sorvak/sgin/mrqd_guang.png");
        // The glow is a child of the coin and is placed in the coin's space, and z-order -1 puts
        // it behind the coin. The sparkles below belong to the tile, so they start from the coin's
        // position in the tile.
        glow->setPosition(centreOf(coin) - eng::Vec2(0, 5));
        if (wide) glow->setScale(1.5f);
        glow->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 90.0f)));
        // Made even when nothing waits, just not shown. addBtnCallBack_fuc later finds it through
        // "goldSp" and then "guang".
        glow->setVisible(rewardWaiting_);
        coin->addChild(glow, -1, "guang");

        eng::ParticleSystemQuad* sparkles =
            eng::ParticleSystemQuad::create("sorvak/plist/niudan_guang.plist");
        sparkles->setPosition(coin->getPosition() - eng::Vec2(0, 50));
        if (wide) sparkles->setScale(1.25f);
        sparkles->setVisible(rewardWaiting_);
        tile->addChild(sparkles, 0, "niudan");
    } else if (index < today) {
        eng::Sprite* check = tuk_CreateSprite_fuc(kCollectedCheckPicture);
        check->setPosition(perVec_fuc(0.5f, 0.5f, tile));
        tile->addChild(check, 1, "gou");
    }
}

// Both buttons stand 895 points below the panel's middle, near the lower end of the body. The
// video button's label is moved left of its centre to leave room for the advert mark at its right.
void SignInDialogClass::addButtons(eng::Node* panel) {
    const float pw = panel->getContentSize().width;
    const float ph = panel->getContentSize().height;

    eng::Sprite* video = makeButton(panel, "sorvak/sgin/anniu_huang.png", "mVideoBtn_n",
                                    eng::Vec2(pw / 2 - 130, ph / 2 - 895), &SignInDialogClass::onVideoTapped);
    const eng::Vec2 vc = centreOf(video);
    MultiLangLabelTTF* videoLabel = MultiLangLabelTTF::create("two_reward", 40, eng::Color3B::WHITE);
    videoLabel->setPosition(vc - eng::Vec2(60, 0));
    video->addChild(videoLabel, kButtonZ, "mVideoLabel");
    eng::Sprite* ad = tuk_CreateSprite_fuc("sorvak/adDialog/ad.png");
    ad->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
    ad->setPosition(vc + eng::Vec2(140, 0));
    video->addChild(ad, kButtonZ, "mVideoSp");
    // ScaleTo sets absolute sizes, so this opening bounce ends at exactly 1.0. After about 0.61
    // seconds in all, the button is handed to GameDataClass for its further effect.
    video->runAction(eng::Sequence::create(
        {eng::ScaleTo::create(0.1f, 1.2f), eng::ScaleTo::create(0.1f, 0.8f),
         eng::ScaleTo::create(0.21f, 1.0f), eng::DelayTime::create(0.2f),
         eng::CallFuncN::create([](eng::Node* n) { GameDataClass::getInstance()->addaniuTx_fuc(n); })}));

    eng::Sprite* collect =
        makeButton(panel, "sorvak/sgin/anniu_lv.png", "mGetBtn", eng::Vec2(pw / 2 + 200, ph / 2 - 895),
                   &SignInDialogClass::onCollectTapped);
    MultiLangLabelTTF* collectLabel = MultiLangLabelTTF::create("m_reward", 40, eng::Color3B::WHITE);
    collectLabel->setPosition(perVec_fuc(0.5f, 0.5f, collect));
    collect->addChild(collectLabel, kButtonZ, "mGetLabel");
}

eng::Sprite* SignInDialogClass::makeButton(eng::Node* panel, const char* picture, const char* name,
                                           const eng::Vec2& pos, void (SignInDialogClass::*action)()) {
    eng::Sprite* button = tuk_CreateSprite_fuc(picture);
    button->setPosition(pos);
    panel->addChild(button, kButtonZ, name);

    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The touch is converted into the button's own space, so the test follows the picture wherever
    // the panel has moved and whatever its scale is.
    auto inside = [button](eng::Touch* t) {
        const eng::Size s = button->getContentSize();
        return eng::Rect(0, 0, s.width, s.height).containsPoint(button->convertToNodeSpace(t->getLocation()));
    };
    // Once collecting has begun the touch is not taken, and the button does not even shrink.
    listener->onTouchBegan = [this, button, inside](eng::Touch* t, eng::Event*) {
        if (collecting_ || !inside(t)) return false;
        button->setScale(0.95f);
        return true;
    };
    // The lock is tested again on release, because the other button or a finished advert may have
    // started the collecting while this finger was down. Letting go outside the button gives the
    // tap up.
    listener->onTouchEnded = [this, button, inside, action](eng::Touch* t, eng::Event*) {
        button->setScale(1.0f);
        if (inside(t) && !collecting_) (this->*action)();
    };
    // A cancelled touch restores the size and never runs the action.
    listener->onTouchCancelled = [button](eng::Touch*, eng::Event*) { button->setScale(1.0f); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               button);
    return button;
}

void SignInDialogClass::onCollectTapped() { addBtnCallBack_fuc(false); }

void SignInDialogClass::onVideoTapped() {
    GameDataClass* data = GameDataClass::getInstance();
    if (!rewardWaiting_) {
        // Not reachable while the button is only built for a waiting reward; kept for the case
        // the dialog is ever shown with it: the advert coin offer instead.
        if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
            scene->addChild(RewardCoinsClass::create(), 110, "coins");
        }
        return;
    }
    // When this returns false neither the check nor the advert is started, and the reward goes on
    // waiting.
    if (!data->addVideoMc_fuc()) return;
    // The check starts before the advert is shown and asks twice a second, since the outcome is
    // picked up from GameDataClass and not delivered to the dialog.
    schedule([this](float dt) { checkVideo(dt); }, 0.5f, kVideoCheckKey);
    data->showVideo_fuc("SignIn");
}

void SignInDialogClass::checkVideo(float /*dt*/) {
    GameDataClass* data = GameDataClass::getInstance();
    // Outcome 3 pays double and 4 ends the check without paying, which leaves both buttons usable
    // for another try. Any other value means the next tick asks again.
    const int outcome = data->getVideoCallbackNum_fuc();
    if (outcome == 3) {
        addBtnCallBack_fuc(true);
    } else if (outcome != 4) {
        return;
    }
    // Reached for 3 and 4 alike. Without the unschedule the same outcome would be read again half
    // a second later.
    data->removeVideoMc_fuc();
    unschedule(kVideoCheckKey);
}

eng::Node* SignInDialogClass::todayTile() const {
    eng::Node* panel = getChildByName("bg1");
    return panel != nullptr ? panel->getChildByName(tileName(today_)) : nullptr;
}

void SignInDialogClass::addBtnCallBack_fuc(bool doubled) {
    eng::Node* tile = todayTile();
    // The single gate to a payout: a second call, say from an advert that ends after the plain
    // button was tapped, returns here and changes nothing.
    if (collecting_ || tile == nullptr) return;
    collecting_ = true;
    // Stands behind the gate above, so the amount can double just once: 50 becomes 100 and never
    // 200.
    if (doubled) dayReward_ *= 2;

    if (eng::Node* coin = tile->getChildByName("goldSp")) {
        if (eng::Node* glow = coin->getChildByName("guang")) {
            glow->stopAllActions();
            glow->setVisible(false);
        }
    }
    if (eng::Node* sparkles = tile->getChildByName("niudan")) sparkles->setVisible(false);

    // The payout waits for the tile's effects: 0.5 seconds, or 0.3 for the wide tile. Until it
    // runs nothing has been stored.
    scheduleOnce([this](float) { addGold_fuc(false); }, today_ == kWideDay ? 0.3f : 0.5f, kPayKey);

    const eng::Vec2 centre = centreOf(tile);
    eng::Scale9Sprite* flash =
        eng::Scale9Sprite::create(kCollectFlashPicture, eng::Rect(78, 0, 2, 138));
    flash->setPreferredSize(today_ == kWideDay ? eng::Size(513, 183) : eng::Size(160, 197));
    flash->setPosition(centre);
    flash->setOpacity(0);
    tile->addChild(flash, 1, "flash");
    // Two blinks of 0.2 seconds each, so the flash is gone after 0.4 seconds, which is when the
    // check mark's delay ends.
    flash->runAction(eng::Sequence::create({eng::FadeIn::create(0.1f), eng::FadeOut::create(0.1f),
                                            eng::FadeIn::create(0.1f), eng::FadeOut::create(0.1f)}));

    eng::Sprite* check = tuk_CreateSprite_fuc(kCollectedCheckPicture);
    check->setPosition(centre - eng::Vec2(0, 5));
    // Starts ten times too large and unseen, then drops to its real size while fading in from 0.4
    // to 0.5 seconds. On an ordinary tile that ends just as the payout is due.
    check->setScale(10.0f);
    check->setOpacity(0);
    // The same name as the check mark of earlier days; today's tile has none until now. Z-order 2
    // keeps it above the flash.
    tile->addChild(check, 2, "gou");
    check->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.4f),
         eng::Spawn::create({eng::FadeIn::create(0.1f), eng::ScaleTo::create(0.1f, 1.0f)})}));
}

// The flag adds a second before the payout animation and puts the closing off by as much; the
// coins are stored at once either way. With false, as addBtnCallBack_fuc passes, the dialog closes
// 1 second from here.
void SignInDialogClass::addGold_fuc(bool flag) {
    GameDataClass* data = GameDataClass::getInstance();
    const float delay = flag ? 1.0f : 0.0f;
    eng::Node* tile = todayTile();

    // The coins are in the store before the day is marked collected, so a program that is ended
    // or killed while the coins fly never loses the day's reward. The payout animation still
    // announces them ("gold_up") when they land, which is when the counter shows them.
    data->setGoldNum_fuc(data->getGoldNum_n() + dayReward_);
    CollectRewardDialogClass* payout = CollectRewardDialogClass::create(2, dayReward_);
    payout->setDelayTimes(delay);
    // In world space because the payout goes to the running scene and not into the dialog, so
    // closing the dialog does not take the flying coins with it. Without a tile they start from
    // the middle of the screen.
    payout->setInitPos(tile != nullptr ? tile->convertToWorldSpace(centreOf(tile))
                                       : eng::Vec2(perVec_fuc(0.5f, 0.5f)));
    // The coins were added to the store above, so the payout is told not to save them a second
    // time.
    payout->setNeedSaveRewardResult(false);
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) scene->addChild(payout, 1000);

    // The flag and the day move on together: clearing the flag alone would offer the same day
    // again next time.
    data->setSignInState_fuc(false);
    data->setCurSignInDay_fuc(today_ + 1);
    scheduleOnce([this](float) { close(); }, delay + 1.0f, kCloseKey);
}

void SignInDialogClass::close() {
    // The close button, the back key and the timer after a payout all lead here, so a second
    // arrival has to be ignored or the callbacks would be handed over twice.
    if (closed_) return;
    closed_ = true;
    // The click belongs to a closing by hand; after a payout the dialog goes away without it.
    if (!collecting_ && GameDataClass::getInstance()->getIsVoiceEnable()) {
        SongManagerClass::getInstance()->playBtn_Music();
    }
    homeDialogClose(this, {finish_, newStar_}, nullptr);
}
