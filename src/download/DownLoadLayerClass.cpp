/*
 * Shows an animated loading screen while a song downloads and decides where to go afterwards. The
 * first onEnter builds the nodes, lays them out and starts the download through
 * HttpDownLoadingHelperClass, whose callbacks move the bar and report the result. Success leaves
 * through finish_ or starts the song; failure, or a long wait, reveals a notice and the close
 * button. Nodes are created without canvas positions, and layoutForCanvas_fuc finds them by name,
 * so it can run again for another canvas size.
 */
#include "download/DownLoadLayerClass.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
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
#include "kit/tukCanvasLayout.h"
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
    // The cast cuts the fraction off, so 99.9 reads 99% and 100% appears only when the value gets
    // there.
    std::snprintf(text, sizeof text, "Loading...%d%%", static_cast<int>(percent));
    return text;
}

// The tag of the moves that go on for ever between fixed places, run anew on each canvas.
constexpr int kLoopTag = 0x4c4f;

// (canvas width x fx, canvas height x fy).
eng::Vec2 at(const eng::Size& canvas, float fx, float fy) { return eng::Vec2(canvas.width * fx, canvas.height * fy); }

// Node's loop (null: nothing) from its first step, node at `from` and shown: whatever loop it ran
// before is dropped.
void restartLoop(eng::Node* node, eng::Vec2 from, eng::Action* loop) {
    if (node == nullptr) return;
    // Only the action with the loop tag stops, so other actions on the node carry on. Without
    // this, a second layout would leave two loops pulling the node to different places.
    node->stopActionByTag(kLoopTag);
    node->setPosition(from);
    // The old loop may have been dropped while the node was faded out, which would leave it
    // invisible for the first pass.
    node->setOpacity(255);
    loop->setTag(kLoopTag);
    node->runAction(loop);
}

// Down from `from` to `to` in `down` s, gone, back up in `up` s, shown again: for ever.
void fallForever(eng::Node* node, eng::Vec2 from, eng::Vec2 to, float down, float up) {
    restartLoop(node, from,
                eng::RepeatForever::create(eng::Sequence::create({eng::MoveTo::create(down, to), eng::FadeOut::create(0.05f),
                                                                  eng::MoveTo::create(up, from), eng::FadeIn::create(0.05f)})));
}

}  // namespace

// The layer is autoreleased, so the caller has to add it to a parent or retain it. song_ must be
// set before it enters the stage, as initView_fuc passes it to the helper.
DownLoadLayerClass* DownLoadLayerClass::create() {
    auto* l = new DownLoadLayerClass();
    l->autorelease();
    return l;
}

void DownLoadLayerClass::onEnter() {
    eng::Layer::onEnter();
    // Entering the stage again must not add the children twice or start a second download.
    if (!built_) {
        built_ = true;
        initView_fuc();
    }
}

void DownLoadLayerClass::onExit() {
    // The callbacks capture this, and the helper is a shared instance that could otherwise call a
    // layer already gone.
    HttpDownLoadingHelperClass::getInstance()->cleanDownLoadCallbacks_fuc();
    eng::Layer::onExit();
}

