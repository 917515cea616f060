// The play scene's side of the board's calls: score, progress, stars, hearts, coins, background
// changes and the effects of play.
#include <string>
#include <vector>

#include "core/ActionEase.h"
#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Animation.h"
#include "core/Bool.h"
#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "core/Random.h"
#include "core/SmallBlockPool.h"
#include "data/MultiLangLabelTTF.h"
#include "gameplay/BlocksLayerClass.h"
#include "gameplay/GameSceneClass.h"
#include "gameplay/GameSceneFade.h"
#include "kit/MySprite.h"
#include "kit/tukUIKit.h"
#include "kit/tukUIProgressBarClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "render/ParticleSystemQuad.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "render/SpriteFrame.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

using gamescene::fadeTree;

namespace {

// Marks the pulse among the score label's actions, so that a new score can stop it without
// stopping a slide from showLife_old.
constexpr int kPulseTag = 0x5c0e;
const char* const kHitFlash = "touchPrompt11";

eng::Size windowSize() { return eng::Director::getInstance()->getVisibleSize(); }

// Picks the flash that goes with a background index: 2, 3 and 4 have their own pictures, while 1
// and any other value share the plain one. The names are statics, so the returned reference stays
// valid and a hit builds no string.
const std::string& hitFlashPicture(int index) {
    static const std::string blue = "gameSc/lan.png", green = "gameSc/lv.png", purple = "gameSc/zi.png",
                             plain = "gameSc/yx_bg_5.png";
    switch (index) {
        case 2:
            return blue;
        case 3:
            return green;
        case 4:
            return purple;
        default:
            return plain;
    }
}

// Names used on misses and lives, kept so that those frames build no text.
const std::string kFullHeart = "sorvak/bg/aixin1.png";
const std::string kEmptyHeart = "sorvak/bg/aixin2.png";
const std::string kMissMark = "sorvak/bg/miss.png";
const std::string kNewStar = "sorvak/bg/xx1.png";

// The point is taken from the node's own content size, so the result does not depend on the node's
// anchor point.
eng::Vec2 worldCentre(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(s.width * 0.5f, s.height * 0.5f));
}

}  // namespace

void GameSceneClass::updateScoreLabelNumber(int score) {
    if (scoreLabel_ == nullptr) return;
    scoreLabel_->setString(std::to_string(score));
    // The one pulse object is shared by all scores, so it has to be off the label before it is run
    // again. Resetting the scale makes a hit in mid-pulse start from 1.0 and not from a half-grown
    // label.
    scoreLabel_->stopAllActionsByTag(kPulseTag);
    scoreLabel_->setScale(1.0f);
    if (scorePulse_ == nullptr) {
        scorePulse_ = eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.3f), eng::ScaleTo::create(0.1f, 1.0f)});
        scorePulse_->setTag(kPulseTag);
        // This reference belongs to the scene and keeps the sequence alive after a run ends, when
        // the label no longer holds it.
        scorePulse_->retain();
    }
    scoreLabel_->runAction(scorePulse_);
}

void GameSceneClass::setScoredProgressBarRercentage(float percent) {
    if (progressBar_ != nullptr) progressBar_->setPercentage(percent);
}

void GameSceneClass::setProgressOpacity(float percent) {
    eng::Node* glow = getChildByName("topSp");
    // Once hideUiFuc has run, the glow must stay dark: a late progress report would otherwise set
    // its opacity back to 255.
    if (glow == nullptr || progressBar_ == nullptr || uiHidden_) return;
    // The glow is dark near both ends of the bar; exactly 1.5 and 98.5 count as the ends.
    if (percent > 1.5f && percent < 98.5f) {
        const float width = gamescene::barWidth(progressBar_);
        // The bar's position is taken as its middle, so half a width is subtracted to reach the
        // left end. With a width of 400 and 25 percent the glow stands at x - 200 + 100, a quarter
        // of the way along.
        glow->setPositionX(progressBar_->getPositionX() - width * 0.5f + width * percent / 100.0f);
        glow->setOpacity(255);
    } else {
        glow->setOpacity(0);
    }
}

