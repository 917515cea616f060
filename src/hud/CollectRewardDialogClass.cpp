#include "hud/CollectRewardDialogClass.h"

#include <string>

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/Integer.h"
#include "core/NotificationCenter.h"
#include "core/Random.h"
#include "hud/TopBarLayerClass.h"
#include "hud/TopBarManagerClass.h"
#include "kit/tukUIKit.h"
#include "render/Sprite.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

const std::vector<eng::Vec2>& CollectRewardDialogClass::burstOffsets() {
    static const std::vector<eng::Vec2> offsets = {{-140, 100}, {-144, -32}, {-110, -120}, {30, -150}, {144, -86},
                                                   {150, 32},   {116, 138},  {30, 156},    {-40, 136}};
    return offsets;
}

namespace {

// Most coin pictures a payout shows.
constexpr int kMostPictures = 8;

// One coin of the payout on `parent`: it fades in at `from` while it scatters by 0.85 x `offset`,
// drifts on by 0.2 x `offset`, flies to `target` and calls `arrived` there (`start` seconds after
// the payout began), blinking out and in (`blinkOut`, `blinkIn` seconds) as it lands. With `run`
// false the coin and its actions are made and left unrun.
void addFlyingCoin(eng::Node* parent, const eng::Vec2& from, const eng::Vec2& offset, const eng::Vec2& target,
                   float start, float blinkOut, float blinkIn, std::function<void()> arrived, bool run) {
    eng::Sprite* coin = tuk_CreateSprite_fuc("sorvak/home/jinbi.png");
    coin->setPosition(from);
    coin->setOpacity(0);
    parent->addChild(coin, 10);
    eng::FiniteTimeAction* flight = eng::Sequence::create(
        {eng::DelayTime::create(start),
         eng::Spawn::create({eng::FadeIn::create(0.3f), eng::MoveTo::create(0.3f, from + offset * 0.85f)}),
         eng::MoveBy::create(0.3f, offset * 0.2f), eng::DelayTime::create(0.03f), eng::MoveTo::create(0.3f, target),
         eng::CallFunc::create(std::move(arrived)), eng::FadeOut::create(0.01f)});
    eng::FiniteTimeAction* blink =
        eng::Sequence::create({eng::DelayTime::create(start + 0.62f), eng::FadeOut::create(blinkOut),
                               eng::DelayTime::create(0.31f - blinkOut - 2.0f * blinkIn), eng::FadeIn::create(blinkIn)});
    if (!run) return;
    coin->runAction(flight);
    coin->runAction(blink);
}

}  // namespace

void CollectRewardDialogClass::preloadEffects_fuc() {
    // The most coins a payout shows, made with their actions and let go: the engine keeps the
    // blocks they took for the next objects of their sizes, so the payout's own first frame takes
    // those instead of new memory. Nothing random is drawn, nothing is shown or heard.
    eng::Node* holder = eng::Node::create();
    for (int i = 0; i < kMostPictures; ++i)
        addFlyingCoin(holder, eng::Vec2(), burstOffsets()[static_cast<size_t>(i)], eng::Vec2(), 0.0f, 0.05f, 0.05f,
                      [] {}, false);
    holder->removeAllChildren();
}

CollectRewardDialogClass::CollectRewardDialogClass() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(window.width * 0.5f, window.height * 0.5f);
    initPos_ = centre - eng::Vec2(0.0f, 250.0f);
    endPos_ = centre - eng::Vec2(0.0f, 560.0f);
    setCancelPNG("");
}

CollectRewardDialogClass* CollectRewardDialogClass::create(int type, int count) {
    auto* d = new CollectRewardDialogClass();
    d->setRewardType(type);
    d->setRewardCount(count);
    d->autorelease();
    return d;
}

void CollectRewardDialogClass::initView_fuc() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    if (showTopBar_ && topBar_ == nullptr) {
        topBar_ = TopBarLayerClass::create();
        topBar_->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
        topBar_->setPosition(eng::Vec2(window.width * 0.5f, window.height));
        topBar_->setShowRewardCoins_fuc(false);
        addChild(topBar_, 5);
        topBar_->runAction(eng::MoveTo::create(
            0.5f, eng::Vec2(window.width * 0.5f, window.height - topBar_->getContentSize().height)));
    }

    eng::Vec2 target;
    std::string sound;
    switch (type_) {
        case kLotteryRewardCoins:
            target = TopBarManagerClass::getInstance()->getGoldIconGlobalPos_fuc();
            sound = "sorvak/mp3/coinTx.mp3";
            break;
        case kLotteryRewardEndPos:
            target = endPos_;
            sound = "mp3/jiesuan.mp3";
            break;
        case kLotteryRewardPs:
            target = TopBarManagerClass::getInstance()->getPsIconGlobalPos_fuc();
            sound = "mp3/jiesuan.mp3";
            break;
        default:
            break;
    }
    // The dialog sits at the origin of the running scene, so world points are its own.
    eng::Random& random = eng::Random::shared();
    std::vector<eng::Vec2> remaining = burstOffsets();
    const int pictures = random.intIn(6, kMostPictures);
    used_.clear();
    for (int i = 0; i < pictures; ++i) {
        const int pick = random.intIn(0, static_cast<int>(remaining.size()) - 1);
        const eng::Vec2 p = remaining[static_cast<size_t>(pick)];
        remaining.erase(remaining.begin() + pick);
        used_.push_back(p);
        const bool last = i == pictures - 1;
        const float t = delay_ + static_cast<float>(i) * 0.07f;
        const float a = static_cast<float>(random.intIn(4, 7)) / 100.0f;
        const float b = static_cast<float>(random.intIn(4, 7)) / 100.0f;
        addFlyingCoin(this, initPos_, p, target, t, a, b, [this, last] { onCoinArrived(last); }, true);
    }
    if (!sound.empty()) SongManagerClass::getInstance()->playEffect_fuc(sound, false);
}

void CollectRewardDialogClass::onCoinArrived(bool last) {
    if (!last) {
        if (process_) process_(this);
        return;
    }
    if (finished_) return;
    finished_ = true;
    if (showTopBar_ && topBar_ != nullptr) {
        topBar_->runAction(eng::MoveBy::create(0.2f, eng::Vec2(0.0f, topBar_->getContentSize().height)));
        scheduleOnce([this](float) { finishPayout(); }, 0.2f, "collectFinish");
        return;
    }
    finishPayout();
}

void CollectRewardDialogClass::finishPayout() {
    retain();
    if (type_ == kLotteryRewardCoins) {
        GameDataClass* data = GameDataClass::getInstance();
        if (save_) data->setGoldNum_fuc(data->getGoldNum_n() + count_);
        eng::NotificationCenter::getInstance()->postNotification("gold_up", eng::Integer::create(count_));
    }
    if (finish_) {
        Callback fn = std::move(finish_);
        finish_ = nullptr;
        fn(this);
    }
    removeFromParent();
    release();
}