void DownLoadLayerClass::initView_fuc() {
    eng::Sprite* bg = tuk_CreateSprite_fuc("sorvak/loading/loding_bg.jpg");
    addChild(bg, -1, "bg");

    addFallingTiles();
    addGunAndFigures();
    addTexts();
    addProgress();

    closeBtn_ = MySprite::create(
        "sorvak/language/guanbi.png", [this](MySprite* b) { onClose_fuc(b); }, kClickEffectScale);
    if (closeBtn_ != nullptr) {
        closeBtn_->setTouchAreaSizeScale(2.0f);
        // Revealed by updataDownLoadSuccess_fuc on failure or by updateLoadTime_fuc after a long
        // wait.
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

    // Needs addProgress to have run, since a null bar_ makes the layout return at once.
    layoutForCanvas_fuc(eng::Director::getInstance()->getVisibleSize());

    HttpDownLoadingHelperClass* helper = HttpDownLoadingHelperClass::getInstance();
    // Both callbacks are in place before the download starts, so that an early report is not lost.
    helper->setDownLoadProgressCallback_fuc([this](float p) { updateDownLoad_fuc(p); });
    helper->setDownLoadSuccessCallback_fuc([this](bool ok) { updataDownLoadSuccess_fuc(ok); });
    helper->DownloadMusicToSandBox_fuc(song_, "", false);
    schedule([this](float dt) { updateLoadTime_fuc(dt); }, kLoadTimeKey);
}

void DownLoadLayerClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    if (bar_ == nullptr) return;  // not built yet: it is laid out when it is
    if (eng::Node* bg = getChildByName("bg")) {
        // The whole canvas, the picture's shape kept: a canvas wider than the picture (a 3:4
        // window) crops its top and bottom rather than show the screen under it at the sides.
        bg->setPosition(tuk_CanvasCentre_fuc(canvas));
        const eng::Size picture = bg->getContentSize();
        // An empty picture would divide by zero. The larger ratio covers the canvas: a 500 x 1000
        // picture on a 1000 x 1000 canvas gets max(2, 1) = 2, filling the width and running over
        // at top and bottom.
        if (picture.width > 0 && picture.height > 0)
            bg->setScale(std::max(canvas.width / picture.width, canvas.height / picture.height));
    }
    // Both tiles take 3.6 s a round, fades included (2.0 + 1.5 + 0.1 and 3.0 + 0.5 + 0.1), so they
    // keep their offset: the first lands at 2.0 s, the second at 3.0 s.
    fallForever(getChildByName("tile1"), at(canvas, 0.35f, 1.0f), at(canvas, 0.35f, 0.58f), 2.0f, 1.5f);
    fallForever(getChildByName("tile2"), at(canvas, 0.65f, 1.135f), at(canvas, 0.65f, 0.58f), 3.0f, 0.5f);
    const float gunY = 0.49f;
    // Also 3.6 s a round, timed to the tiles: the gun waits at the left from 1.9 to 2.15 s, when
    // tile1 lands there, and at the right from 2.95 to 3.2 s for tile2. Changing one duration
    // alone makes the three drift apart.
    restartLoop(getChildByName("gun"), at(canvas, 0.5f, gunY),
                eng::RepeatForever::create(eng::Sequence::create(
                    {eng::DelayTime::create(1.5f), eng::MoveTo::create(0.4f, at(canvas, 0.35f, gunY)),
                     eng::DelayTime::create(0.25f), eng::MoveTo::create(0.8f, at(canvas, 0.65f, gunY)),
                     eng::DelayTime::create(0.25f), eng::MoveTo::create(0.4f, at(canvas, 0.5f, gunY))})));
    // The two error labels share a place and a text, so they read as one if both show. Names
    // without a node are skipped, such as a close button that could not be made.
    for (auto [name, fx, fy] : {std::tuple<const char*, float, float>{"figure1", 0.18f, gunY},
                                {"figure2", 0.82f, gunY},
                                {"startLabel", 0.5f, 0.26f},
                                {"sightLabel", 0.5f, 0.22f},
                                {"errorLabel1", 0.5f, 0.12f},
                                {"errorLabel2", 0.5f, 0.12f},
                                {"closeBtn", 0.908f, 0.952f}}) {
        if (eng::Node* node = getChildByName(name)) node->setPosition(at(canvas, fx, fy));
    }
    bar_->setPosition(eng::Vec2(canvas.width / 2, 40));
    // Sits 5 points above the bar's upper edge: a bar 20 high gives 40 + 10 + 5 = 55. This counts
    // on the label's bottom-centre anchor set in addProgress.
    percentLabel_->setPosition(eng::Vec2(canvas.width / 2, 40 + bar_->getContentSize().height / 2 + 5));
}

void DownLoadLayerClass::addFallingTiles() {
    addChild(tuk_CreateSprite_fuc("downLoad/loading_pic_1.png"), 0, "tile1");
    addChild(tuk_CreateSprite_fuc("downLoad/loading_pic_1.png"), 0, "tile2");
}