// Stores the star count, flies a star to its mark and moves on to the next background. Without a
// mark of that number only the flight is skipped; the count, the background and the first game's
// hearts are still handled.
void GameSceneClass::addStartx_fuc(int stars) {
    curStarNum_ = stars;
    const eng::Size window = windowSize();
    if (eng::Node* mark = getChildByName("mStar" + std::to_string(stars))) {
        const std::string name = "newStar" + std::to_string(stars);
        // A repeated report of the same star replaces the earlier sprite, so hideUiFuc and
        // showBestScore_fuc, which look stars up by name, find the only one.
        removeChildByName(name);
        eng::Sprite* star = tuk_CreateSprite_fuc(kNewStar);
        star->setPosition(eng::Vec2(window.width * 0.5f, mark->getPositionY() - 150.0f));
        star->setOpacity(0);
        star->setScale(0.0f);
        addChild(star, 30, name);
        const float s = mark->getScale();
        // The sizes follow the mark's scale: the star swells to one and a half times the mark in
        // 0.3 s, waits 0.5 s, then shrinks to exactly the mark's size while it flies there in 0.2
        // s.
        star->runAction(eng::Sequence::create(
            {eng::Spawn::create({eng::FadeIn::create(0.3f), eng::ScaleTo::create(0.3f, 1.5f * s)}),
             eng::DelayTime::create(0.5f),
             eng::Spawn::create({eng::MoveTo::create(0.2f, mark->getPosition()), eng::ScaleTo::create(0.2f, s)})}));
    }
    changeNewBg(nullptr);
    // In the first game the hearts arrive with the second star. They clear the first-game flag as
    // they land, so a later third star does not bring them in again. The test is >= 2, so a jump
    // straight to three stars still shows them.
    if (stars >= 2 && GameDataClass::getInstance()->getIsFirstGame_fuc()) addLifeForFirstLogin(false);
}

// Slots run from left to right, one heart width apart, and the last one's right edge is 40 from
// the window's edge. For a window 720 wide and a heart 60 wide the centres are at 530, 590 and
// 650. The sprite is made only to read the picture's size.
eng::Vec2 GameSceneClass::heartSlotPosition(int slot) const {
    const eng::Size window = windowSize();
    const eng::Size heart = tuk_CreateSprite_fuc("sorvak/bg/aixin1.png")->getContentSize();
    return eng::Vec2(window.width - 40.0f - (2.5f - static_cast<float>(slot)) * heart.width,
                     window.height - heart.height - 2.0f);
}

void GameSceneClass::addLifeForFirstLogin(bool /*animated*/) {
    const eng::Size window = windowSize();
    for (int i = 0; i < 3; ++i) {
        // Hearts are found by tag everywhere, so an old one must go before a new one takes its
        // slot; otherwise a miss could empty the wrong sprite.
        removeChildByTag(kLifeTag + i);
        eng::Sprite* heart = tuk_CreateSprite_fuc("sorvak/bg/aixin1.png");
        heart->setPosition(eng::Vec2(window.width * 0.5f, window.height * 0.5f));
        heart->setOpacity(0);
        heart->setScale(3.5f);
        addChild(heart, 30, kLifeTag + i);
        heart->setName("Life" + std::to_string(i));
        // The hearts start 0.15 s apart and each flies a little faster than the one before: 0.25,
        // 0.235 and 0.22 s. They land about 0.40, 0.535 and 0.67 s after the call.
        const float fly = 0.25f - 0.015f * static_cast<float>(i);
        heart->runAction(eng::Sequence::create(
            {eng::DelayTime::create(static_cast<float>(i + 1) * 0.15f),
             eng::Spawn::create({eng::FadeIn::create(0.2f), eng::ScaleTo::create(0.2f, 0.85f),
                                 eng::MoveTo::create(fly, heartSlotPosition(i))}),
             eng::CallFunc::create([] { GameDataClass::getInstance()->setIsFirstGame_fuc(false); })}));
    }
}

