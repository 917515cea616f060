// Board frame update: scrolling, hits, misses, lives, start/stop and the revive.
#include <algorithm>
#include <cmath>

#include "core/Actions.h"
#include "core/Bool.h"
#include "core/Director.h"
#include "core/Integer.h"
#include "gameplay/BlockNodeClass.h"
#include "gameplay/BlockRowClass.h"
#include "gameplay/BlocksLayerClass.h"
#include "gameplay/BoardSceneDelegate.h"
#include "kit/tukUIKit.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/FirebaseAnalyticsService.h"
#include "render/ParticleSystemQuad.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"
#include "services/AudioEngine.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

namespace {
// Below this the board and the music agree (float sums of frame times part by far less).
constexpr double kClockDeadBand = 0.0005;
// From here on the board jumps to the music instead of easing towards it.
constexpr double kClockSnap = 0.05;
// Share of the error taken back per frame, and the most the pace may change by (of dt).
constexpr double kClockGain = 0.25;
constexpr double kClockMaxPaceChange = 0.25;
// Names used on misses, kept so that a miss builds no text.
const std::string kInvincibleTimer = "upInvincibleMode_fuc";
const std::string kFailSound = "sorvak/mp3/fail.mp3";
}  // namespace

// The scheduled frame: the music, not the frame time, says how far the song has gone.
void BlocksLayerClass::update(float dt) { updateOne_fuc(followMusicClock(dt)); }

float BlocksLayerClass::followMusicClock(float dt) {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    if (!(dt > 0) || !audio->isBackgroundMusicPlaying()) {
        return dt;
    }
    const double music = audio->getMusicPosition();
    const double next = static_cast<double>(playTime_) + dt;
    const double error = music - next;
    double target = next;
    if (resyncClock_ || std::fabs(error) > kClockSnap) {
        // The first frame after a start or resume began at the touch, not at the last frame;
        // a large error (a stall, a seek elsewhere) is not worth easing out.
        target = music;
    } else if (std::fabs(error) > kClockDeadBand) {
        const double limit = kClockMaxPaceChange * dt;
        target += std::clamp(error * kClockGain, -limit, limit);
    }
    resyncClock_ = false;
    return static_cast<float>(target - static_cast<double>(playTime_));
}

// The frame update is the node's per-frame update: the scheduler runs updates before timers, so
// a timer that seeks the music within a frame sees the play time of that frame.
void BlocksLayerClass::startUpdate() { scheduleUpdate(); }

void BlocksLayerClass::stopUpdate() { unscheduleUpdate(); }

bool BlocksLayerClass::startGame_fuc(float /*dt*/) {
    if (isStarted_) {
        return false;
    }
    GameDataClass* data = GameDataClass::getInstance();
    if (data->getFirstGameFirbase()) {
        track_firebase_event("First_Game");
    }
    SongManagerClass* songs = SongManagerClass::getInstance();
    if (startPending_) {
        startPending_ = false;
        rewardHoldsUpdate_ = false;
        songReady_ = true;
        if (gameStartCb_) {
            Callback cb = std::move(gameStartCb_);
            gameStartCb_ = nullptr;
            cb(this);
        }
        if (crosshair_ != nullptr) {
            crosshair_->stopAllActions();
        }
        if (scene_ != nullptr) {
            scene_->updateGuideIdel(true);
        }
        showSong_fuc();
    } else if (rewardHoldsUpdate_) {
        // Stopped during the end-of-song reward: the reward goes on with its own timers and the
        // music it fades; the rows stay where they are until the reward lets play go on.
        songs->resumeMusicBg_fuc();
    } else {
        songs->setBackgroundMusicVolume_fuc(1.0f);
        songs->resumeMusicBg_fuc();
        // The music goes back to where the tiles are. (A fixed shortening factor here would put
        // the music behind the tiles by 0.16 % of the play time, a frame every ten seconds.)
        songs->setCurrentTime_fuc(playTime_);
    }
    isStarted_ = true;
    isPaused_ = false;
    resyncClock_ = true;
    if (!rewardHoldsUpdate_) {
        updateOne_fuc(0);
        startUpdate();
    }
    if (m1Cb_) {
        m1Cb_(eng::Bool::create(false));
    }
    return true;
}

