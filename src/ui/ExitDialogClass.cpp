/*
 * Asks whether to quit, over a full backdrop and a touch-blocking mask. Entering the stage shows
 * the banner and, the first time, builds the view; leaving hides the banner again. The "no" and
 * close buttons share one handler that removes the dialog, while "yes" flushes the settings and
 * then ends the program. The layout code runs once at the end of building and again for each new
 * canvas, with canvas_ holding the one last used.
 */
#include "ui/ExitDialogClass.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "data/MultiLangLabelTTF.h"
#include "kit/MySprite.h"
#include "kit/create_9scale_mask.h"
#include "kit/tukUIKit.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "ui/HomeDialogKit.h"

namespace {

constexpr int kTitleZ = 10;
constexpr int kButtonZ = 99;

// Adds a picture button with a centred white label; if the picture gives no sprite, the panel
// simply goes without that button.
void addButton(eng::Node* panel, const std::string& picture, const std::string& key, const std::string& name,
               const eng::Vec2& pos, MySprite::ClickCallback callback) {
    MySprite* button = tuk_CreateMySprite(picture, std::move(callback), kClickEffectScale);
    if (button == nullptr) return;
    button->setPosition(pos);
    MultiLangLabelTTF* label = MultiLangLabelTTF::create(key, 45, eng::Color3B::WHITE);
    label->setPosition(perVec_fuc(0.5f, 0.5f, button));
    button->addChild(label);
    panel->addChild(button, kButtonZ, name);
}

}  // namespace

ExitDialogClass* ExitDialogClass::create() {
    auto* d = new ExitDialogClass();
    d->autorelease();
    return d;
}

void ExitDialogClass::onEnter() {
    eng::Node::onEnter();
    // Stands before the built_ check because onExit hides the banner on every exit, so every entry
    // has to show it again, even when the view already exists.
    GameDataClass::getInstance()->setBannterAdsVisible_fuc(true);
    if (built_) return;
    built_ = true;
    initView_fuc();
}

void ExitDialogClass::onExit() {
    GameDataClass::getInstance()->setBannterAdsVisible_fuc(false);
    unscheduleAllCallbacks();
    eng::Node::onExit();
}

void ExitDialogClass::initView_fuc() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    eng::Sprite* backdrop = tuk_CreateSprite_fuc("sorvak/bg/2.jpg");
    addChild(backdrop, -3, "backdrop");

    eng::Scale9Sprite* mask = create_9scale_mask(this);
    // Fully transparent, so the backdrop is not dimmed; the mask is here to be registered as the
    // touch blocker below.
    mask->setOpacity(0);
    mask->setName("mBgLayer");
    eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(mask);

    eng::Scale9Sprite* panel = eng::Scale9Sprite::create("sorvak/exitGame/title_bg.png", eng::Rect(0, 0, 20, 20));
    panel->setPreferredSize(eng::Size(960, 532));
    panel->setPosition(tuk_CanvasCentre_fuc(win));
    // Only the plate is invisible: opacity does not cascade, so its controls stay drawn.
    panel->setOpacity(0);
    addChild(panel, 0, "bg1");
    homeDialogPopIn(panel);
    // The panel is 960 x 532, so "no" lands at (480, 126) and "yes" above it at (480, 291).
    const float w = panel->getContentSize().width;
    const float h = panel->getContentSize().height;

    eng::Sprite* plate = tuk_CreateSprite_fuc("sorvak/exitGame/tuichu_bt.png");
    plate->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    plate->setPosition(eng::Vec2(w / 2, h));
    panel->addChild(plate, kTitleZ);
    MultiLangLabelTTF* title = MultiLangLabelTTF::create("Exit_Game", 45, eng::Color3B::WHITE);
    title->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    title->setPosition(eng::Vec2(w / 2, h - 15));
    panel->addChild(title, kTitleZ, "title");

    if (MySprite* close = tuk_CreateMySprite(
            "sorvak/adDialog/guanbi.png", [this](MySprite* s) { onNo_fuc(s); }, kClickEffectScale)) {
        close->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        close->setPosition(eng::Vec2(w / 2 + 260, h - 18));
        panel->addChild(close, kTitleZ, "close");
    }
    addButton(panel, "sorvak/exitGame/anniu_hong.png", "NO", "no", eng::Vec2(w / 2, h / 2 - 140),
              [this](MySprite* s) { onNo_fuc(s); });
    addButton(panel, "sorvak/exitGame/anniu_lan.png", "YES", "yes", eng::Vec2(w / 2, h / 2 + 25),
              [this](MySprite* s) { onYes_fuc(s); });
    // Set before the first layout call so that the old and new centres are equal and the panel
    // stays where it was put; that call is then what places and scales the backdrop.
    canvas_ = win;
    layoutForCanvas_fuc(win);
}

void ExitDialogClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    if (eng::Node* backdrop = getChildByName("backdrop")) {
        backdrop->setPosition(tuk_CanvasCentre_fuc(canvas));
        const eng::Size b = backdrop->getContentSize();
        // Each axis is scaled on its own to 1.1 times the canvas, so the picture overhangs every
        // edge and may change its proportions. A 1000-point-wide picture on a 2000-point canvas
        // gets an x scale of 2.2. The size check avoids dividing by zero.
        if (b.width > 0 && b.height > 0) backdrop->setScale(canvas.width / b.width * 1.1f, canvas.height / b.height * 1.1f);
    }
    tuk_FollowPlace_fuc(getChildByName("bg1"), tuk_CanvasCentre_fuc(canvas_), tuk_CanvasCentre_fuc(canvas));
    // Stored only after the move above, which measures the panel's place from the previous canvas.
    canvas_ = canvas;
}

void ExitDialogClass::onNo_fuc(MySprite* /*sender*/) {
    if (GameDataClass::getInstance()->getIsVoiceEnable()) SongManagerClass::getInstance()->playBtn_Music();
    // Kept last: the parent may hold the only reference, so no member should be used after this
    // call.
    removeFromParent();
}

void ExitDialogClass::onYes_fuc(MySprite* /*sender*/) {
    // Every set is committed already; the checkpoint leaves one file behind for the next start.
    eng::UserDefault::getInstance()->flush();
    eng::Director::getInstance()->end();
}