void GameSceneClass::deleteGameLife(int lives) {
    // The number of lives left is also the slot that was just lost: with 2 left, slot 2, the
    // rightmost heart, goes empty. A tag without a sprite is ignored.
    if (auto* heart = dynamic_cast<eng::Sprite*>(getChildByTag(kLifeTag + lives))) {
        heart->setTexture(kEmptyHeart);
    }
}

// Refills all three slots whatever was lost. Only the texture changes, so each heart keeps its
// place, opacity and running actions.
void GameSceneClass::reliveGameLife(bool /*flag*/) {
    for (int i = 0; i < 3; ++i) {
        if (auto* heart = dynamic_cast<eng::Sprite*>(getChildByTag(kLifeTag + i))) {
            heart->setTexture("sorvak/bg/aixin1.png");
        }
    }
}

// Plays a collected heart: a short hop in a random direction, then a flight to the slot it
// refills. The slot's own picture changes only when the heart arrives. With 3 lives reported the
// slot is 2; the clamp keeps 0 or a count above 3 within the three slots.
void GameSceneClass::mLifeShowAc_fuc(eng::Sprite* heart, int lives) {
    if (heart == nullptr) return;
    // The board reports its lives after the collection; the heart that comes back is the one
    // the last miss emptied (lives - 1), as deleteGameLife(lives) empties heart `lives`.
    const int slot = std::max(0, std::min(2, lives - 1));
    const eng::Size window = windowSize();
    eng::Vec2 target;
    // The target is kept in world coordinates, because the flying heart may have another parent
    // than the slot's heart.
    if (eng::Node* full = getChildByTag(kLifeTag + slot)) {
        target = worldCentre(full);
    } else {
        const eng::Size h = heart->getContentSize();
        // No heart stands in the slot, so its place is worked out from the window's top right
        // corner and the flying heart's own size.
        target = eng::Vec2(window.width - 60.0f - (2.5f - static_cast<float>(slot)) * h.width,
                           window.height - h.height - 2.0f);
        if (CPlatformDelegateClass::getInstance()->isDeviceIPhoneX()) target.y -= 70.0f;
    }
    // Kept in a member for the callback below, which runs when the heart lands, 0.53 s after the
    // start.
    lastLifeSlot_ = slot;
    SongManagerClass::getInstance()->playEffect_fuc("sorvak/mp3/coinTx.mp3", false);
    static const eng::Vec2 offsets[] = {{-140, -100}, {-144, -32}, {-110, -120}, {30, -150}, {144, -86},
                                        {150, -32},   {116, -138}, {30, -156},   {-40, -136}};
    // The range must match the nine offsets above, indexed 0 to 8; a longer or shorter table needs
    // a new upper bound.
    const eng::Vec2 d = offsets[eng::Random::shared().intIn(0, 8)];
    eng::Node* parent = heart->getParent();
    // MoveTo works in the parent's coordinates, so the world target is converted first; a heart
    // without a parent uses it as it is.
    const eng::Vec2 local = parent != nullptr ? parent->convertToNodeSpace(target) : target;
    heart->stopAllActions();
    // The hop covers 80 percent of the offset in the first 0.1 s and the rest in the second, so it
    // slows down. For (-140, -100) that is (-112, -80) and then (-28, -20).
    heart->runAction(eng::Sequence::create(
        {eng::MoveTo::create(0.1f, heart->getPosition() + d * 0.8f), eng::MoveBy::create(0.1f, d * 0.2f),
         eng::DelayTime::create(0.03f), eng::MoveTo::create(0.3f, local), eng::CallFunc::create([this] {
             // The slot is looked up again on landing, since its heart may have been replaced or
             // removed during the flight; a missing one is simply skipped.
             if (auto* full = dynamic_cast<eng::Sprite*>(getChildByTag(kLifeTag + lastLifeSlot_))) {
                 full->setTexture(kFullHeart);
             }
         }),
         eng::FadeOut::create(0.01f), eng::RemoveSelf::create()}));
}

namespace {
// One place for the name, so that the file warmed up before the run is the same one the coins use.
const std::string& coinBurstPlist() {
    static const std::string name = "zhUi/jl_jinbi_texture.plist";
    return name;
}
}  // namespace

