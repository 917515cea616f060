// Song completion, the end-of-song reward with its coin shower, endless laps and bonus items.
#include <algorithm>
#include <cmath>

#include "core/Actions.h"
#include "core/Bool.h"
#include "core/Director.h"
#include "core/Random.h"
#include "gameplay/BlockNodeClass.h"
#include "gameplay/BlockRowClass.h"
#include "gameplay/BlocksLayerClass.h"
#include "gameplay/BoardSceneDelegate.h"
#include "kit/tukUIKit.h"
#include "platform/CPlatformDelegateClass.h"
#include "render/Armature.h"
#include "render/ArmatureAnimation.h"
#include "render/ArmatureDataManager.h"
#include "render/ParticleSystemQuad.h"
#include "render/Sprite.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

namespace {

// A falling item's node name doubles as its state. kLive marks an item that can still be hit, and
// collectItem renames it to kCollected, so the tests against kLive no longer match it.
const char* const kLive = "Animation";
const char* const kCollected = "isAnimation";
// Pictures made while items fall and the coin shower runs, kept so that no frame builds them.
const std::string kCoinTrailPicture = "zhUi/jl_jinbi2.png";
const std::string kStreakPicture = "zhUi/jl_tiao.png";
const std::string kLifeItemPicture = "gameSc/bLife.png";
// The reward's files and timers: its first frames make enough without building these texts.
const std::string kRewardStars = "zhUi/jl_xx_texture.plist";
const std::string kPassArmatureFile = "animation/perfect.ExportJson";
const std::string kSightArmatureFile = "zhUi/mzq_jl.ExportJson";
const std::string kShowerStartTimer = "delayTimeGoldNew_fuc";
// The song-complete animation: "CLEAR!" from the start of the reward, "PERFECT" from its end.
const std::string kClearArmature = "fa_gameover";
const std::string kPassArmature = "perfect";
// schedule and unschedule find each other by this text, so both calls have to use the same
// constant.
const std::string kStreakTimer = "updateTiaoNew_fuc";
const std::string kShowerTimer = "updateGoldNew_fuc";

// Plays a looping movement, or removes the armature when it does not have it.
void loopOrRemove(eng::Armature* armature, const std::string& movement) {
    if (armature->getAnimation()->hasMovement(movement)) {
        armature->getAnimation()->play(movement, 1);
    } else {
        armature->removeFromParent();
    }
}

// Drawn height, with the item's own vertical scale applied. The hit tests and the streaks' end
// point depend on it because both kinds of sprite are scaled.
float itemHeight(const eng::Node* item) { return item->getContentSize().height * item->getScaleY(); }

}  // namespace

// EGAME_MODE_SONG_DONE acts as an event rather than a lasting mode; other values are just stored.
// Three outcomes follow: a run already in celebration_ is closed, a first game gets its reward and
// no endless play, and any other run goes on to an endless lap. celebration_ is tested first
// because the first-game branch sets it, so a later call closes the run instead of starting the
// reward again.
void BlocksLayerClass::setGameMode_fuc(EGAME_MODE_E mode) {
    mode_ = mode;
    if (mode != EGAME_MODE_SONG_DONE) {
        return;
    }
    buildHeight_ = line_;
    // Back to play at once: while mode_ is EGAME_MODE_SONG_DONE, updateOne_fuc calls addBlock_fuc
    // on each frame outside a celebration, not only after a row was removed.
    mode_ = EGAME_MODE_PLAY;
    gapLength_ = 0;
    lifeItemGiven_ = false;
    SongManagerClass* songs = SongManagerClass::getInstance();

    if (celebration_) {
        removeAllGoldItems();
        removeAllRows();
        overHide(false);
        scheduleOnce([](float) { SongManagerClass::getInstance()->playEffect_fuc("mp3/qiehuan.mp3", false); },
                     0.2f, "qiehuan");
        GameDataClass* data = GameDataClass::getInstance();
        data->setPassGameNumber(data->getPassGameNumber() + 1);
        data->setIsEndOfNoviceBoot(false);
        songs->pauseMusicBg_fuc();
        return;
    }
    if (firstGame_) {
        removeAllGoldItems();
        removeAllRows();
        if (scene_ != nullptr) {
            scene_->updateGuideIdel(true);
        }
        // From here updateOne_fuc adds no rows and takes no lives for missed tiles.
        celebration_ = true;
        addJiangLi_fuc();
        return;
    }
    endless_ = true;
    removeAllRows();
    songs->reset_fuc();
    // The reward is shown on the first completion only. updateGoldNew_fuc clears the flag when the
    // shower ends, so later laps go straight to the music, and onGameOver_fuc sets it again for
    // the next run.
    if (rewardPending_) {
        if (scene_ != nullptr) {
            scene_->showBestScore_fuc();
            scene_->hideUiFuc();
            scene_->updateGuideIdel(true);
        }
        celebration_ = false;
        addJiangLi_fuc();
    } else {
        showSong_fuc();
        // updateOne_fuc stops the frame update before it reports the end of the song, so a lap
        // without a reward has to start it again here.
        startUpdate();
    }
    if (newBgCb_) {
        newBgCb_(this);
    }
    // Needed on both paths. After a reward has begun, the new rows stand still until
    // updateGoldNew_fuc starts the update again.
    addBlock_fuc();
}

