/*
 * Builds the settlement over a finished run, takes the player's choice of reward and replaces the
 * running scene with a new home scene. The rewards and the set of buttons are worked out once,
 * from the score and crowns given to create. Every button reports to onHomeCallback_fuc, which
 * either pays at once or starts a poll for a video's outcome. All payments meet in payReward,
 * where paid_ lets one through. Timers then carry the departure in steps: leaving_ turns further
 * presses away, homeMade_ stops a second departure, and onExit cancels what is pending and pays if
 * nothing was paid.
 */
#include "gameplay/GameOverClass.h"

#include <string>

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/NotificationCenter.h"
#include "core/Scene.h"
#include "data/MultiLangLabelTTF.h"
#include "data/MySelfLabelTTF.h"
#include "hud/CollectRewardDialogClass.h"
#include "hud/StarCrownViewClass.h"
#include "kit/MySprite.h"
#include "kit/tukUIKit.h"
#include "platform/FirebaseAnalyticsService.h"
#include "render/Armature.h"
#include "render/ArmatureAnimation.h"
#include "render/ArmatureDataManager.h"
#include "render/LabelAtlas.h"
#include "render/ParticleSystemQuad.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "state/SongRecordManagerClass.h"
#include "ui/HomeSceneClass.h"

namespace {

const char* const kPollKey = "settlementVideoPoll";
const eng::Color3B kWhite(255, 255, 255);
const eng::Color3B kRewardColour(255, 240, 136);

// Scale 0, wait 0.2 s, 1.2 / 0.9 / 1.0.
eng::FiniteTimeAction* popIn(float wait) {
    // The starting scale of 0 is not set here but by addButton. The action lasts wait + 0.4 s, so
    // popIn(0.2f) is over after 0.6 s.
    return eng::Sequence::create({eng::DelayTime::create(wait), eng::ScaleTo::create(0.2f, 1.2f),
                                  eng::ScaleTo::create(0.1f, 0.9f), eng::ScaleTo::create(0.1f, 1.0f)});
}

// One name for both warmUp and createFromKeptFile, so the effect made ahead is the same one that
// addParticle asks for.
const std::string& confettiPlist() {
    static const std::string name = "sorvak/plist/js_tx_1.plist";
    return name;
}

void addParticle(eng::Node* parent, const eng::Vec2& at, int z, const std::string& name) {
    // When no effect can be made nothing is added, which is why layoutForCanvas_fuc looks the
    // confetti up by name and accepts finding none.
    if (eng::ParticleSystemQuad* p = eng::ParticleSystemQuad::createFromKeptFile(confettiPlist())) {
        p->setPosition(at);
        parent->addChild(p, z, name);
    }
}

// The confetti bursts from the right and the left edge, a quarter of the canvas below its top.
eng::Vec2 confettiPlace(const eng::Size& canvas, bool right) {
    // On a 640 x 1136 canvas the right burst stands at (640, 852) and the left one at (0, 852).
    return eng::Vec2(right ? canvas.width : 0.0f, canvas.height * 0.75f);
}

}  // namespace

void GameOverClass::preloadEffects_fuc() {
    // The two bursts of confetti, 0.3 s apart, are alive at once.
    eng::ParticleSystemQuad::warmUp(confettiPlist(), 2);
    CollectRewardDialogClass::preloadEffects_fuc();
}

GameOverClass* GameOverClass::create(int score, int best, const std::string& title, const std::string& author,
                                     int crowns) {
    auto* layer = new GameOverClass();
    // The fields must be filled before initView_fuc, which reads them to build labels, rewards and
    // buttons. The setters called afterwards change only the stored values, not the view or the
    // rewards.
    layer->score_ = score;
    layer->best_ = best;
    layer->title_ = title;
    layer->author_ = author;
    layer->crowns_ = crowns;
    layer->initView_fuc();
    layer->autorelease();
    return layer;
}

void GameOverClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    setContentSize(canvas);
    if (eng::Node* confetti = getChildByName("confettiRight")) confetti->setPosition(confettiPlace(canvas, true));
    if (eng::Node* confetti = getChildByName("confettiLeft")) confetti->setPosition(confettiPlace(canvas, false));
    // mask_ is used without a check, so it has to exist before the first call; initView_fuc makes
    // it just before calling here.
    mask_->setContentSize(canvas);
    mask_->setPosition(tuk_CanvasCentre_fuc(canvas));
    // canvas_ is still zero on the first call, made while the view is being built, when content_
    // and the buttons do not exist yet. From the second call on, it holds the previous canvas,
    // whose centre the nodes are moved from.
    if (canvas_.width > 0 && canvas_.height > 0) {
        for (eng::Node* node : {static_cast<eng::Node*>(content_), static_cast<eng::Node*>(homeButton_),
                                static_cast<eng::Node*>(goldAdButton_), static_cast<eng::Node*>(adButton_),
                                static_cast<eng::Node*>(goldButton_)})
            tuk_FollowPlace_fuc(node, tuk_CanvasCentre_fuc(canvas_), tuk_CanvasCentre_fuc(canvas));
    }
    // Stored last, because the step above needs the old canvas and the new one together.
    canvas_ = canvas;
}

MySprite* GameOverClass::addButton(const std::string& name, const std::string& picture, const eng::Vec2& at, int z) {
    MySprite* button =
        tuk_CreateMySprite(picture, [this](MySprite* b) { onHomeCallback_fuc(b); }, kClickEffectScale);
    // A null return leaves the matching member null, so each use of a button checks for it first.
    if (button == nullptr) return nullptr;
    // The name decides what a press does: onHomeCallback_fuc compares it, and a name it does not
    // list is treated as the home button.
    button->setName(name);
    // On the mask beside the content, not in it: leaving moves the content up and the buttons
    // down, and a button inside the content would take both moves and stay where it is.
    button->setPosition(content_->getPosition() + at);
    // Hidden until the caller runs a pop-in action on it; a button without one would stay
    // invisible.
    button->setScale(0.0f);
    // The content sits at z 1 on the mask, so z + 1 puts a button passed z 1 at 2, above the
    // content, and goldButton_, passed 2, at 3.
    mask_->addChild(button, z + 1, name);
    return button;
}