void BlocksLayerClass::showSong_fuc() {
    scrolled_ = 0;
    playTime_ = 0;
    resyncClock_ = true;
    SongManagerClass* songs = SongManagerClass::getInstance();
    const int id = songs->getCurSongID_fuc();
    songs->playMusicBg_fuc(songs->songMusicPath_fuc(id), false);
    songs->setBackgroundMusicVolume_fuc(1.0f);
    // Re-align once the track has really started (the first mixer chunk may lag the call).
    scheduleOnce([this](float) { SongManagerClass::getInstance()->setCurrentTime_fuc(playTime_); }, 0.1f,
                 "showSongSeek");
}

void BlocksLayerClass::stopGame_fuc(eng::Ref* /*sender*/) {
    if (startPending_) {
        return;
    }
    SongManagerClass::getInstance()->pauseMusicBg_fuc();
    stopUpdate();
    isStarted_ = false;
}

void BlocksLayerClass::updateOne_fuc(float dt) {
    if (isGameOver_) {
        return;
    }
    const float v = GameDataClass::getInstance()->getBlockMoveSpeed();
    const float step = dt * v;
    scrolled_ += step;
    playTime_ += dt;
    if (!goldItems_.empty()) {
        upGBlocks_fuc(step);
    }
    if (!lifeItems_.empty()) {
        upLBlocks_fuc(step);
    }

    bool removed = false;
    const float halfUnit = unitHeight_ / 2;
    for (size_t i = rows_.size(); i-- > 0;) {
        if (i >= rows_.size()) {
            continue;
        }
        BlockRowClass* row = rows_[i];
        const float m = row->getBlocksFromMultiple();
        const float y = row->getPositionY();
        const float ny = m == 1.0f ? y - step : y - m * step;
        BlockNodeClass* tile = row->firstTile();

        // The crosshair reacts once per row, and again for each piece of a long column.
        if (std::fabs(ny - line_) <= 20.0f && !row->getIsAnimation()) {
            row->setIsAnimation(true);
            aimAtAnimation_fuc(false);
            if (tile != nullptr && tile->getNormalTileNum() >= 2 && v > 0) {
                for (int k = 1; k < tile->getNormalTileNum(); ++k) {
                    if (eng::Node* piece = tile->getChildByTag(BlockNodeClass::kHeadTag + k)) {
                        const float delay =
                            (100.0f / v / tile->getBlocksFromMultiple()) * static_cast<float>(k);
                        piece->runAction(eng::Sequence::create(
                            {eng::DelayTime::create(delay),
                             eng::CallFunc::create([this] { aimAtAnimation_fuc(false); })}));
                    }
                }
            }
        }

        if (row->getBlockType() == BLOCK_TYPE_NORMAL && !row->getIsPlayed() && ny < line_ - halfUnit) {
            if (!celebration_) {
                if (!onInvincibleMode_fuc()) {
                    invulnerable_ = true;
                    scheduleOnce([this](float t) { upInvincibleMode_fuc(t); }, 1.0f, kInvincibleTimer);
                    lives_ -= 1;
                }
                if (scene_ != nullptr) {
                    scene_->deleteGameLife(lives_);
                }
                if (addMissCb_) {
                    addMissCb_(this);
                }
            }
            if (lives_ >= 1) {
                writeOffTile(row, tile);
            } else if (lives_ == 0 && !isGameOver_) {
                // Only the miss that took the last life loses the run: a further miss in the
                // same frame (free, as within the second after a miss) neither blinks its row
                // nor plays the fail sound again.
                row->runAction(eng::Blink::create(1.0f, 4));
                if (!isPass_) {
                    SongManagerClass::getInstance()->playEffect_fuc(kFailSound, false);
                }
                isGameOver_ = true;
                row->setPositionY(ny);
            }
            showMissMarks();
            continue;
        }

        if (ny <= -(row->getContentSize().height * std::max(m, 1.0f))) {
            // A long tile's score waits for its column to run through (115 points a piece),
            // which can outlast the row's way off the board; the shot still counts.
            if (tile != nullptr) {
                tile->completeShot_fuc();
            }
            removeRowAt(i);
            removed = true;
            continue;
        }
        row->setPositionY(ny);

        if (!row->getIsPlayed() && crosshair_ != nullptr && std::fabs(ny - line_) <= halfUnit &&
            tile != nullptr && !tile->getIsPlayed()) {
            eng::Node* head = tile->getChildByTag(BlockNodeClass::kHeadTag);
            if (head != nullptr && isCollsion_fuc(head, crosshair_, 0, 0)) {
                row->showTouchBegin_fuc(tile, true);
                row->showTouchCancelled_fuc(tile);
                showTileEffect(tile);
                if (tile->getTilesCount() <= 1.0f) {
                    removeRowAt(i);
                    removed = true;
                    runAction(eng::Sequence::create({eng::DelayTime::create(0.1f),
                                                     eng::CallFunc::create([this] { updateShake_fuc(); })}));
                } else if (v > 0) {
                    const float mm = tile->getBlocksFromMultiple();
                    const float u = 115.0f / v / mm;
                    for (int k = 0; k < tile->getNormalTileNum(); ++k) {
                        if (eng::Node* piece = tile->getChildByTag(BlockNodeClass::kHeadTag + k)) {
                            piece->runAction(eng::Sequence::create(
                                {eng::DelayTime::create(u * static_cast<float>(k)), eng::FadeOut::create(0),
                                 eng::DelayTime::create(0.1f / mm),
                                 eng::CallFunc::create([this] { updateShake_fuc(); })}));
                        }
                    }
                }
            }
        }
    }

    buildHeight_ -= step;
    if ((removed || mode_ == EGAME_MODE_SONG_DONE) && !celebration_) {
        addBlock_fuc();
    }

    if (isGameOver_) {
        stopGame_fuc(nullptr);
        scheduleOnce([this](float t) { onGameOver_fuc(t); }, 1.0f, "onGameOver_fuc");
        return;
    }
    if (!firstGame_) {
        if (rows_.size() == 1 && stars_ == 2) {
            completeSongSteps();
        }
        if (rows_.empty() && !celebration_) {
            stopUpdate();
            setGameMode_fuc(EGAME_MODE_SONG_DONE);
        }
    } else if (stars_ == 2 && (curPlayedBlockCount_ >= songTiles_ || rows_.empty())) {
        completeSongSteps();
        setGameMode_fuc(EGAME_MODE_SONG_DONE);
        stopUpdate();
    }
}