// Starts the reward: it stops the scrolling, puts up the stars, the crosshair effect and the
// song-complete animation, and leaves the coins to a timer one second later. The shower runs on
// its own timers because the frame update is off by then.
void BlocksLayerClass::addJiangLi_fuc() {
    if (m1Cb_) {
        m1Cb_(eng::Bool::create(false));
    }
    for (size_t i = rows_.size(); i-- > 0;) {
        BlockRowClass* row = rows_[i];
        BlockNodeClass* tile = row->firstTile();
        if (tile == nullptr) {
            continue;
        }
        tile->setVisible(false);
        if (!tile->getIsPlayed()) {
            // Marks the row as already reacted to, so that updateOne_fuc does not make the
            // crosshair answer it later.
            row->setIsAnimation(true);
            row->showTouchBegin_fuc(tile, false);
            row->showTouchCancelled_fuc(tile);
        }
    }
    stopUpdate();
    // startGame_fuc reads this flag: a resume during the reward brings back the music but leaves
    // the rows still.
    rewardHoldsUpdate_ = true;
    if (scene_ != nullptr) {
        scene_->distroyGuide();
    }
    const eng::Size window = boardSize();
    eng::ParticleSystemQuad* stars = eng::ParticleSystemQuad::createFromKeptFile(kRewardStars);
    stars->setPosition(window.width / 2, window.height);
    addChild(stars, 1000, std::string("p3"));

    if (crosshair_ != nullptr && crosshairNode_ != nullptr) {
        registerArmatureFile(kSightArmatureFile, "mzq_jl");
        eng::Armature* sight = eng::Armature::create("mzq_jl");
        const eng::Size s = crosshairNode_->getContentSize();
        sight->setPosition(s.width / 2, s.height / 2);
        crosshairNode_->addChild(sight, 100, std::string("mzqArmature"));
        loopOrRemove(sight, "mzq_idle");
    }

    eng::Sprite* bigCoin = tuk_CreateSprite_fuc("bg/jinbi_da.png");
    bigCoin->setPosition(width_ / 2, 1.1f * height_);
    // This sprite stays unseen, with opacity 0 and then Hide. Its sequence serves to run the
    // callback that adds the song-complete animation.
    bigCoin->setOpacity(0);
    addChild(bigCoin, 99, std::string("goldSp"));
    bigCoin->runAction(eng::Sequence::create({eng::Place::create(eng::Vec2(width_ / 2, line_ + 100)),
                                              eng::Hide::create(), eng::CallFunc::create([this] {
                                                  aimAtAnimation_fuc(false);
                                                  const eng::Size w = boardSize();
                                                  eng::Armature* over = eng::Armature::create(kClearArmature);
                                                  over->setPosition(w.width / 2, w.height / 2);
                                                  addChild(over, 0, kClearArmature);
                                                  loopOrRemove(over, "idle");
                                              })}));
    // No coin has dropped yet. Without this reset, an empty rewardCoins_ could pass for a finished
    // shower.
    goldBlocksOver_ = false;
    scheduleOnce([this](float t) { delayTimeGoldNew_fuc(t); }, 1.0f, kShowerStartTimer);
}