void GameOverClass::initView_fuc() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    const bool hasRecord = SongRecordManagerClass::getInstance()->getCurPlaySong() != nullptr;
    // Three crowns give 90 coins, but only while a current song record exists; without one the
    // plain reward is 0 whatever the crowns.
    plainReward_ = (hasRecord && crowns_ >= 1) ? crowns_ * kCoinsPerCrown : 0;
    videoReward_ = score_ >= 10 ? kVideoReward : 0;
    scoreShown_ = score_;

    addParticle(this, confettiPlace(window, true), 103, "confettiRight");
    // Reads canvas_ when the timer fires rather than the window size taken above, so a canvas
    // change within the 0.3 s still puts the burst at the right place.
    scheduleOnce([this](float) { addParticle(this, confettiPlace(canvas_, false), 103, "confettiLeft"); }, 0.3f,
                 "secondConfetti");

    mask_ = eng::Scale9Sprite::create("mask9.png", eng::Rect(2, 2, 2, 2));
    mask_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    mask_->setOpacity(76);
    layoutForCanvas_fuc(window);
    addChild(mask_, 102, std::string("overPrompt"));
    eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(mask_);

    content_ = eng::Node::create();
    // The mask is as large as the canvas, so the canvas centre serves as a position inside it. The
    // buttons are placed relative to this node and must be added after it.
    content_->setPosition(tuk_CanvasCentre_fuc(window));
    mask_->addChild(content_, 1, std::string("sNode"));

    eng::Sprite* glow = tuk_CreateSprite_fuc("sorvak/gameover/guang.png");
    glow->setScale(2.0f);
    glow->setPosition(eng::Vec2(-19.0f, 490.0f));
    content_->addChild(glow, 0, std::string("glow"));
    if (StarCrownViewClass* stars = StarCrownViewClass::create(crowns_, "sorvak/gameover/xx1.png",
                                                                 "sorvak/gameover/xx2.png", "sorvak/gameover/xx1.png",
                                                                 "sorvak/gameover/xx2.png", true)) {
        stars->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        stars->setPosition(eng::Vec2(-19.0f, 490.0f));
        content_->addChild(stars, 1, std::string("crowns"));
    }
    auto* title = MySelfLabelTTF::create(title_, 60.0f, eng::Size(), eng::TextHAlignment::CENTER,
                                         eng::TextVAlignment::CENTER);
    title->setColor(kWhite);
    title->setPosition(eng::Vec2(0.0f, 364.0f));
    content_->addChild(title, 1, std::string("title"));
    if (!author_.empty()) {
        auto* author = MySelfLabelTTF::create(author_, 33.0f, eng::Size(), eng::TextHAlignment::CENTER,
                                              eng::TextVAlignment::CENTER);
        author->setColor(eng::Color3B(81, 213, 249));
        author->setPosition(eng::Vec2(0.0f, 299.0f));
        content_->addChild(author, 1, std::string("author"));
    }
    eng::Sprite* plate = tuk_CreateSprite_fuc("sorvak/gameover/fenshu_di.png");
    plate->setPosition(eng::Vec2(0.0f, 144.0f));
    content_->addChild(plate, 1, std::string("scorePlate"));
    {
        // The digit strip holds "0" to "9" in ten equal cells.
        eng::Sprite* strip = tuk_CreateSprite_fuc("sorvak/font/fenshu2.png");
        const eng::Size s = strip->getContentSize();
        eng::LabelAtlas* digits = eng::LabelAtlas::create(std::to_string(scoreShown_), "sorvak/font/fenshu2.png",
                                                          static_cast<int>(s.width / 10.0f),
                                                          static_cast<int>(s.height), '0');
        digits->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        digits->setPosition(eng::Vec2(0.0f, 144.0f));
        digits->setOpacity(0);
        digits->runAction(eng::FadeIn::create(0.2f));
        content_->addChild(digits, 2, std::string("scoreLabel"));
    }
    eng::Sprite* coin = tuk_CreateSprite_fuc("sorvak/home/jinbi.png");
    // Anchored by its right edge at x -10, while the label is anchored by its left edge at x 10,
    // so the pair keeps a gap of 20 around the centre however long the number is. Both start
    // transparent and are faded in only in the branch with crowns.
    coin->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
    coin->setPosition(eng::Vec2(-10.0f, -30.0f));
    coin->setOpacity(0);
    content_->addChild(coin, 1, std::string("jb"));
    auto* coinLabel = MySelfLabelTTF::create("+" + std::to_string(plainReward_), 42.0f, eng::Size(),
                                             eng::TextHAlignment::LEFT, eng::TextVAlignment::CENTER);
    coinLabel->setColor(eng::Color3B(254, 211, 87));
    coinLabel->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    coinLabel->setPosition(eng::Vec2(10.0f, -30.0f));
    coinLabel->setOpacity(0);
    content_->addChild(coinLabel, 1, std::string("jbLabel"));

    // The pop-in takes 0.6 s and the extra pulse with its pause 0.61 s, so addaniuTx_fuc gets the
    // button after about 1.2 s, once it rests at scale 1.
    auto videoPulse = [](MySprite* b) {
        b->runAction(eng::Sequence::create(
            {popIn(0.2f), eng::ScaleTo::create(0.1f, 1.2f), eng::ScaleTo::create(0.1f, 0.8f),
             eng::ScaleTo::create(0.21f, 1.0f), eng::DelayTime::create(0.2f),
             eng::CallFunc::create([b] { GameDataClass::getInstance()->addaniuTx_fuc(b); })}));
    };
    auto videoLabel = [this](MySprite* b) {
        auto* label = MySelfLabelTTF::create("+" + std::to_string(videoReward_), 50.0f, eng::Size(),
                                             eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        label->setColor(kRewardColour);
        label->setPosition(perVec_fuc(0.5f, 0.5f, b));
        b->addChild(label, 1, std::string("label"));
    };
    auto textLabel = [](MySprite* b, const std::string& key) {
        auto* label = MultiLangLabelTTF::create(key, 45.0f, kWhite);
        label->setPosition(perVec_fuc(0.5f, 0.5f, b));
        b->addChild(label, 1, std::string("label"));
    };

    // Three outcomes: a score of 9 gets only the home button, a score of 10 without crowns gets
    // home and a video, and a score of 10 or more with a crown gets the video and the plain reward
    // but no home button.
    if (score_ < 10) {
        homeButton_ = addButton("homeReceiveSp", "sorvak/exitGame/anniu_lan.png", eng::Vec2(0.0f, -285.0f), 1);
    } else if (crowns_ < 1) {
        homeButton_ = addButton("homeReceiveSp", "sorvak/exitGame/anniu_lan.png", eng::Vec2(0.0f, -235.0f), 1);
        goldAdButton_ = addButton("goldReceiveSpAd", "sorvak/gameover/anniu_ad.png", eng::Vec2(0.0f, -390.0f), 1);
        if (goldAdButton_ != nullptr) {
            videoLabel(goldAdButton_);
            videoPulse(goldAdButton_);
        }
    } else {
        coin->runAction(eng::FadeIn::create(0.2f));
        coinLabel->runAction(eng::FadeIn::create(0.2f));
        SongManagerClass::getInstance()->playEffect_fuc("sorvak/mp3/overWin.mp3", false);
        adButton_ = addButton("adReceiveSp", "sorvak/gameover/anniu_ad.png", eng::Vec2(0.0f, -245.0f), 1);
        if (adButton_ != nullptr) {
            videoLabel(adButton_);
            eng::ArmatureDataManager::getInstance()->addArmatureFileInfo("sorvak/plist/anniu_big.ExportJson");
            if (eng::Armature* shine = eng::Armature::create("anniu_big")) {
                // The movement is checked before the armature is added, so a file lacking it
                // leaves the button without the shine.
                if (shine->getAnimation()->hasMovement("anniu_big_idle")) {
                    shine->setPosition(perVec_fuc(0.5f, 0.5f, adButton_));
                    adButton_->addChild(shine, 98, std::string("anniu_big"));
                    shine->getAnimation()->play("anniu_big_idle");
                }
            }
            videoPulse(adButton_);
        }
        goldButton_ = addButton("goldReceiveSp", "sorvak/gameover/anniu_ad.png", eng::Vec2(0.0f, -395.0f), 2);
        if (goldButton_ != nullptr) {
            goldButton_->setOpacity(0);
            // At scale 0 it has no area to press; it takes presses once it pops in.
            goldButton_->setEnabled(false);
            textLabel(goldButton_, "average reward");
            MySprite* b = goldButton_;
            // Enabled at 2.2 s, just before it starts to grow, and at full size by 2.6 s; the
            // video button is offered alone until then.
            goldButton_->runAction(eng::Sequence::create(
                {eng::DelayTime::create(2.2f), eng::CallFunc::create([b] { b->setEnabled(true); }),
                 eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.1f, 0.9f), eng::ScaleTo::create(0.1f, 1.0f)}));
        }
    }
    if (homeButton_ != nullptr) {
        homeButton_->setIsOnlyOnceClick(true);
        textLabel(homeButton_, "tutorial_over_home");
        homeButton_->runAction(popIn(0.2f));
    }
}

