#include "download/DownLoadLayerClass.h"

#include <cstdio>
#include <vector>

#include "core/Actions.h"
#include "core/Animation.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "data/MultiLangLabelTTF.h"
#include "data/MySelfLabelTTF.h"
#include "download/HttpDownLoadingHelperClass.h"
#include "kit/MySprite.h"
#include "kit/tukBackKeyHandler.h"
#include "kit/tukUIKit.h"
#include "kit/tukUIProgressBarClass.h"
#include "render/Sprite.h"
#include "render/SpriteFrame.h"
#include "state/GameDataClass.h"
#include "state/SongRecordManagerClass.h"

namespace {

constexpr const char* kLoadTimeKey = "updateLoadTime_fuc";
const eng::Color3B kWhite(255, 255, 255);

std::string percentText(float percent) {
    char text[32];
    std::snprintf(text, sizeof text, "Loading...%d%%", static_cast<int>(percent));
    return text;
}

// Down from `from` to `to` in `down` s, gone, back up in `up` s, shown again: for ever.
void fallForever(eng::Node* node, eng::Vec2 to, float down, float up) {
    const eng::Vec2 from = node->getPosition();
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::MoveTo::create(down, to), eng::FadeOut::create(0.05f),
                               eng::MoveTo::create(up, from), eng::FadeIn::create(0.05f)})));
}

}  // namespace

DownLoadLayerClass* DownLoadLayerClass::create() {
    auto* l = new DownLoadLayerClass();
    l->autorelease();
    return l;
}

void DownLoadLayerClass::onEnter() {
    eng::Layer::onEnter();
    if (!built_) {
        built_ = true;
        initView_fuc();
    }
}

void DownLoadLayerClass::onExit() {
    HttpDownLoadingHelperClass::getInstance()->cleanDownLoadCallbacks_fuc();
    eng::Layer::onExit();
}

void DownLoadLayerClass::initView_fuc() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    eng::Sprite* bg = tuk_CreateSprite_fuc("sorvak/loading/loding_bg.jpg");
    bg->setPosition(perVec_fuc(0.5f, 0.5f));
    if (bg->getContentSize().height > 0) bg->setScale(win.height / bg->getContentSize().height);
    addChild(bg, -1, "bg");

    addFallingTiles();
    addGunAndFigures();
    addTexts();
    addProgress();

    closeBtn_ = MySprite::create(
        "sorvak/language/guanbi.png", [this](MySprite* b) { onClose_fuc(b); }, kClickEffectScale);
    if (closeBtn_ != nullptr) {
        closeBtn_->setTouchAreaSizeScale(2.0f);
        closeBtn_->setPosition(perVec_fuc(0.908f, 0.952f));
        closeBtn_->setVisible(false);
        addChild(closeBtn_, 2, "closeBtn");
    }
    // Back closes the screen only when its close button shows; while the download runs it stays.
    tuk_AddBackKeyButton_fuc(this, closeBtn_);

    // The screen stands for the whole window while it is up: nothing under it gets a touch.
    listener_ = eng::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                               this);

    HttpDownLoadingHelperClass* helper = HttpDownLoadingHelperClass::getInstance();
    helper->setDownLoadProgressCallback_fuc([this](float p) { updateDownLoad_fuc(p); });
    helper->setDownLoadSuccessCallback_fuc([this](bool ok) { updataDownLoadSuccess_fuc(ok); });
    helper->DownloadMusicToSandBox_fuc(song_, "", false);
    schedule([this](float dt) { updateLoadTime_fuc(dt); }, kLoadTimeKey);
}

void DownLoadLayerClass::addFallingTiles() {
    eng::Sprite* left = tuk_CreateSprite_fuc("downLoad/loading_pic_1.png");
    left->setPosition(perVec_fuc(0.35f, 1.0f));
    addChild(left, 0, "tile1");
    fallForever(left, perVec_fuc(0.35f, 0.58f), 2.0f, 1.5f);

    eng::Sprite* right = tuk_CreateSprite_fuc("downLoad/loading_pic_1.png");
    right->setPosition(perVec_fuc(0.65f, 1.135f));
    addChild(right, 0, "tile2");
    fallForever(right, perVec_fuc(0.65f, 0.58f), 3.0f, 0.5f);
}