void GameSceneClass::preloadRecourses_fuc() {
    // Pictures a run shows only mid-play: decoding one then (a full-screen background at each
    // star takes several milliseconds) would stall that frame.
    static const char* const kPictures[] = {
        "sorvak/bg/bj_1.jpg",       "sorvak/bg/bj_2.jpg",     "sorvak/bg/bj_3.jpg",        "sorvak/bg/bj_4.jpg",
        "sorvak/bg/xx1.png",        "sorvak/bg/score_di.png", "sorvak/bg/dhtp_pic_2.png",  "mask9.png",
        "gameSc/lan.png",           "gameSc/lv.png",          "gameSc/zi.png",             "gameSc/yx_bg_5.png",
        "zhUi/jinbi_1.png",         "zhUi/jinbi_2.png",       "zhUi/jinbi_3.png",          "zhUi/jinbi_4.png",
        "zhUi/jinbi_5.png"};
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    for (const char* picture : kPictures) textures->addImage(picture);
    // The backgrounds and the hit flashes are drawn across the window at one size each: a
    // renderer that rasterises on the CPU scales them to it now, not at every frame of play.
    const eng::Size window = windowSize();
    for (int i = 1; i <= 4; ++i) {
        if (eng::Texture2D* bg = textures->addImage("sorvak/bg/bj_" + std::to_string(i) + ".jpg"))
            bg->setDrawnSize(eng::Size(window.width + 10.0f, window.height + 10.0f));
        // The height keeps the picture's proportions at full window width, as the even scale in
        // addFlashing_fuc does: 360 x 200 in a window 720 wide becomes 720 x 400. The width check
        // keeps an empty picture from dividing by zero.
        if (eng::Texture2D* flash = textures->addImage(hitFlashPicture(i)); flash != nullptr && flash->getPixelsWide() > 0)
            flash->setDrawnSize(eng::Size(window.width, window.width * static_cast<float>(flash->getPixelsHigh()) /
                                                                   static_cast<float>(flash->getPixelsWide())));
    }
    // The banner endless play opens with (addWujinModelTitle): its font at its size and its
    // glyphs, so that frame opens no font file.
    MultiLangLabelTTF::create("Endless_prompt", 58.0f, eng::Color3B::WHITE);
    SongManagerClass::getInstance()->preloadEffect_fuc("sorvak/mp3/coinTx.mp3");
    // The shower at the end of a song lands a coin every 0.08 s and each burst lasts up to
    // 2.3 s: about 30 run at once, beside the tiles' own effects.
    eng::ParticleSystemQuad::warmUp(coinBurstPlist(), 48);
    // And blocks of every small size for the actions and nodes the shower makes by the dozen.
    eng::SmallBlockPool::prepare();
}