void GameOverClass::onHomeCallback_fuc(eng::Node* sender) {
    // leaving_ is set once a reward is being paid or home was chosen, so a later press on another
    // button cannot start a second way out.
    if (leaving_ || sender == nullptr) return;
    SongManagerClass::getInstance()->playBtn_Music();
    SongRecordManagerClass::getInstance()->setIsGamePlaying(false);
    SongManagerClass::getInstance()->reset_fuc();
    GameDataClass* data = GameDataClass::getInstance();
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    const std::string& name = sender->getName();

    if (name == "goldReceiveSp") {
        // The first-game flag is spent by whichever of "goldReceiveSp" and "adReceiveSp" is
        // pressed first, so the new-player event is logged once for that flag.
        if (data->getFirstGameFirbase()) {
            track_firebase_event("NewPlayer_Back_Settlement");
            data->setFirstGameFirbase(false);
        }
        goldButton_->setEnabled(false);
        // Fallback start of the flight, 125 above the centre. With the coin picture present, y
        // becomes half a coin height above the coin's centre, while x stays at the middle of the
        // window.
        eng::Vec2 from(window.width * 0.5f, window.height * 0.5f + 125.0f);
        if (eng::Node* coin = content_->getChildByName("jb")) {
            const eng::Size s = coin->getContentSize();
            from.y = coin->convertToWorldSpace(eng::Vec2(s.width * 0.5f, s.height * 0.5f)).y + s.height * 0.5f;
        }
        leaving_ = true;
        addGold_fuc(plainReward_, from);
        scheduleOnce([this](float dt) { delayScoreReduce_fuc(dt); }, 1.0f, "scoreReduce");
        data->setIsFirstGame_fuc(false);
        return;
    }
    if (name == "adReceiveSp") {
        if (data->getFirstGameFirbase()) {
            track_firebase_event("NewPlayer_AD_Settlement");
            data->setFirstGameFirbase(false);
        } else {
            track_firebase_event("Player_Click_AD_Settlement");
        }
        // When this returns false neither the poll nor the video starts. leaving_ is left false
        // here, as no reward is earned until the poll reads 3.
        if (data->addVideoMc_fuc()) {
            schedule([this](float dt) { updateVideoGameCallBack_fuc(dt); }, 0.5f, kPollKey);
            data->showVideo_fuc("Receive");
        }
        data->setIsFirstGame_fuc(false);
        return;
    }
    if (name == "goldReceiveSpAd") {
        track_firebase_event("Player_Click_AD_Settlement");
        if (data->addVideoMc_fuc()) {
            schedule([this](float dt) { updateVideoGameCallBackForCallback_fuc(dt); }, 0.5f, kPollKey);
            data->showVideo_fuc("Receive");
        }
        data->setIsFirstGame_fuc(false);
        return;
    }
    // The home button (or any other sender): the plain reward without the flight.
    leaving_ = true;
    payReward(plainReward_);
    eng::NotificationCenter::getInstance()->postNotification("gold_up");
    delayHomeCallback_fuc(0.0f);
}

