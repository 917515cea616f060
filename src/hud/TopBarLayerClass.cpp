/*
 * Builds the star and coin counters inside one container and keeps them in step with GameDataClass
 * through two notifications. Observers are added when the view is built and removed in the
 * destructor, so a bar off the stage is updated as well. On entering the stage a non-template bar
 * makes itself the manager's current bar. The coin button puts a RewardCoinsClass offer on the
 * running scene, one at a time.
 */
#include "hud/TopBarLayerClass.h"

#include <string>

#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "core/Scene.h"
#include "data/MySelfLabelTTF.h"
#include "hud/RewardCoinsClass.h"
#include "hud/TopBarManagerClass.h"
#include "kit/MySprite.h"
#include "kit/tukUIKit.h"
#include "render/Sprite.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

namespace {

constexpr float kLabelSize = 32.0f;

eng::Label* numberLabel(int value) {
    auto* label = MySelfLabelTTF::create(std::to_string(value), kLabelSize, eng::Size(),
                                         eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setColor(eng::Color3B(255, 255, 255));
    return label;
}

}  // namespace

TopBarLayerClass* TopBarLayerClass::create() {
    auto* bar = new TopBarLayerClass();
    bar->initView_fuc();
    bar->autorelease();
    return bar;
}

TopBarLayerClass::~TopBarLayerClass() {
    // A bar that goes away while registered must not be handed out to a later coin flight.
    TopBarManagerClass* manager = TopBarManagerClass::getInstance();
    if (manager->getTopBarLayer() == this) manager->setTopBarLayer(nullptr);
    // The observers capture this bar, so they must go before it does.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

void TopBarLayerClass::initView_fuc() {
    GameDataClass* data = GameDataClass::getInstance();

    container_ = eng::Node::create();
    container_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    container_->setOpacity(0);
    addChild(container_);
    // Needs container_ to exist already. The items added below are placed relative to the
    // container, so a later canvas change moves them all together.
    layoutForCanvas_fuc(eng::Director::getInstance()->getVisibleSize());

    starIcon_ = tuk_CreateSprite_fuc("sorvak/bg/xx.png");
    starIcon_->setPosition(eng::Vec2(28.0f, 0.0f));
    container_->addChild(starIcon_);
    starLabel_ = numberLabel(data->getSaveGetStarCount());
    starLabel_->setPosition(eng::Vec2(113.0f, 0.0f));
    container_->addChild(starLabel_);
    starBackdrop_ = tuk_CreateSprite_fuc("sorvak/home/jinbi_di.png");
    starBackdrop_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    // The backdrop's anchor is its left edge, placed 10 points left of the icon: an icon starting
    // at x = 4 puts it at -6. Order -1 draws it behind the icon and label.
    starBackdrop_->setPosition(eng::Vec2(starIcon_->getBoundingBox().getMinX() - 10.0f, 0.0f));
    container_->addChild(starBackdrop_, -1);

    goldIcon_ = tuk_CreateSprite_fuc("sorvak/home/jinbi.png");
    goldIcon_->setPosition(eng::Vec2(248.0f, 0.0f));
    container_->addChild(goldIcon_);
    goldLabel_ = numberLabel(data->getGoldNum_n());
    goldLabel_->setPosition(eng::Vec2(317.0f, 0.0f));
    goldLabel_->setName("goldLabel");
    container_->addChild(goldLabel_);

    coinButton_ = tuk_CreateMySprite(
        "sorvak/home/jinbi_di.png", [this](MySprite*) { onCoinButton_fuc(); }, kClickEffectNone);
    // Without a button the plus sign is left out too; setVisible tests for the same null.
    if (coinButton_ != nullptr) {
        coinButton_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        coinButton_->setPosition(eng::Vec2(goldIcon_->getBoundingBox().getMinX() - 5.0f, 0.0f));
        container_->addChild(coinButton_, -1);
        plus_ = tuk_CreateSprite_fuc("sorvak/home/jia.png");
        plus_->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
        const eng::Size b = coinButton_->getContentSize();
        // Anchored at its right edge, the plus ends 7 points inside the button: at x = 133 on a
        // button 140 wide.
        plus_->setPosition(eng::Vec2(b.width - 7.0f, b.height * 0.5f));
        coinButton_->addChild(plus_);
    }

    auto* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, [this](eng::Ref*) { onGoldUpdated_fuc(); }, "gold_up");
    centre->addObserver(this, [this](eng::Ref*) { updateStarCount(); }, "star_up");
}

// On a canvas 720 wide the container sits at (24.48, 28), level with the middle of the 56-point
// bar.
void TopBarLayerClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    setContentSize(eng::Size(canvas.width, kBarHeight));
    container_->setPosition(eng::Vec2(canvas.width * 0.034f, kBarHeight * 0.5f));
}

eng::Vec2 TopBarLayerClass::getStarIconPos() const {
    return starIcon_ != nullptr ? starIcon_->getPosition() : eng::Vec2();
}

// This sets both the flag and the visibility, whereas a direct setVisible call leaves the flag as
// it was.
void TopBarLayerClass::setShowRewardCoins_fuc(bool show) {
    showRewardCoins_ = show;
    setVisible(show);
}

// The button is switched along with the node so that it does not take taps while the bar is
// hidden.
void TopBarLayerClass::setVisible(bool visible) {
    eng::Node::setVisible(visible);
    if (coinButton_ != nullptr) coinButton_->setEnabled(visible);
}

void TopBarLayerClass::updateView_fuc() { onGoldUpdated_fuc(); }

void TopBarLayerClass::onGoldUpdated_fuc() {
    if (goldLabel_ != nullptr) goldLabel_->setString(std::to_string(GameDataClass::getInstance()->getGoldNum_n()));
}

void TopBarLayerClass::updateStarCount() {
    if (starLabel_ != nullptr) {
        starLabel_->setString(std::to_string(GameDataClass::getInstance()->getSaveGetStarCount()));
    }
}

void TopBarLayerClass::onCoinButton_fuc() {
    if (!showRewardCoins_) return;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The child name "coins" is the only guard against a second offer, so it must match the name
    // given in addChild below. Once the offer removes itself, the next tap can open a new one.
    if (scene == nullptr || scene->getChildByName("coins") != nullptr) return;
    if (GameDataClass::getInstance()->getIsVoiceEnable()) SongManagerClass::getInstance()->playBtn_Music();
    scene->addChild(RewardCoinsClass::create(), 110, std::string("coins"));
}

void TopBarLayerClass::onEnter() {
    eng::Node::onEnter();
    entered_ = true;
    // The last bar to enter replaces the one before it. The template flag is read only here, so it
    // has to be set before the bar enters the stage.
    if (!template_) TopBarManagerClass::getInstance()->setTopBarLayer(this);
}

// Leaving the stage clears only the flag; the manager keeps pointing at this bar until another
// registers or the destructor runs.
void TopBarLayerClass::onExit() {
    entered_ = false;
    eng::Node::onExit();
}
