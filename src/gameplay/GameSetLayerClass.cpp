/*
 * Builds a pause mask with two buttons on the running scene, not under the layer itself, and
 * handles both presses. Creation builds the view at once, so the home callback is set afterwards
 * and is looked up only when the quit button is pressed. Resuming takes the mask down by name;
 * quitting runs that same path first, then pauses the music, closes the run's record and hands
 * over to the home callback.
 */
#include "gameplay/GameSetLayerClass.h"

#include <string>

#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Scene.h"
#include "data/MultiLangLabelTTF.h"
#include "kit/MySprite.h"
#include "kit/create_9scale_mask.h"
#include "kit/tukUIKit.h"
#include "render/Scale9Sprite.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "state/SongRecordManagerClass.h"

namespace {

void playButtonSound() {
    if (GameDataClass::getInstance()->getIsVoiceEnable()) SongManagerClass::getInstance()->playBtn_Music();
}

// Returns null when the picture gives no button; the caller then leaves that button out and still
// tries the other.
MySprite* pauseButton(const std::string& picture, const std::string& key, MySprite::ClickCallback fn) {
    MySprite* button = tuk_CreateMySprite(picture, std::move(fn), kClickEffectScale);
    if (button == nullptr) return nullptr;
    button->setIsOnlyOnceClick(true);
    auto* label = MultiLangLabelTTF::create(key, 45.0f, eng::Color3B(255, 255, 255));
    label->setPosition(perVec_fuc(0.5f, 0.5f, button));
    button->addChild(label, 1, key);
    // Pops in from nothing to 1.1 times its size in 0.1 s, then settles at 1.0 in another 0.1 s;
    // the label, being a child, scales along.
    button->setScale(0.0f);
    button->runAction(eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f)}));
    return button;
}

}  // namespace

GameSetLayerClass* GameSetLayerClass::create() {
    auto* layer = new GameSetLayerClass();
    layer->initView_fuc();
    layer->autorelease();
    return layer;
}

void GameSetLayerClass::initView_fuc() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return;
    eng::Scale9Sprite* mask = create_9scale_mask(scene);
    if (mask == nullptr) return;
    // onJixuCallback_fuc removes the mask by this name, so the two strings have to match.
    mask->setName("mBgLayer");
    scene->reorderChild(mask, 1000);
    mask_ = mask;
    // Paired with the release in the destructor; the scene drops its own reference when a button
    // removes the mask, and mask_ is still read after that.
    mask_->retain();
    eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(mask);

    // Both callbacks hold a bare this, so the layer has to outlive the buttons on the mask.
    if (MySprite* go = pauseButton("sorvak/exitGame/anniu_lan.png", "Continue",
                                   [this](MySprite* b) { onJixuCallback_fuc(b); })) {
        mask->addChild(go, 1, std::string("Continue"));
    }
    if (MySprite* end = pauseButton("sorvak/exitGame/anniu_hong.png", "game_over",
                                    [this](MySprite* b) { onBackCallback_fuc(b); })) {
        mask->addChild(end, 1, std::string("game_over"));
    }
    // Comes after both buttons are added, because the layout finds them by name.
    layoutForCanvas_fuc(eng::Director::getInstance()->getVisibleSize());
}

void GameSetLayerClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    // Null when creation found no running scene or got no mask.
    if (mask_ == nullptr) return;
    if (eng::Node* go = mask_->getChildByName("Continue")) go->setPosition(eng::Vec2(canvas.width * 0.5f, canvas.height * 0.6f));
    if (eng::Node* end = mask_->getChildByName("game_over")) end->setPosition(eng::Vec2(canvas.width * 0.5f, canvas.height * 0.4f));
}

GameSetLayerClass::~GameSetLayerClass() {
    if (mask_ != nullptr) mask_->release();
}

// mask_ stays set after a press, so the parent is what tells whether it is still up.
bool GameSetLayerClass::isShowing() const { return mask_ != nullptr && mask_->getParent() != nullptr; }

void GameSetLayerClass::onJixuCallback_fuc(MySprite* /*sender*/) {
    GameDataClass::getInstance()->setBannterAdsVisible_fuc(false);
    playButtonSound();
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) scene->removeChildByName("mBgLayer");
}

void GameSetLayerClass::onBackCallback_fuc(MySprite* sender) {
    // The mask (and the pressed button with it) goes away in the middle of this call.
    retain();
    onJixuCallback_fuc(sender);
    SongManagerClass* songs = SongManagerClass::getInstance();
    songs->pauseMusicBg_fuc();
    songs->playClickEffect_fuc();
    SongRecordManagerClass* records = SongRecordManagerClass::getInstance();
    records->finishGamePlay(0);
    records->setIsGamePlaying(false);
    playButtonSound();
    if (home_) {
        // Calls a copy, so the callback may replace or clear home_ while it runs.
        HomeCallback fn = home_;
        fn(this);
    }
    GameDataClass* data = GameDataClass::getInstance();
    // Cleared after the callback, which therefore still sees the first-game flags as they were.
    data->setIsFirstGame_fuc(false);
    data->setFirstGameFirbase(false);
    // May destroy the layer, so no member can be touched after it.
    release();
}