void GameOverClass::addGold_fuc(int amount, const eng::Vec2& fromPosition) {
    // The coins are the player's from the press: the flight only shows them arriving (and
    // announces them when they land), so a window closed or a process killed meanwhile loses
    // nothing.
    payReward(amount);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The payment above has already been made, so without a running scene only the flight is
    // dropped.
    if (scene == nullptr) return;
    CollectRewardDialogClass* payout = CollectRewardDialogClass::create(kLotteryRewardCoins, amount);
    payout->setHasBgMarsk(true);
    payout->setInitPos(fromPosition);
    payout->setNeedSaveRewardResult(false);
    scene->addChild(payout, 1000, std::string("collectReward"));
}

bool GameOverClass::payReward(int amount) {
    // The first call wins whatever its amount: even a payment of 0 sets paid_ and returns true,
    // and later amounts are not added.
    if (paid_) return false;
    paid_ = true;
    GameDataClass* data = GameDataClass::getInstance();
    data->setGoldNum_fuc(data->getGoldNum_n() + amount);
    return true;
}

void GameOverClass::updateVideoGameCallBack_fuc(float /*dt*/) {
    GameDataClass* data = GameDataClass::getInstance();
    const int outcome = data->getVideoCallbackNum_fuc();
    // 3 means the video earned its reward and 4 that it ended without one; with other values the
    // poll goes on. After 4 nothing is paid and leaving_ stays false, so the player can choose
    // again.
    if (outcome == 4) {
        data->removeVideoMc_fuc();
        unschedule(kPollKey);
    } else if (outcome == 3) {
        updateVideoOk_fuc();
    }
}