void DownLoadLayerClass::addGunAndFigures() {
    eng::Sprite* gun = tuk_CreateSprite_fuc("downLoad/loading_pic_3.png");
    gun->setPosition(perVec_fuc(0.5f, 0.49f));
    addChild(gun, 1, "gun");
    eng::Sprite* sight = tuk_CreateSprite_fuc("downLoad/loading_pic_2.png");
    sight->setPosition(perVec_fuc(0.59f, -0.45f, gun));
    gun->addChild(sight, 0, "sight");
    gun->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::DelayTime::create(1.5f), eng::MoveTo::create(0.4f, perVec_fuc(0.35f, 0.49f)),
         eng::DelayTime::create(0.25f), eng::MoveTo::create(0.8f, perVec_fuc(0.65f, 0.49f)),
         eng::DelayTime::create(0.25f), eng::MoveTo::create(0.4f, perVec_fuc(0.5f, 0.49f))})));

    const float xs[2] = {0.18f, 0.82f};
    for (int i = 0; i < 2; ++i) {
        std::vector<eng::SpriteFrame*> frames;
        for (int k = 5; k <= 7; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "downLoad/loading_pic_%d.png", k);
            if (eng::SpriteFrame* frame = tuk_GetSpriteFrame_fuc(name)) frames.push_back(frame);
        }
        eng::Sprite* figure = tuk_CreateSprite_fuc("downLoad/loading_pic_5.png");
        figure->setPosition(perVec_fuc(xs[i], 0.49f));
        if (i == 1) figure->setScaleX(-1.0f);  // the right one faces the left one
        addChild(figure, 0, i == 0 ? "figure1" : "figure2");
        if (!frames.empty()) {
            eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, 0.5f);
            if (eng::Animate* animate = eng::Animate::create(animation)) {
                figure->runAction(eng::RepeatForever::create(animate));
            }
        }
        figure->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::FadeTo::create(0.6f, 25), eng::FadeTo::create(0.6f, 255)})));
    }
}

void DownLoadLayerClass::addTexts() {
    auto add = [this](const char* key, float size, float y, const char* name) {
        MultiLangLabelTTF* label = MultiLangLabelTTF::create(key, size, kWhite);
        label->setPosition(perVec_fuc(0.5f, y));
        addChild(label, 1, name);
        return label;
    };
    add("Start the Game", 35, 0.26f, "startLabel");
    add("front_Sight", 35, 0.22f, "sightLabel");
    errorLabel1_ = add("network_error", 40, 0.12f, "errorLabel1");  // the download failed
    errorLabel2_ = add("network_error", 40, 0.12f, "errorLabel2");  // still going after 15 s
    errorLabel1_->setVisible(false);
    errorLabel2_->setVisible(false);
}

void DownLoadLayerClass::addProgress() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    bar_ = tukUIProgressBarClass::create("sorvak/loading/jdt2.png", "sorvak/loading/jdt1.png");
    bar_->setPosition(eng::Vec2(win.width / 2, 40));
    bar_->setPercentage(0);
    addChild(bar_, 1, "progressBar");

    percentLabel_ = MySelfLabelTTF::create(percentText(0), 30, eng::Size(0, 0), eng::TextHAlignment::CENTER,
                                           eng::TextVAlignment::BOTTOM);
    percentLabel_->setColor(kWhite);
    percentLabel_->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    percentLabel_->setPosition(eng::Vec2(win.width / 2, 40 + bar_->getContentSize().height / 2 + 5));
    addChild(percentLabel_, 1, "progressLabel");
}

void DownLoadLayerClass::updateDownLoad_fuc(float percent) {
    if (bar_ == nullptr || percent <= bar_->getPercentage()) return;
    bar_->setPercentage(percent);
    percentLabel_->setString(percentText(percent));
}

void DownLoadLayerClass::updataDownLoadSuccess_fuc(bool ok) {
    if (!ok) {
        if (errorLabel1_ != nullptr) errorLabel1_->setVisible(true);
        if (closeBtn_ != nullptr) closeBtn_->setVisible(true);
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%d.mp3", id_);
    GameDataClass::getInstance()->isHaveFileData_fuc(name, true);
    retain();  // the callback or the new run may take this screen off the stage
    if (finish_) {
        Callback finish = finish_;
        finish(this);
    } else {
        SongRecordManagerClass::getInstance()->startGamePlay_fuc(id_, false, true, false);
    }
    removeFromParent();
    release();
}

void DownLoadLayerClass::updateLoadTime_fuc(float dt) {
    loadTime_ += dt;
    if (loadTime_ > kSlowNoticeSeconds) {
        if (errorLabel2_ != nullptr) errorLabel2_->setVisible(true);
        if (closeBtn_ != nullptr) closeBtn_->setVisible(true);
    }
}

void DownLoadLayerClass::onClose_fuc(MySprite* /*sender*/) {
    retain();  // the callback may start a scene change
    if (close_) {
        Callback closed = close_;
        closed(this);
    }
    removeFromParent();
    release();
}