// Resets the shower's counters and starts its three timers. The first coin and the first streaks
// come from direct calls, so they do not wait for an interval. With 50 coins, one drops now and 49
// follow at 0.08 s, about 3.9 s in all; the next tick finds none left and cancels the coin and
// streak timers.
void BlocksLayerClass::delayTimeGoldNew_fuc(float /*dt*/) {
    rewardX_ = 0;
    rewardLeft_ = 50;
    rewardDropped_ = 0;
    showerRunning_ = true;
    addGoldNew_fuc(0);
    updateTiaoNew_fuc(0);
    schedule([this](float t) { updateTiaoNew_fuc(t); }, 0.5f, kStreakTimer);
    schedule([this](float t) { addGoldNew_fuc(t); }, 0.08f, "addGoldNew_fuc");
    schedule([this](float t) { updateGoldNew_fuc(t); }, kShowerTimer);
}

void BlocksLayerClass::addGoldNew_fuc(float /*dt*/) {
    if (rewardLeft_ <= 0) {
        unschedule("addGoldNew_fuc");
        unschedule(kStreakTimer);
        return;
    }
    goldBlocksOver_ = true;
    eng::Random& random = eng::Random::shared();
    // The drop point wanders by up to 20 a coin and stays within -180 to 180 of the middle. The
    // direction is random only if both ways fit, otherwise the step turns inwards: from 175 with r
    // = 10, 185 is too far, so it becomes 165; from -175 it becomes -165.
    const int r = random.intIn(0, 20);
    if (rewardX_ + r <= 180 && rewardX_ - r >= -180) {
        rewardX_ += random.intIn(0, 1) == 1 ? r : -r;
    } else if (rewardX_ + r > 180) {
        rewardX_ -= r;
    } else {
        rewardX_ += r;
    }
    const eng::Size window = boardSize();
    eng::Sprite* coin = tuk_CreateSprite_fuc("bg/jinbi_jl.png");
    coin->setPosition(window.width / 2 + static_cast<float>(rewardX_), window.height);
    addChild(coin, 0, std::string(kLive));
    eng::Sprite* trail = tuk_CreateSprite_fuc(kCoinTrailPicture);
    const eng::Size cs = coin->getContentSize();
    trail->setPosition(cs.width * 0.5f, cs.height * 0.66f);
    trail->setAnchorPoint(eng::Vec2(0.5f, 0));
    coin->addChild(trail, -1, std::string("mTuowei"));
    // The list holds its own reference, so the pointer stays valid whatever happens to the node's
    // place in the tree. updateGoldNew_fuc releases it when the coin leaves the list.
    coin->retain();
    rewardCoins_.push_back(coin);
    rewardLeft_ -= 1;
    rewardDropped_ += 1;
    // The music fades with the coins from the sixth on, 0.03 at a time. Starting at 1.0, it takes
    // 34 steps and reaches 0 at coin 39; the max keeps the remaining coins from pushing it below
    // zero.
    if (rewardDropped_ >= 6) {
        SongManagerClass* songs = SongManagerClass::getInstance();
        songs->setBackgroundMusicVolume_fuc(std::max(0.0f, songs->getBackgroundMusicVolume_fuc() - 0.03f));
    }
    if (crosshairNode_ != nullptr) {
        if (eng::Node* sight = crosshairNode_->getChildByName("mzqArmature")) {
            sight->runAction(eng::FadeOut::create(1.0f));
        }
    }
}

void BlocksLayerClass::updateTiaoNew_fuc(float /*dt*/) {
    eng::Random& random = eng::Random::shared();
    const eng::Size window = boardSize();
    const int n = random.intIn(4, 6);
    const float fn = static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        // Each streak gets its own slot of 1/n of the width and lands between 20 and 70 percent of
        // it, so streaks of one batch never share a position. With n = 5 and i = 2, x lies between
        // 0.44 and 0.54 of the width.
        const float r = random.realIn(0.2f / fn, 0.7f / fn);
        const float fy = random.realIn(1.0f, 1.8f);
        eng::Sprite* streak = tuk_CreateSprite_fuc(kStreakPicture);
        streak->setPosition(window.width * (r + static_cast<float>(i) / fn), window.height * fy);
        streak->setScale(random.realIn(0.5f, 1.2f));
        streak->setAnchorPoint(eng::Vec2(0.5f, 0));
        addChild(streak, 99);
        const float duration = random.realIn(1.6f, 1.8f);
        // The anchor is at the streak's bottom edge, so the end point must lie more than one full
        // height below zero for the top to have left the board before removal.
        const float endY = -(itemHeight(streak) * random.realIn(1.2f, 1.5f));
        streak->runAction(
            eng::Sequence::create({eng::MoveTo::create(duration, eng::Vec2(streak->getPositionX(), endY)),
                                   eng::RemoveSelf::create()}));
    }
}