void DownLoadLayerClass::addGunAndFigures() {
    eng::Sprite* gun = tuk_CreateSprite_fuc("downLoad/loading_pic_3.png");
    addChild(gun, 1, "gun");
    eng::Sprite* sight = tuk_CreateSprite_fuc("downLoad/loading_pic_2.png");
    sight->setPosition(perVec_fuc(0.59f, -0.45f, gun));
    // As a child of the gun, the sight travels with it and needs no loop or layout of its own.
    gun->addChild(sight, 0, "sight");

    for (int i = 0; i < 2; ++i) {
        std::vector<eng::SpriteFrame*> frames;
        for (int k = 5; k <= 7; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "downLoad/loading_pic_%d.png", k);
            // A missing frame is left out rather than ending the animation; with none at all the
            // figure stays a still picture.
            if (eng::SpriteFrame* frame = tuk_GetSpriteFrame_fuc(name)) frames.push_back(frame);
        }
        eng::Sprite* figure = tuk_CreateSprite_fuc("downLoad/loading_pic_5.png");
        if (i == 1) figure->setScaleX(-1.0f);  // the right one faces the left one
        addChild(figure, 0, i == 0 ? "figure1" : "figure2");
        if (!frames.empty()) {
            eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, 0.5f);
            if (eng::Animate* animate = eng::Animate::create(animation)) {
                figure->runAction(eng::RepeatForever::create(animate));
            }
        }
        // Runs beside the frame animation, dimming to 25 and back every 1.2 s. It has no loop tag
        // and is not restarted by a new layout.
        figure->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::FadeTo::create(0.6f, 25), eng::FadeTo::create(0.6f, 255)})));
    }
}

void DownLoadLayerClass::addTexts() {
    auto add = [this](const char* key, float size, const char* name) {
        MultiLangLabelTTF* label = MultiLangLabelTTF::create(key, size, kWhite);
        addChild(label, 1, name);
        return label;
    };
    add("Start the Game", 35, "startLabel");
    add("front_Sight", 35, "sightLabel");
    errorLabel1_ = add("network_error", 40, "errorLabel1");  // the download failed
    errorLabel2_ = add("network_error", 40, "errorLabel2");  // still going after 15 s
    errorLabel1_->setVisible(false);
    errorLabel2_->setVisible(false);
}

void DownLoadLayerClass::addProgress() {
    bar_ = tukUIProgressBarClass::create("sorvak/loading/jdt2.png", "sorvak/loading/jdt1.png");
    bar_->setPercentage(0);
    addChild(bar_, 1, "progressBar");

    percentLabel_ = MySelfLabelTTF::create(percentText(0), 30, eng::Size(0, 0), eng::TextHAlignment::CENTER,
                                           eng::TextVAlignment::BOTTOM);
    percentLabel_->setColor(kWhite);
    // Anchored at the bottom centre, so the text stays centred over the bar as its digits grow.
    percentLabel_->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    addChild(percentLabel_, 1, "progressLabel");
}

void DownLoadLayerClass::updateDownLoad_fuc(float percent) {
    // The bar only moves forward: at 40, a report of 35 or another 40 is ignored and the text is
    // not rebuilt.
    if (bar_ == nullptr || percent <= bar_->getPercentage()) return;
    bar_->setPercentage(percent);
    percentLabel_->setString(percentText(percent));
}

// On failure the screen stays up with its notice, and the player leaves through the close button
// or the back key.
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
        // Run from a copy, so the function stays alive even if the callback replaces or clears
        // finish_.
        Callback finish = finish_;
        finish(this);
    } else {
        SongRecordManagerClass::getInstance()->startGamePlay_fuc(id_, false, true, false);
    }
    removeFromParent();
    // Balances the retain above and may delete the layer, so no member may be touched after it.
    release();
}

// Past the limit this runs on each tick, which is harmless as it only shows nodes already shown.
// The download goes on, and a late success still leaves the screen the normal way.
void DownLoadLayerClass::updateLoadTime_fuc(float dt) {
    loadTime_ += dt;
    if (loadTime_ > kSlowNoticeSeconds) {
        if (errorLabel2_ != nullptr) errorLabel2_->setVisible(true);
        if (closeBtn_ != nullptr) closeBtn_->setVisible(true);
    }
}

// Without a close_ callback the screen just goes away; removal leads to onExit, which detaches it
// from the helper.
void DownLoadLayerClass::onClose_fuc(MySprite* /*sender*/) {
    retain();  // the callback may start a scene change
    if (close_) {
        // Copied for the same reason as finish_: the callback may change close_ while it runs.
        Callback closed = close_;
        closed(this);
    }
    removeFromParent();
    release();
}