void GameOverClass::updateVideoOk_fuc() {
    if (goldButton_ != nullptr) goldButton_->setEnabled(false);
    eng::Vec2 from;
    if (adButton_ != nullptr) {
        adButton_->setEnabled(false);
        const eng::Size s = adButton_->getContentSize();
        from = adButton_->convertToWorldSpace(eng::Vec2(s.width * 0.5f, s.height * 0.5f));
    }
    leaving_ = true;
    addGold_fuc(videoReward_, from);
    // Home follows 2.7 s from here: 1 s to delayScoreReduce_fuc, 1 s to delayHomeCallback_fuc and
    // 0.7 s for the slide.
    scheduleOnce([this](float dt) { delayScoreReduce_fuc(dt); }, 1.0f, "scoreReduce");
    GameDataClass::getInstance()->removeVideoMc_fuc();
    unschedule(kPollKey);
}

void GameOverClass::updateVideoGameCallBackForCallback_fuc(float /*dt*/) {
    GameDataClass* data = GameDataClass::getInstance();
    const int outcome = data->getVideoCallbackNum_fuc();
    if (outcome != 3 && outcome != 4) return;
    onSorF_fuc(outcome == 3);
    data->removeVideoMc_fuc();
    unschedule(kPollKey);
}

void GameOverClass::onSorF_fuc(bool success) {
    if (!success) return;
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    leaving_ = true;
    if (goldAdButton_ != nullptr) goldAdButton_->setEnabled(false);
    addGold_fuc(videoReward_, eng::Vec2(window.width * 0.5f, window.height * 0.5f + 125.0f));
    // Skips delayScoreReduce_fuc, so home follows after 1.5 s + 0.7 s = 2.2 s.
    scheduleOnce([this](float dt) { delayHomeCallback_fuc(dt); }, 1.5f, "homeCallback");
}

void GameOverClass::delayScoreReduce_fuc(float /*dt*/) {
    scheduleOnce([this](float dt) { delayHomeCallback_fuc(dt); }, 1.0f, "homeCallback");
}

void GameOverClass::delayHomeCallback_fuc(float /*dt*/) {
    if (homeMade_) return;
    homeMade_ = true;
    const float height = eng::Director::getInstance()->getVisibleSize().height;
    // A short dip of 100 the opposite way, then out by a full canvas height. The slide takes 0.65
    // s, and the scene is replaced at 0.7 s, after it has ended.
    content_->runAction(eng::Sequence::create(
        {eng::MoveBy::create(0.15f, eng::Vec2(0.0f, -100.0f)), eng::MoveBy::create(0.5f, eng::Vec2(0.0f, height))}));
    for (MySprite* b : {homeButton_, goldAdButton_, adButton_, goldButton_}) {
        if (b == nullptr) continue;
        b->runAction(eng::Sequence::create(
            {eng::MoveBy::create(0.15f, eng::Vec2(0.0f, 100.0f)), eng::MoveBy::create(0.5f, eng::Vec2(0.0f, -height))}));
    }
    GameDataClass::getInstance()->setIsFirstGame_fuc(false);
    scheduleOnce([this](float dt) { delayHomeCallbackNew_fuc(dt); }, 0.7f, "homeCallbackNew");
}

void GameOverClass::delayHomeCallbackNew_fuc(float /*dt*/) {
    GameDataClass::getInstance()->setBannterAdsVisible_fuc(false);
    eng::Director::getInstance()->replaceScene(HomeSceneClass::create());
}

void GameOverClass::onExit() {
    // Stops the polls and the departure timers first, so none of them runs for a settlement that
    // has left the stage.
    unscheduleAllCallbacks();
    // Left without a choice (the window closed on it, another run started over it): it pays what
    // its home button pays, and says so as the home button does.
    if (payReward(plainReward_)) eng::NotificationCenter::getInstance()->postNotification("gold_up");
    eng::Layer::onExit();
}
