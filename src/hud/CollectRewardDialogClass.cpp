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
    const int pictures = random.intIn(6, 8);
    used_.clear();
    for (int i = 0; i < pictures; ++i) {
        const int pick = random.intIn(0, static_cast<int>(remaining.size()) - 1);
        const eng::Vec2 p = remaining[static_cast<size_t>(pick)];
        remaining.erase(remaining.begin() + pick);
        used_.push_back(p);
        const eng::Vec2 scatter = initPos_ + p * 0.85f;
        const eng::Vec2 drift = p * 0.2f;

        eng::Sprite* coin = tuk_CreateSprite_fuc("sorvak/home/jinbi.png");
        coin->setPosition(initPos_);
        coin->setOpacity(0);
        addChild(coin, 10);
        const bool last = i == pictures - 1;
        const float t = delay_ + static_cast<float>(i) * 0.07f;
        coin->runAction(eng::Sequence::create(
            {eng::DelayTime::create(t),
             eng::Spawn::create({eng::FadeIn::create(0.3f), eng::MoveTo::create(0.3f, scatter)}),
             eng::MoveBy::create(0.3f, drift), eng::DelayTime::create(0.03f), eng::MoveTo::create(0.3f, target),
             eng::CallFunc::create([this, last] { onCoinArrived(last); }), eng::FadeOut::create(0.01f)}));
        const float a = static_cast<float>(random.intIn(4, 7)) / 100.0f;
        const float b = static_cast<float>(random.intIn(4, 7)) / 100.0f;
        coin->runAction(eng::Sequence::create({eng::DelayTime::create(t + 0.62f), eng::FadeOut::create(a),
                                               eng::DelayTime::create(0.31f - a - 2.0f * b),
                                               eng::FadeIn::create(b)}));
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