// Moves the coins, collects or drops them, and finishes the reward once the last one is gone. The
// speed is two board heights a second, scaled by dt.
void BlocksLayerClass::updateGoldNew_fuc(float dt) {
    for (size_t i = rewardCoins_.size(); i-- > 0;) {
        eng::Sprite* coin = rewardCoins_[i];
        coin->setPositionY(coin->getPositionY() - 2 * height_ * dt);
        if (eng::Node* trail = coin->getChildByName("mTuowei")) {
            trail->setVisible(false);
        }
        const float y = coin->getPositionY();
        // The cheap distance check comes first, so the collision test runs just for coins within
        // two coin heights of the line.
        if (coin->getName() == kLive && crosshair_ != nullptr &&
            std::fabs(y - line_) <= 2 * itemHeight(coin) && isCollsion_fuc(coin, crosshair_, 0, 0)) {
            // The slot is emptied rather than erased, which keeps the indexes of this loop valid.
            rewardCoins_[i] = nullptr;
            // A collected coin is not taken off its parent here, unlike a missed one, since the
            // scene is handed it for its own animation. The release gives up the list's reference
            // alone.
            collectItem(coin, false, 1.0f);
            coin->release();
            continue;
        }
        if (y < 0) {
            rewardCoins_[i] = nullptr;
            coin->removeFromParent();
            coin->release();
        }
    }
    // One pass takes the gone coins out (not an erase from the middle per coin).
    std::erase(rewardCoins_, nullptr);
    // The shower ends when every coin has been dropped and none is left falling. (Waiting for
    // the last drop matters after a long frame, which could empty the list between drops.)
    if (!rewardCoins_.empty() || !goldBlocksOver_ || rewardLeft_ > 0 || !showerRunning_) {
        return;
    }
    showerRunning_ = false;
    SongManagerClass* songs = SongManagerClass::getInstance();
    songs->setBackgroundMusicVolume_fuc(0);
    songs->stopMusicBg_fuc();
    // Has to come before fadeOutSongComplete_fuc below, which finds the animations by name among
    // the children and would miss one added later.
    addAnimationPass_fuc();
    unschedule(kShowerTimer);
    if (!firstGame_ && rewardPending_) {
        if (scene_ != nullptr) {
            scene_->showBestScore_fuc();
            scene_->showLife_old();
        }
        removeChildNamed("p3");
        // The tiles come back through the middle of the board: "CLEAR!" goes now, "PERFECT"
        // after its one pass.
        fadeOutSongComplete_fuc(0.0f, 1.0f);
        rewardPending_ = false;
        rewardHoldsUpdate_ = false;
        showSong_fuc();
        if (isStarted_) {
            startUpdate();
        } else {
            // The run was stopped during the reward (app in the background): endless play is
            // set up with its music paused, and the next touch resumes it.
            songs->pauseMusicBg_fuc();
        }
    } else {
        // First game, or no reward pending: the run ends here, after 1.3 s in which the closing
        // animation can be seen.
        scheduleOnce([this](float t) { onGameOver_fuc(t); }, 1.3f, "onGameOver_fuc");
    }
}

void BlocksLayerClass::addAnimationPass_fuc() {
    registerArmatureFile(kPassArmatureFile, kPassArmature);
    eng::Armature* perfect = eng::Armature::create(kPassArmature);
    const eng::Size window = boardSize();
    perfect->setPosition(window.width * 0.5f, window.height * 0.72f);
    addChild(perfect, 0, kPassArmature);
    loopOrRemove(perfect, eng::Random::shared().intIn(0, 1) != 0 ? "idle2" : "idle");
    if (!firstGame_ && addWujinCb_) {
        addWujinCb_(this);
    }
}

// Gives each animation its own delay before a 0.3 s fade and removal. The shower's end passes 0
// and 1 second; overHide passes 0 for both.
void BlocksLayerClass::fadeOutSongComplete_fuc(float clearDelay, float passDelay) {
    static const std::string kLeaving = "songCompleteLeaving";
    for (eng::Node* child : getChildren()) {
        const std::string& name = child->getName();
        if (name != kClearArmature && name != kPassArmature) {
            continue;
        }
        // Chosen before the rename, because name is a reference and may change with the child's
        // name.
        const float delay = name == kClearArmature ? clearDelay : passDelay;
        // Renamed, so that a later call does not start its fade again.
        child->setName(kLeaving);
        child->runAction(eng::Sequence::create(
            {eng::DelayTime::create(delay), eng::FadeOut::create(0.3f), eng::RemoveSelf::create()}));
    }
}

