// Board input: the crosshair, its idle and reaction animations, the hit test and scoring.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Actions.h"
#include "core/Bool.h"
#include "core/Director.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/Touch.h"
#include "gameplay/BlockNodeClass.h"
#include "gameplay/BlocksLayerClass.h"
#include "gameplay/BoardSceneDelegate.h"
#include "render/Sprite.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

namespace {

constexpr int kWanderTag = 7001;
// Bounds the redraw loop. From a start within reach of home at least half the range is accepted,
// so a draw normally succeeds within a few tries.
constexpr int kMaxWanderDraws = 1000;
constexpr float kWanderReach = 20.0f;  // points the sight may wander from its home

// Rejection sampling on one axis: redraws until the end point lies within reach of home. With home
// 0 and position 12, a draw of 10 would end at 22 and is rejected, while -9 ends at 3 and is
// returned.
float drawWander(float position, float home) {
    eng::Random& random = eng::Random::shared();
    for (int i = 0; i < kMaxWanderDraws; ++i) {
        const float d = random.realIn(-15.0f, 15.0f);
        if (std::fabs(position + d - home) <= kWanderReach) {
            return d;
        }
    }
    // Only reachable when something else moved the sight far away: head back home.
    return home - position;
}

std::string songFileName(int id) {
    char name[32];
    std::snprintf(name, sizeof name, "%d.mp3", id);
    return name;
}

}  // namespace

bool BlocksLayerClass::onTouchBegan(eng::Touch* /*touch*/, eng::Event* /*event*/) {
    // Runs before the refusals below, so the callback gets false even for a touch that is then
    // turned away.
    if (firstGame_ && stars_ > 0 && m1Cb_) {
        m1Cb_(eng::Bool::create(false));
    }
    // dragging_ is set by onTouchMoved, not here, so a second finger is refused once the first has
    // moved.
    if (dragging_ || runEnded_ || isHide_ || isGameOver_ || !isVisible()) {
        return false;
    }
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (running != nullptr && running->getChildByName("download") != nullptr) {
        return false;
    }
    if (!songReady_) {
        const int id = SongManagerClass::getInstance()->getCurSongID_fuc();
        if (GameDataClass::getInstance()->IsNeedDownLoad_fuc(id)) {
            eng::Node* screen = nullptr;
            if (downloadFactory_) {
                // The finish callback holds a bare pointer to the board, so the board must still
                // exist when the download completes.
                screen = downloadFactory_(songFileName(id), id, [this] { onSongDownloaded_fuc(); });
            }
            if (screen != nullptr && running != nullptr) {
                screen->setName("download");
                running->addChild(screen, 10000);
            }
            // Refused whether or not a screen could be shown: the run must not start without its
            // audio.
            return false;
        }
    }
    if (scene_ != nullptr) {
        scene_->onGuideShow_fuc(true, celebration_, isGameOver_, runEnded_);
    }
    // startGame_fuc returns false for a run already started, which would refuse the touch and
    // leave the crosshair undraggable in mid-run.
    if (isStarted_) {
        return true;
    }
    return startGame_fuc(0);
}

void BlocksLayerClass::onSongDownloaded_fuc() {
    songReady_ = true;
    if (scene_ != nullptr) {
        scene_->onGuideShow_fuc(false, celebration_, isGameOver_, runEnded_);
    }
    // Start comes first because stopGame_fuc does nothing before the first start. The pair leaves
    // the song set up but paused until the player touches again.
    startGame_fuc(0);
    stopGame_fuc(nullptr);
    if (scene_ != nullptr) {
        scene_->onGuideShow_fuc(false, celebration_, isGameOver_, runEnded_);
    }
}

// Moves the crosshair by the finger's travel times the sensitivity factor, not to the finger's
// position, so it can be steered from anywhere on the board.
void BlocksLayerClass::onTouchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    GameDataClass* data = GameDataClass::getInstance();
    const float k = data->getMovePosSc_fuc(data->getSensitivityNum_fuc());
    dragging_ = true;
    if (crosshair_ != nullptr) {
        crosshair_->setPositionX(clampedCrosshairX(crosshair_->getPositionX() + touch->getDelta().x * k));
    }
    // A finger still down after a pause resumes the run with its first movement, without a new
    // touch.
    if (!runEnded_ && !isGameOver_ && !isStarted_) {
        if (scene_ != nullptr) {
            scene_->onGuideShow_fuc(true, celebration_, false, false);
        }
        startGame_fuc(0);
    }
}

