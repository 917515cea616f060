#include "ui/SettingLayerClass.h"

#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "data/MultiLangLabelTTF.h"
#include "data/MySelfLabelTTF.h"
#include "kit/MySprite.h"
#include "kit/create_9scale_mask.h"
#include "kit/tukBackKeyHandler.h"
#include "kit/tukUIKit.h"
#include "platform/CPlatformDelegateClass.h"
#include "render/Scale9Sprite.h"
#include "render/ScrollView.h"
#include "state/GameDataClass.h"
#include "ui/EvaluationDialog.h"
#include "ui/HomeDialogKit.h"
#include "ui/SettingItemClass.h"

namespace {
constexpr float kContainerHeight = 635.0f;
}

SettingLayerClass* SettingLayerClass::create() {
    auto* l = new SettingLayerClass();
    l->autorelease();
    return l;
}

void SettingLayerClass::onEnter() {
    eng::Layer::onEnter();
    GameDataClass::getInstance()->setBannterAdsVisible_fuc(true);
    if (container_ == nullptr) initView_fuc();
    if (listener_ == nullptr) {
        if (eng::Node* mask = getChildByName("mBgLayer")) {
            listener_ = eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(mask);
        }
    }
}

void SettingLayerClass::onExit() {
    GameDataClass::getInstance()->setBannterAdsVisible_fuc(false);
    if (listener_ != nullptr) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_ = nullptr;
    }
    eng::Layer::onExit();
}

void SettingLayerClass::initView_fuc() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const float n = CPlatformDelegateClass::getInstance()->isDeviceIPhoneX() ? 210.0f : 150.0f;

    eng::Scale9Sprite* mask = create_9scale_mask(this);
    mask->setOpacity(0);
    mask->setName("mBgLayer");

    if (MySprite* close = tuk_CreateMySprite(
            "sorvak/language/guanbi.png", [this](MySprite*) { onClose(); }, kClickEffectNone)) {
        close->setAnchorPoint(eng::Vec2(1.0f, 1.0f));
        close->setPosition(eng::Vec2(win.width - 25, win.height - 25));
        addChild(close, 10, "close");
        tuk_AddBackKeyButton_fuc(this, close);
    }

    container_ = eng::Node::create();
    container_->setContentSize(eng::Size(win.width, kContainerHeight));

    struct Row {
        SettingItemClass* item;
        float y;
        int order;
        const char* name;
    };
    SettingItemClass* language = SettingItemClass::create(
        "sorvak/language/yuyan.png",
        [this](MySprite*) {
            if (language_) language_(this);
        },
        MultiLangLabelTTF::create("language", 35, eng::Color3B::WHITE), true, eng::Color3B::WHITE);
    SettingItemClass* rating = SettingItemClass::create(
        "sorvak/language/hp.png", [this](MySprite*) { openRating(); },
        MultiLangLabelTTF::create("setting_rating", 35, eng::Color3B::WHITE), false, eng::Color3B::WHITE);
    SettingItemClass* info = SettingItemClass::create(
        "sorvak/language/bnh.png", nullptr,
        MySelfLabelTTF::create("Trevalon", 27, eng::Size::ZERO, eng::TextHAlignment::LEFT,
                               eng::TextVAlignment::CENTER),
        false, eng::Color3B::WHITE);
    if (info != nullptr) {
        MySelfLabelTTF* version =
            MySelfLabelTTF::create(CPlatformDelegateClass::getInstance()->getCurVersionName(), 27,
                                   eng::Size::ZERO, eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        version->setColor(eng::Color3B::WHITE);
        version->setPosition(perVec_fuc(0.8f, 0.5f, info));
        info->addChild(version, 0, "version");
    }
    for (const Row& r : {Row{language, 500, 4, "languageRow"}, Row{rating, 365, 5, "ratingRow"},
                         Row{info, 230, 6, "informationRow"}}) {
        if (r.item == nullptr) continue;
        // Each row starts one window width to the right and overshoots by 100 points on the way in.
        r.item->setPosition(eng::Vec2(win.width / 2 + 50 + win.width, r.y));
        r.item->runAction(eng::Sequence::create({eng::DelayTime::create(static_cast<float>(r.order) * 0.05f),
                                                 eng::MoveBy::create(0.15f, eng::Vec2(-win.width - 100, 0)),
                                                 eng::MoveBy::create(0.05f, eng::Vec2(100, 0))}));
        container_->addChild(r.item, 0, r.name);
    }

    const float viewHeight = win.height - 130 - n;
    list_ = eng::ScrollView::create(eng::Size(win.width, viewHeight), container_);
    list_->setDirection(eng::ScrollView::Direction::VERTICAL);
    list_->setPosition(eng::Vec2(0, n));
    list_->setContentOffset(eng::Vec2(0, viewHeight - kContainerHeight));
    addChild(list_, 10, "rowList");
}

void SettingLayerClass::onClose() { homeDialogClose(this, {back_}, this); }

void SettingLayerClass::openRating() {
    if (getChildByName("mEvaluationDialog") != nullptr) return;
    EvaluationDialog* dialog = EvaluationDialog::create();
    dialog->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    dialog->setPosition(eng::Vec2(0, 0));
    addChild(dialog, 999, "mEvaluationDialog");
}