void BlocksLayerClass::addGBlocks_fuc(const eng::Vec2& position) {
    eng::Sprite* item = tuk_CreateSprite_fuc("bg/jinbi_jl.png");
    item->setPosition(position);
    addChild(item, 0, std::string(kLive));
    item->retain();
    goldItems_.push_back(item);
}

// Like addGBlocks_fuc, this retains the item for its list. It does not touch lifeItemsPlaced_,
// which goes down by one when the item is collected or falls off the board.
void BlocksLayerClass::addLBlocks_fuc(const eng::Vec2& position) {
    eng::Sprite* item = tuk_CreateSprite_fuc(kLifeItemPicture);
    item->setPosition(position);
    addChild(item, 0, std::string(kLive));
    item->retain();
    lifeItems_.push_back(item);
}

// Shared by shower coins, bonus coins and life items. The caller takes the item out of its list
// and releases it; this method renames it, applies the effects and passes it to the scene.
void BlocksLayerClass::collectItem(eng::Sprite* item, bool life, float startScale) {
    item->setName(kCollected);
    item->setScale(startScale);
    if (!life) {
        item->runAction(eng::ScaleTo::create(0.5f, 0.45f));
        aimAtAnimation_fuc(true);
        if (scene_ != nullptr) {
            scene_->mGoldShowAc_fuc(item, true);
        }
        return;
    }
    lives_ += 1;
    lifeItemsPlaced_ -= 1;
    aimAtAnimation_fuc(true);
    CPlatformDelegateClass::getInstance()->doShake(GameDataClass::getInstance()->getGunShake());
    if (scene_ != nullptr) {
        scene_->mLifeShowAc_fuc(item, lives_);
    }
    SongManagerClass::getInstance()->playBtn_Music();
}

// Takes the same step as the rows in updateOne_fuc, so coins keep pace with rows whose multiple is
// 1. Items leave the list when hit or below zero, and the list's reference goes with them.
void BlocksLayerClass::upGBlocks_fuc(float step) {
    for (size_t i = goldItems_.size(); i-- > 0;) {
        eng::Sprite* item = goldItems_[i];
        item->setPositionY(item->getPositionY() - step);
        const float y = item->getPositionY();
        if (item->getName() == kLive && crosshair_ != nullptr &&
            std::fabs(y - line_) <= 2 * itemHeight(item) && isCollsion_fuc(item, crosshair_, 0, 0)) {
            goldItems_[i] = nullptr;
            collectItem(item, false, 0.6f);
            item->release();
            continue;
        }
        if (y < 0) {
            goldItems_[i] = nullptr;
            item->removeFromParent();
            item->release();
        }
    }
    std::erase(goldItems_, nullptr);
}

void BlocksLayerClass::upLBlocks_fuc(float step) {
    for (size_t i = lifeItems_.size(); i-- > 0;) {
        eng::Sprite* item = lifeItems_[i];
        item->setPositionY(item->getPositionY() - step);
        const float y = item->getPositionY();
        if (item->getName() == kLive && crosshair_ != nullptr &&
            std::fabs(y - line_) <= 2 * itemHeight(item) && isCollsion_fuc(item, crosshair_, 0, 0)) {
            lifeItems_[i] = nullptr;
            collectItem(item, true, 0.6f);
            item->release();
            continue;
        }
        if (y < 0) {
            lifeItems_[i] = nullptr;
            item->removeFromParent();
            item->release();
            // A missed item never reaches collectItem, which lowers the count for collected ones,
            // so it is lowered here instead.
            lifeItemsPlaced_ -= 1;
        }
    }
    std::erase(lifeItems_, nullptr);
}

// Clears the bonus coins of normal play only; lifeItems_ and rewardCoins_ are left alone. The
// list's reference keeps each item valid through removeFromParent, so the release comes second.
void BlocksLayerClass::removeAllGoldItems() {
    for (eng::Sprite* item : goldItems_) {
        item->removeFromParent();
        item->release();
    }
    goldItems_.clear();
}