float BlocksLayerClass::clampedCrosshairX(float x) const {
    if (crosshair_ == nullptr) {
        return x;
    }
    // The sight the player sees wanders up to kWanderReach around the root's centre: the root
    // stops that much short of each edge, so the sight stays whole on the board.
    float half = crosshair_->getContentSize().width * crosshair_->getScaleX() / 2;
    if (crosshairNode_ != nullptr) half = std::max(half, crosshairNode_->getContentSize().width / 2);
    half += kWanderReach;
    // With half at 80 on a 640-point board, x stays within 80 to 560. On a board only 100 wide the
    // upper bound would be 20, so the inner max lifts it to 80: std::clamp needs its low bound no
    // greater than its high one.
    return std::clamp(x, half, std::max(half, width_ - half));
}

void BlocksLayerClass::onTouchEnded(eng::Touch* /*touch*/, eng::Event* /*event*/) {
    // Cleared before the early return, otherwise a finger lifted after the run ended would leave
    // later touches refused following a revive.
    dragging_ = false;
    if (isGameOver_ || runEnded_) {
        return;
    }
    if (scene_ != nullptr) {
        scene_->touchGuide_fuc(false);
    }
    if (firstGame_ && stars_ > 0 && m1Cb_) {
        m1Cb_(eng::Bool::create(true));
    }
}

void BlocksLayerClass::onTouchCancelled(eng::Touch* /*touch*/, eng::Event* /*event*/) {
    dragging_ = false;
    if (!isGameOver_ && !runEnded_ && scene_ != nullptr) {
        scene_->touchGuide_fuc(false);
    }
}

// The steps add up to zero (40, then -80, then 40), so the endless repeat does not drift. One
// cycle takes 1.8 s and swings up to 220 points to either side of the start.
void BlocksLayerClass::addCrosshairAtc(bool start) {
    if (!start || crosshair_ == nullptr) {
        return;
    }
    std::vector<eng::FiniteTimeAction*> sway;
    for (float dx : {40.f, 60.f, 120.f, -120.f, -60.f}) {
        sway.push_back(eng::MoveBy::create(0.15f, eng::Vec2(dx, 0)));
    }
    sway.push_back(eng::MoveBy::create(0.3f, eng::Vec2(-80, 0)));
    for (float dx : {-60.f, -120.f, 120.f, 60.f, 40.f}) {
        sway.push_back(eng::MoveBy::create(0.15f, eng::Vec2(dx, 0)));
    }
    crosshair_->runAction(eng::RepeatForever::create(eng::Sequence::create(sway)));
}

// Each one-second move ends by calling this method again, so the wander continues until the node's
// actions are stopped. Both axes are measured from home_, which keeps successive moves from adding
// up to a drift.
void BlocksLayerClass::setTurn_sum(eng::Node* node) {
    if (node == nullptr) {
        return;
    }
    const float dx = drawWander(node->getPositionX(), home_.x);
    const float dy = drawWander(node->getPositionY(), home_.y);
    eng::Action* wander = eng::Sequence::create({eng::MoveBy::create(1.0f, eng::Vec2(dx, dy)),
                                                 eng::CallFunc::create([this, node] { setTurn_sum(node); })});
    wander->setTag(kWanderTag);
    node->runAction(wander);
}

void BlocksLayerClass::releaseAimPulses() {
    for (AimPulse& a : aimPulses_) {
        if (a.ring == nullptr) continue;
        a.ring->stopAllActions();  // a pulse still running lets go of its ring first
        a.pulse->release();
        a.ring->release();
        // Emptying the slot makes a repeated call skip it instead of releasing twice.
        a = AimPulse{};
    }
}