// Sends the coin up in an arc with a burst at its top edge, adds one gold at the end of the arc
// and removes the coin. The sound is the caller's choice, so a shower need not play it for each
// coin.
void GameSceneClass::mGoldShowAc_fuc(eng::Sprite* coin, bool playSound) {
    if (coin == nullptr) return;
    // Names made once: a shower lands a coin every few frames.
    static const std::string kCoinSound = "sorvak/mp3/coinTx.mp3";
    const std::string& kBurst = coinBurstPlist();
    static const std::string kSpin[] = {"zhUi/jinbi_1.png", "zhUi/jinbi_2.png", "zhUi/jinbi_3.png",
                                        "zhUi/jinbi_4.png", "zhUi/jinbi_5.png"};
    if (playSound) SongManagerClass::getInstance()->playEffect_fuc(kCoinSound, false);
    const eng::Size s = coin->getContentSize();
    if (eng::ParticleSystemQuad* burst = eng::ParticleSystemQuad::createFromKeptFile(kBurst)) {
        // The world position is used directly as a position in the scene, which holds while the
        // scene itself is neither moved nor scaled. A burst that cannot be made is left out and
        // the coin still counts.
        burst->setPosition(coin->convertToWorldSpace(eng::Vec2(s.width * 0.5f, s.height)));
        addChild(burst, 1000);
    }
    // The full height of the jump; the three rising steps take 0.7, 0.2 and 0.1 of it. For 300
    // that is 210, 60 and 30, the last two in half the time of the first, so the coin slows
    // towards the top.
    const float h = static_cast<float>(eng::Random::shared().intIn(230, 330));
    // Whatever moved the coin before must end here, or it would go on pulling against the jump.
    // This also has to come before both the jump and the spin are started.
    coin->stopAllActions();
    coin->setScale(1.0f);
    coin->runAction(eng::Sequence::create(
        {eng::MoveBy::create(0.05f, eng::Vec2(0.0f, 0.7f * h)), eng::MoveBy::create(0.025f, eng::Vec2(0.0f, 0.2f * h)),
         eng::MoveBy::create(0.025f, eng::Vec2(0.0f, 0.1f * h)), eng::DelayTime::create(0.2f),
         eng::Spawn::create({eng::MoveBy::create(0.1f, eng::Vec2(0.0f, -100.0f)), eng::FadeOut::create(0.1f)}),
         eng::CallFunc::create([] {
             // The gold is added 0.4 s after the start, so a coin whose actions are stopped
             // earlier adds nothing. The total is read at that moment, not when the jump starts,
             // so coins in the air together are all counted. It is stored before the notification,
             // so observers that read it see the new value.
             GameDataClass* data = GameDataClass::getInstance();
             data->setGoldNum_fuc(data->getGoldNum_n() + 1);
             eng::NotificationCenter::getInstance()->postNotification("gold_up");
         }),
         eng::RemoveSelf::create()}));
    std::vector<eng::SpriteFrame*>& frames = coinFrames_;
    // Clearing keeps the vector's storage, so later coins fill it without allocating. The pointers
    // are not owned here and are used only until the animation below is made.
    frames.clear();
    for (const std::string& name : kSpin) {
        if (eng::SpriteFrame* f = tuk_GetSpriteFrame_fuc(name)) frames.push_back(f);
    }
    // Frames that could not be found were skipped above; with none left the coin jumps without
    // spinning.
    if (!frames.empty()) {
        // Runs beside the jump, one turn of five frames in 0.16 s, and has no end of its own: it
        // stops when the jump's last step removes the coin.
        coin->runAction(eng::RepeatForever::create(
            eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, 0.032f))));
    }
}

void GameSceneClass::showLife_old() {
    const eng::Size window = windowSize();
    for (int i = 0; i < 3; ++i) {
        if (eng::Node* heart = getChildByTag(kLifeTag + i)) {
            heart->setVisible(true);
            // The wait equals the length of slideIn below, 0.3 s of movement and four blinks of
            // 0.15 s, so the hearts fade in just as the score comes to rest.
            heart->runAction(eng::Sequence::create({eng::DelayTime::create(0.9f), eng::FadeTo::create(0.15f, 255)}));
        }
    }
    // Moves a node to its place with a slight overshoot and blinks it twice. Stopping all actions
    // also ends a running pulse or fade, and the last step is a fade in, so the node is left
    // visible.
    auto slideIn = [](eng::Node* n, const eng::Vec2& to) {
        n->stopAllActions();
        n->setOpacity(255);
        n->runAction(eng::Sequence::create(
            {eng::EaseBackOut::create(eng::MoveTo::create(0.3f, to)), eng::FadeOut::create(0.15f),
             eng::FadeIn::create(0.15f), eng::FadeOut::create(0.15f), eng::FadeIn::create(0.15f)}));
    };
    if (scoreLabel_ != nullptr) slideIn(scoreLabel_, scorePlace(window));
    eng::Node* backdrop = getChildByName("scoredLable_bg");
    // Built on the first call only, at the right edge of the window, from where it slides in.
    // Later calls move the same node from wherever it stands.
    if (backdrop == nullptr) {
        backdrop = tuk_CreateSprite_fuc("sorvak/bg/score_di.png");
        backdrop->setPosition(eng::Vec2(window.width, window.height * 0.925f - 125.0f));
        addChild(backdrop, 29, std::string("scoredLable_bg"));
    }
    slideIn(backdrop, eng::Vec2(window.width * 0.5f, window.height * 0.925f - 125.0f));
}