void BlocksLayerClass::completeSongSteps() {
    stars_ = 3;
    if (scene_ != nullptr) {
        scene_->addStartx_fuc(3);
    }
    curPlayedBlockCount_ = std::max(curPlayedBlockCount_, songTiles_);
    if (scene_ != nullptr) {
        scene_->setScoredProgressBarRercentage(100);
    }
}

void BlocksLayerClass::writeOffTile(BlockRowClass* row, BlockNodeClass* tile) {
    if (tile == nullptr) {
        return;
    }
    tile->setVisible(false);
    if (!tile->getIsPlayed()) {
        row->showTouchBegin_fuc(tile, false);
        row->showTouchCancelled_fuc(tile);
        showTileEffect(tile);
    }
}

void BlocksLayerClass::showTileEffect(BlockNodeClass* tile) {
    addBlockTx_fuc(tile->getParticleStr_fuc(), tile->getParticlePngStr_fuc(), tile->getPos(), tile->getSc(),
                   tile->getTilesCount());
}

void BlocksLayerClass::showMissMarks() {
    const eng::Size window = boardSize();
    const eng::Vec2 centre(window.width / 2, window.height / 2);
    eng::Sprite* shard = tuk_CreateSprite_fuc("bg/posui.png");
    if (crosshair_ != nullptr && crosshairNode_ != nullptr) {
        shard->setPosition(
            convertToNodeSpace(crosshair_->convertToWorldSpace(crosshairNode_->getPosition())));
    } else {
        shard->setPosition(centre);
    }
    addChild(shard, -1);
    shard->runAction(eng::Sequence::create({eng::FadeOut::create(0.6f), eng::RemoveSelf::create()}));

    eng::Sprite* blood = tuk_CreateSprite_fuc("bg/xue.png");
    blood->setPosition(centre);
    const eng::Size size = blood->getContentSize();
    if (size.width > 0 && size.height > 0) {
        blood->setScaleX(window.width / size.width);
        blood->setScaleY(window.height / size.height);
    }
    blood->setOpacity(0);
    addChild(blood, 101, std::string(kMissFlash));
    blood->runAction(eng::Sequence::create(
        {eng::FadeIn::create(0.1f), eng::FadeOut::create(0.3f), eng::RemoveSelf::create()}));
}