void BlocksLayerClass::aimAtAnimation_fuc(bool flag) {
    if (crosshair_ != nullptr && crosshairNode_ != nullptr) {
        // Ends the previous wander chain. Without this, every row reaching the line would add
        // another chain moving the same node.
        crosshairNode_->stopAllActions();
        crosshairNode_->setPosition(home_);
        setTurn_sum(crosshairNode_);
        eng::Random& random = eng::Random::shared();
        for (AimPulse& a : aimPulses_) {
            if (a.ring == nullptr || a.ring->getParent() != crosshairNode_) continue;
            a.ring->stopAllActions();  // the pulse too, when it still runs
            // A pulse cut short leaves its ring part-way scaled, so the ring returns to 1 before
            // the next one.
            a.ring->setScale(1);
            const float r = random.realIn(a.peakMin, a.peakMax);
            // The peak is a step inside the retained sequence, so its end scale must be set before
            // the pulse runs. A share of 0.2 gives a peak of 1.2.
            a.peak->setEndScale(1 + r, 1 + r);
            a.ring->runAction(a.pulse);
        }
    }
    if (scene_ != nullptr) {
        scene_->addBgTxAtc(flag);
    }
}

// Centres are taken in world space, but widths and heights use only each node's own scale, not
// that of its parents. Here a shifts the tile's band down and b widens it on both sides.
bool BlocksLayerClass::isCollsion_fuc(eng::Node* tileSprite, eng::Node* crosshair, float a, float b) const {
    if (tileSprite == nullptr || crosshair == nullptr) {
        return false;
    }
    const eng::Size ts = tileSprite->getContentSize();
    const float w = ts.width * tileSprite->getScaleX();
    const float h = ts.height * tileSprite->getScaleY();
    const eng::Vec2 c = tileSprite->convertToWorldSpace(eng::Vec2(ts.width / 2, ts.height / 2));
    const eng::Rect tileBand(c.x - w / 4 - b, c.y - h / 2 - a, w / 2 + 2 * b, h);

    const eng::Size cs = crosshair->getContentSize();
    const float w2 = cs.width * crosshair->getScaleX();
    const float h2 = cs.height * crosshair->getScaleY();
    const eng::Vec2 c2 = crosshair->convertToWorldSpace(eng::Vec2(cs.width / 2, cs.height / 2));
    const float g = static_cast<float>(addGunScope_);
    // For a 100 x 80 crosshair centred at (200, 300) with addGunScope_ 10, the band covers x 165
    // to 235 and y 280 to 300.
    const eng::Rect aimBand(c2.x - w2 / 4 - g, c2.y - h2 / 4, w2 / 2 + 2 * g, h2 / 4);
    return tileBand.intersectsRect(aimBand);
}

void BlocksLayerClass::onBlockTouchEnded_fuc(BlockNodeClass* tile) {
    if (tile == nullptr) {
        return;
    }
    tile->removeChildByName("p2");
    if (eng::Node* head = tile->getChildByTag(BlockNodeClass::kHeadTag)) {
        head->removeChildByName("p2");
    }
    curScore_ += tile->getScore();
    if (scene_ != nullptr) {
        scene_->updateScoreLabelNumber(curScore_);
    }
    curPlayedBlockCount_ += 1;
    stepCounter_ += 1;
    // Every 50th scored tile moves on to the next difficulty row. Past the table's last row the
    // current values stay in force.
    if (stepCounter_ % 50 == 0) {
        curPlayTimes_ += 1;
        setDifficultyModel_fuc(curPlayTimes_);
        stepCounter_ = 0;
    }
    // With three stars the song is complete: score and difficulty keep advancing, but progress
    // stays as it was.
    if (stars_ >= 3) {
        return;
    }
    // In double so that exactly a third of the song's tiles reads as 33.3 and not 33.29999.
    const double percent =
        songTiles_ > 0 ? static_cast<double>(curPlayedBlockCount_) / songTiles_ * 100.0 : 0.0;
    curPercent_ = static_cast<float>(percent);
    if (scene_ != nullptr) {
        scene_->setProgressOpacity(curPercent_);
        scene_->setScoredProgressBarRercentage(std::min(curPercent_, 100.0f));
    }
    // At most one star per tile, and the third is not given here. In a 90-tile song, tile 30
    // (33.33) earns the first and tile 60 (66.67) the second.
    if (percent >= 33.3 && stars_ == 0) {
        stars_ = 1;
        if (scene_ != nullptr) {
            scene_->addStartx_fuc(1);
        }
    } else if (percent >= 66.6 && stars_ == 1) {
        stars_ = 2;
        if (scene_ != nullptr) {
            scene_->addStartx_fuc(2);
        }
    }
}