// Swaps the progress display for the best score in half a second; the score and the hearts stay.
// The stars that flew in are sprites of their own lying on the marks, so they have to be faded as
// well.
void GameSceneClass::showBestScore_fuc() {
    if (bestScoreLabel_ != nullptr) bestScoreLabel_->runAction(eng::FadeTo::create(0.5f, 255));
    fadeTree(progressBar_, 0, 0.5f);
    fadeTree(getChildByName("topSp"), 0, 0.5f);
    for (int i = 1; i <= 3; ++i) {
        fadeTree(getChildByName("mStar" + std::to_string(i)), 0, 0.5f);
        fadeTree(getChildByName("newStar" + std::to_string(i)), 0, 0.5f);
    }
}

void GameSceneClass::hideUiFuc() {
    // The flag lets only the first call start the fades, and setProgressOpacity reads it to keep
    // the glow dark afterwards.
    if (uiHidden_) return;
    uiHidden_ = true;
    for (int i = 0; i < 3; ++i) fadeTree(getChildByTag(kLifeTag + i), 0, 0.15f);
    for (int i = 1; i <= 3; ++i) {
        fadeTree(getChildByName("mStar" + std::to_string(i)), 0, 0.15f);
        fadeTree(getChildByName("newStar" + std::to_string(i)), 0, 0.15f);
    }
    fadeTree(scoreLabel_, 0, 0.15f);
    fadeTree(bestScoreLabel_, 0, 0.15f);
    if (pauseButton_ != nullptr) {
        fadeTree(pauseButton_, 0, 0.15f);
        // Visibility drops at once, so the pause button does not linger through the fade as the
        // rest of the HUD does.
        pauseButton_->setVisible(false);
    }
    fadeTree(progressBar_, 0, 0.15f);
    fadeTree(getChildByName("topSp"), 0, 0.15f);
}

void GameSceneClass::addBgTxAtc(bool /*flag*/) { addFlashing_fuc(); }

// Flashes the bottom of the window for 0.4 s on a hit. One sprite is kept under kHitFlash and
// reused; it is built again only after setTouchPromptImg has removed it, and then takes the
// picture for the background index of that moment.
void GameSceneClass::addFlashing_fuc() {
    const eng::Size window = windowSize();
    auto* flash = dynamic_cast<eng::Sprite*>(getChildByName(kHitFlash));
    if (flash == nullptr) {
        flash = tuk_CreateSprite_fuc(hitFlashPicture(GameDataClass::getInstance()->getGameSceneBgIdx()));
        flash->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
        flash->setPosition(eng::Vec2(window.width * 0.5f, 0.0f));
        const float w = flash->getContentSize().width;
        // The picture is stretched evenly to the window's width and, being anchored at its bottom
        // middle, grows upwards from the lower edge. An empty picture keeps its scale, which
        // avoids a division by zero.
        if (w > 0) flash->setScale(window.width / w);
        addChild(flash, 101, std::string(kHitFlash));
    }
    // A hit during a flash restarts it from dark. The stop must come before the target check
    // below, which decides whether the shared fade is free to be run again.
    flash->stopAllActions();
    flash->setOpacity(0);
    if (flashFade_ != nullptr && flashFade_->getTarget() != nullptr) {
        // Still fading a flash taken off without its actions: that one keeps its own.
        flashFade_->release();
        flashFade_ = nullptr;
    }
    if (flashFade_ == nullptr) {
        flashFade_ = eng::Sequence::create({eng::FadeIn::create(0.1f), eng::FadeOut::create(0.3f)});
        flashFade_->retain();
    }
    flash->runAction(flashFade_);
}

void GameSceneClass::setTouchPromptImg() {
    // The next hit builds the flash again from the new background's picture.
    removeChildByName(kHitFlash);
}