void BlocksLayerClass::addBlockTx_fuc(const std::string& plist, const std::string& picture,
                                      const eng::Vec2& position, float scale, float tilesCount) {
    if (plist.empty() || picture.empty() || tilesCount == 0 || (position.x == 0 && position.y == 0)) {
        return;
    }
    // Both are read once and kept: a hit must not wait on the file system.
    const eng::ParticleSystem::Definition* definition = eng::ParticleSystemQuad::definitionFromFile(plist);
    eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(picture);
    if (definition == nullptr || texture == nullptr) {
        return;
    }
    eng::ParticleSystemQuad* effect = eng::ParticleSystemQuad::createWithDefinition(*definition, texture);
    effect->setScale(scale);
    effect->setPosition(position);
    if (tilesCount > 1) {
        effect->setName("p2");
    }
    effect->setAutoRemoveOnFinish(true);
    addChild(effect);
}

void BlocksLayerClass::updateShake_fuc() {
    CPlatformDelegateClass::getInstance()->doShake(GameDataClass::getInstance()->getGunShake());
}

void BlocksLayerClass::onGameOver_fuc(float /*dt*/) {
    runEnded_ = true;
    rewardHoldsUpdate_ = false;
    rewardPending_ = true;
    isGameOver_ = true;
    isStarted_ = false;
    removeChildNamed("p2");
    if (gameOverCb_) {
        gameOverCb_(eng::Integer::create(stars_));
    }
}

void BlocksLayerClass::overHide(bool animated) {
    if (scene_ != nullptr) {
        scene_->updateGuideIdel(true);
        scene_->hideUiFuc();
    }
    // The end of the run: nothing of the song's completion stays over what follows (the
    // settlement's texts).
    fadeOutSongComplete_fuc(0.0f, 0.0f);
    if (auto* stars = dynamic_cast<eng::ParticleSystem*>(getChildByName("p3"))) {
        stars->stopSystem();
        stars->setAutoRemoveOnFinish(true);
    }
    if (crosshair_ != nullptr) {
        if (!animated) {
            crosshair_->setVisible(false);
        } else {
            const float h = boardSize().height;
            crosshair_->runAction(
                eng::Sequence::create({eng::MoveBy::create(0.1f, eng::Vec2(0, h / 4)),
                                       eng::MoveBy::create(0.2f, eng::Vec2(0, -0.65f * h)),
                                       eng::Hide::create(), eng::MoveBy::create(0, eng::Vec2(0, 0.4f * h))}));
        }
    }
    removeAllRows();
}

void BlocksLayerClass::rectifyBlocks_fuc() {
    const int level = curPlayTimes_;
    int a = 0;
    if (level <= 6) {
        a = 0;
    } else if (level <= 17) {
        a = 5;
    } else if (level <= 23) {
        a = 13;
    } else {
        a = level - 10;
    }
    curPlayTimes_ = std::max(a, curScore_ / 100);
    setDifficultyModel_fuc(curPlayTimes_);
    if (BlockRowClass* next = getNextBlockForPlay_fuc(false)) {
        if (next->getPositionY() < 0) {
            next->setIsPlayed(true);
        }
    }
}

void BlocksLayerClass::updateLowerBpmNew() {
    SongModel* song = SongManagerClass::getInstance()->getSong();
    if (stars_ < 3 || song == nullptr) {
        return;
    }
    bpm_ = song->getBPM();
    if (bpm_ > 0) {
        speedRatio_ = (song->getNewBpm() - 10.0f) / bpm_;
    }
}

void BlocksLayerClass::reliveGame_fuc(bool flag) {
    removeChildNamed("p2");
    if (isGameOver_) {
        lives_ = 3;
        if (scene_ != nullptr) {
            scene_->reliveGameLife(flag);
        }
        for (size_t i = rows_.size(); i-- > 0;) {
            BlockRowClass* row = rows_[i];
            BlockNodeClass* tile = row->firstTile();
            if (tile == nullptr) {
                continue;
            }
            const float y = row->getPositionY();
            if (y < line_ && tile->isVisible()) {
                tile->setVisible(false);
                row->setIsAnimation(true);
                row->showTouchBegin_fuc(tile, false);
                row->showTouchCancelled_fuc(tile);
                showTileEffect(tile);
            } else if (y >= line_ && y < height_ + unitHeight_) {
                const float x = crosshair_ != nullptr ? crosshair_->getPositionX() : width_ / 2;
                tile->setPositionX(x - tile->getContentSize().width / 2);
                tile->stopAllActions();
            }
        }
    }
    isPaused_ = false;
    isGameOver_ = false;
    runEnded_ = false;
}

bool BlocksLayerClass::onInvincibleMode_fuc() const { return firstGame_ || invulnerable_; }

void BlocksLayerClass::upInvincibleMode_fuc(float /*dt*/) { invulnerable_ = false; }