// Three names carry the change: "mLoadingLogo" is the current background, "oldBg" the one fading
// out, and "newBg" the one fading in, which becomes "mLoadingLogo" when its fade ends.
void GameSceneClass::changeNewBg(eng::Ref* /*sender*/) {
    const eng::Size window = windowSize();
    GameDataClass* data = GameDataClass::getInstance();
    if (eng::Node* old = getChildByName("mLoadingLogo")) {
        // Renamed before it is gone, so that a lookup of the current background cannot find the
        // one that is leaving.
        old->setName("oldBg");
        old->stopAllActions();
        old->runAction(eng::Sequence::create({eng::FadeOut::create(0.5f), eng::RemoveSelf::create()}));
    }
    // The index runs from 1 to 4 and starts again: 3 gives 4, and 4 gives 5, which becomes 1. It
    // is stored before the picture below is chosen from it.
    const int index = data->getGameSceneBgIdx() + 1;
    data->setGameSceneBgIdx(index > 4 ? 1 : index);

    eng::Sprite* flash = tuk_CreateSprite_fuc("sorvak/bg/dhtp_pic_2.png");
    flash->setPosition(eng::Vec2(window.width * 0.5f, window.height * 0.3f));
    flash->setScale(0.0f);
    flash->setOpacity(153);
    flash->setBlendFunc(eng::BlendFunc::ADDITIVE);
    addChild(flash, 5);
    // A glow that grows from nothing and thins out over one second, then removes itself. It has no
    // name, so glows of quick changes may overlap.
    flash->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::ScaleTo::create(0.6f, 6.0f), eng::FadeTo::create(0.6f, 76)}),
         eng::Spawn::create({eng::ScaleTo::create(0.4f, 10.0f), eng::FadeTo::create(0.4f, 0)}),
         eng::RemoveSelf::create()}));

    // On a second change within the half second, the background still fading in is dropped
    // together with its callback, so two pictures never claim the current name.
    removeChildByName("newBg");
    eng::Sprite* bg = tuk_CreateSprite_fuc("sorvak/bg/bj_" + std::to_string(data->getGameSceneBgIdx()) + ".jpg");
    tuk_CoverCanvas_fuc(bg, window);
    bg->setOpacity(0);
    // It starts one level below the current background at -3 and is uncovered as that one fades;
    // the callback lifts it to -3, which leaves -4 free for the next change.
    addChild(bg, -4, std::string("newBg"));
    bg->runAction(eng::Sequence::create({eng::FadeIn::create(0.5f), eng::CallFuncN::create([this](eng::Node* n) {
                                             n->setName("mLoadingLogo");
                                             reorderChild(n, -3);
                                             setTouchPromptImg();
                                         })}));
}

// Sends one to three meteors across the sky and then schedules itself again in 3 to 6 s, so one
// call keeps them coming for as long as the scene's scheduler runs it.
void GameSceneClass::addLx_fuc(float /*dt*/) {
    const eng::Size window = windowSize();
    eng::Random& random = eng::Random::shared();
    const int count = random.intIn(1, 3);
    for (int i = 0; i < count; ++i) {
        static const std::string kMeteor = "sorvak/bg/lx.png";
        eng::Sprite* meteor = tuk_CreateSprite_fuc(kMeteor);
        // They start at the right edge, somewhere in the top quarter of the window: for a height
        // of 1280, between 960 and 1280.
        meteor->setPosition(eng::Vec2(
            window.width, window.height * 0.75f + static_cast<float>(random.intIn(0, static_cast<int>(window.height * 0.25f)))));
        meteor->setOpacity(0);
        addChild(meteor, -2);
        const float fly = random.realIn(1.0f, 2.0f);
        // Each waits up to a second of its own, unseen at opacity 0, so a group does not start
        // together. The path goes as far down as it goes left, a slope of 45 degrees, and a meteor
        // is fully faded when it is removed.
        meteor->runAction(eng::Sequence::create(
            {eng::DelayTime::create(random.realIn(0.0f, 1.0f)), eng::CallFuncN::create([](eng::Node* n) {
                 n->setOpacity(255);
             }),
             eng::Spawn::create({eng::MoveBy::create(fly, eng::Vec2(-window.width, -window.width)),
                                 eng::FadeOut::create(fly)}),
             eng::RemoveSelf::create()}));
    }
    scheduleOnce([this](float dt) { addLx_fuc(dt); }, static_cast<float>(random.intIn(3, 6)), "addLx_fuc");
}

void GameSceneClass::addWujinModelTitle(eng::Ref* /*sender*/) {
    if (GameDataClass::getInstance()->getIsFirstGame_fuc()) return;
    const eng::Size window = windowSize();
    eng::Scale9Sprite* strip = eng::Scale9Sprite::create("mask9.png", eng::Rect(2, 2, 2, 2));
    strip->setContentSize(eng::Size(window.width, 99.0f));
    strip->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    strip->setPosition(eng::Vec2(window.width * 0.5f, window.height - 400.0f));
    strip->setOpacity(0);
    addChild(strip, 99, std::string("endlessBanner"));
    // It comes in and goes: it lies across the tiles' way down, which endless play has already
    // filled again, so it does not stay to blink there.
    strip->runAction(eng::Sequence::create({eng::DelayTime::create(1.5f), eng::FadeTo::create(0.5f, 80),
                                            eng::FadeTo::create(0.5f, 0), eng::RemoveSelf::create()}));
    // Three copies of the text, 3 to the left, in place and 3 to the right, make a coloured
    // fringe. The loop index is also the z order, so the right-hand copy lies on top.
    const float dx[] = {-3.0f, 0.0f, 3.0f};
    const eng::Color3B colours[] = {{255, 3, 95}, {255, 255, 255}, {0, 202, 255}};
    for (int i = 0; i < 3; ++i) {
        auto* label = MultiLangLabelTTF::create("Endless_prompt", 58.0f, colours[i]);
        label->setPosition(eng::Vec2(perVec_fuc(0.5f, 0.5f, strip)) + eng::Vec2(dx[i], 0.0f));
        label->setOpacity(0);
        label->setScale(5.0f);
        // As children of the strip the labels need no removal of their own: they go when the strip
        // removes itself.
        strip->addChild(label, i);
        // Timed to the strip: 1.5 s of waiting, 0.5 s to shrink from five times the size, then 0.5
        // s to fade, ending at 2.5 s with it. Changing one sequence means changing the other.
        label->runAction(eng::Sequence::create(
            {eng::DelayTime::create(1.5f),
             eng::Spawn::create({eng::EaseBackOut::create(eng::ScaleTo::create(0.5f, 1.0f)), eng::FadeIn::create(0.1f)}),
             eng::FadeOut::create(0.5f)}));
    }
}

// Each miss gets its own sprite, which rises 50 while it appears, holds for 0.2 s, rises another
// 50 while it fades and is removed after 0.6 s. Misses in quick succession therefore overlap.
void GameSceneClass::addMissAtcFuc(eng::Ref* /*sender*/) {
    const eng::Size window = windowSize();
    eng::Sprite* miss = tuk_CreateSprite_fuc(kMissMark);
    miss->setPosition(eng::Vec2(window.width * 0.5f, window.height * 0.3f + 200.0f));
    miss->setOpacity(0);
    addChild(miss, 99, std::string("miss"));
    miss->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::FadeIn::create(0.2f), eng::MoveBy::create(0.3f, eng::Vec2(0.0f, 50.0f))}),
         eng::DelayTime::create(0.2f),
         eng::Spawn::create({eng::FadeOut::create(0.1f), eng::MoveBy::create(0.1f, eng::Vec2(0.0f, 50.0f))}),
         eng::RemoveSelf::create()}));
}

void GameSceneClass::updateBackBtnIdel(eng::Ref* flag) {
    if (pauseButton_ == nullptr) return;
    // The cast gives null both for a null flag and for an object that is not a Bool, and either of
    // them shows the button; only a Bool holding false hides it.
    const auto* boxed = dynamic_cast<eng::Bool*>(flag);
    // Ends an earlier fade, so that a show right after a hide is not pulled back towards 0.
    pauseButton_->stopAllActions();
    if (boxed == nullptr || boxed->getValue()) {
        pauseButton_->setVisible(true);
        pauseButton_->runAction(eng::FadeTo::create(0.15f, 255));
    } else {
        pauseButton_->runAction(eng::FadeTo::create(0.15f, 0));
        // Takes effect in the same call and does not wait for the fade; the branch above makes the
        // button visible again before it fades up.
        pauseButton_->setVisible(false);
    }
}
