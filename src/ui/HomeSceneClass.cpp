/*
 * Builds the home screen once in initView_fuc, then drives it from button callbacks, drag touches,
 * a song-change notification and scheduled calls. The build order matters: the top bar must exist
 * before the new-star flight, pending songs are unlocked before the song list is created, and
 * layoutForCanvas_fuc runs last because it uses the finished nodes. A drag passes through
 * onDragMoved and changeTopMaskIdel, both measuring from discBaseY_, and its release settles the
 * nodes and their look through moveYTo and snapLook. The chosen layout lives in GameDataClass, so
 * a new canvas can restore it. When stars are waiting to be shown, music and the sign-in dialog
 * are held back until the last one lands.
 */
#include "ui/HomeSceneClass.h"

#include <algorithm>
#include <cstdio>

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/NotificationCenter.h"
#include "core/Random.h"
#include "core/Touch.h"
#include "data/MultiLangLabelTTF.h"
#include "data/MySelfLabelTTF.h"
#include "hud/BgTxDialogClass.h"
#include "hud/RewardCoinsClass.h"
#include "hud/TopBarLayerClass.h"
#include "kit/BgMaskDialogClass.h"
#include "kit/MySprite.h"
#include "kit/tukUIKit.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/FirebaseAnalyticsService.h"
#include "render/Armature.h"
#include "render/ArmatureAnimation.h"
#include "render/ArmatureDataManager.h"
#include "render/ParticleSystemQuad.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "state/SongRecordManagerClass.h"
#include "state/SongRecordModel.h"
#include "ui/ExitDialogClass.h"
#include "ui/LanguageSetSceneClass.h"
#include "ui/LevelLayerClass.h"
#include "ui/SettingLayerClass.h"
#include "ui/SignInDialogClass.h"
#include "ui/showSongDownload_fuc.h"

namespace {
// Each key names one delayed call: the next meteor wave, the lowering of the touch blocker, and
// the music and sign-in step after the star flight.
constexpr const char* kMeteorKey = "HomeScene_meteors";
constexpr const char* kBlockerKey = "HomeScene_blocker";
constexpr const char* kAfterStarsKey = "HomeScene_afterStars";
// Tags let the idle spin or a vertical move be stopped alone, leaving a node's other actions
// running.
constexpr int kSpinTag = 7321;
constexpr int kMoveTag = 7322;
// The disc's full travel in points from discBaseY_ to the collapsed layout; onDragMoved also uses
// it as the upper limit of a drag.
constexpr float kCollapse = 350.0f;
// A release 250 or more points above discBaseY_ settles in the collapsed layout; anything lower
// falls back to the open one.
constexpr float kSnapThreshold = 250.0f;
constexpr float kSnapSeconds = 0.1f;
const eng::Color3B kWhite(255, 255, 255);

// Armatures are decoration: one whose movement is missing is dropped rather than left still.
void addLoopingArmature(eng::Node* parent, const std::string& file, const std::string& name,
                        const std::string& movement, int z) {
    // The file is registered before create looks the armature up by name.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    eng::Armature* armature = eng::Armature::create(name);
    armature->setPosition(perVec_fuc(0.5f, 0.5f, parent));
    parent->addChild(armature, z, name);
    if (armature->getAnimation()->hasMovement(movement)) {
        armature->getAnimation()->play(movement);
    } else {
        armature->removeFromParent();
    }
}

// One turn of 360 degrees in 36 s is 10 degrees a second. The tag is what lets resumeIdleSpin
// replace a running spin instead of adding a second one.
eng::Action* spinForever() {
    eng::Action* spin = eng::RepeatForever::create(eng::RotateBy::create(36.0f, 360.0f));
    spin->setTag(kSpinTag);
    return spin;
}

// Growth and fade-out run side by side for 1 s, then the zero-length steps put scale back to
// restart and opacity back to 255, so each repeat begins visible. With 2.0 and 1.5 a ring swells
// from 1.5 to 2.0; only the first round starts from the node's own scale.
eng::Action* ringPulse(float grow, float restart) {
    return eng::RepeatForever::create(eng::Spawn::create({
        eng::Sequence::create({eng::ScaleTo::create(1.0f, grow), eng::ScaleTo::create(0.0f, restart)}),
        eng::Sequence::create({eng::FadeOut::create(1.0f), eng::FadeTo::create(0.0f, 255)}),
    }));
}

// Every vertical move of the disc, panel and top mask outside a live drag goes through here. The
// earlier move is stopped first, since two running moves would both write the position. Zero
// seconds places the node at once, which also cancels a snap still under way.
void moveYTo(eng::Node* node, float y, float seconds) {
    if (node == nullptr) return;
    node->stopActionByTag(kMoveTag);
    if (seconds <= 0.0f) {
        node->setPositionY(y);
        return;
    }
    // MoveTo needs a whole point, so the present x is passed back to keep the motion vertical.
    eng::Action* move = eng::MoveTo::create(seconds, eng::Vec2(node->getPositionX(), y));
    move->setTag(kMoveTag);
    node->runAction(move);
}
}  // namespace

HomeSceneClass* HomeSceneClass::create() {
    auto* s = new HomeSceneClass();
    s->initView_fuc();
    s->autorelease();
    return s;
}

// The "change_songname" observer captures this, so it must be gone before the scene's memory is.
HomeSceneClass::~HomeSceneClass() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

// The sum is 0.3 * stars + 1.1. The last star's flight in getNewStarAtc takes 0.3 * stars + 1.05,
// so the mask outlasts it by 0.05 s: for 3 stars, 2.0 s against 1.95 s. A change to the flight's
// timings has to be matched here.
float HomeSceneClass::newStarMaskSeconds(int stars) {
    const float n = static_cast<float>(stars);
    return n * 0.1f + 0.6f + n * 0.15f + n * 0.05f + 0.5f;
}

// With wrapIndex, 39 is taken off once from an index above 39: 39 stays "39. " and 45 becomes "6.
// ". A null record gives an empty text, so callers may pass a failed lookup straight in.
std::string HomeSceneClass::songLabelText(const SongRecordModel* record, bool wrapIndex) const {
    if (record == nullptr) return "";
    int n = record->getIndex();
    if (wrapIndex && n > 39) n -= 39;
    // A 32-bit int takes at most 11 characters; with the dot, the space and the terminator that is
    // 14, so nothing is cut.
    char number[24];
    std::snprintf(number, sizeof number, "%d. ", n);
    return number + record->getFileName();
}

void HomeSceneClass::initView_fuc() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    GameDataClass* data = GameDataClass::getInstance();

    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/kaisuo.ExportJson");
    // An object of another type, or none, becomes null in the cast, and changgeSongInfo ignores
    // null.
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref* object) { changgeSongInfo(dynamic_cast<SongRecordModel*>(object)); },
        "change_songname");
    // One draw picks both the backdrop and the disc picture, so the two share a number.
    const int r = eng::Random::shared().intIn(1, 5);

    backdrop_ = tuk_CreateSprite_fuc("sorvak/bg/" + std::to_string(r) + ".jpg");
    addChild(backdrop_, -1, "SongBg");

    addChild(BgTxDialogClass::create(), -1, "BgTxDialogClass");
    addLx_fuc();
    glow_ = eng::ParticleSystemQuad::create("sorvak/plist/zjm_guang2.plist");
    addChild(glow_, 1, "zjm_guang2");

    topBar_ = TopBarLayerClass::create();
    topBar_->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    addChild(topBar_, 99, "mTopBarLayer_n");

    setBtn_ = tuk_CreateMySprite(
        "sorvak/home/shezhi.png", [this](MySprite* s) { onSettingClick(s); }, kClickEffectNone);
    if (setBtn_ != nullptr) {
        setBtn_->setAnchorPoint(eng::Vec2(1.0f, 1.0f));
        addChild(setBtn_, 89, "Set");
    }

    // Needs topBar_, whose star label it sets back, and has to precede LevelLayerClass::create()
    // so that songs unlocked here are known when the list is built.
    getNewStarAtc();

    signBtn_ = tuk_CreateMySprite(
        "sorvak/home/mrqd.png", [this](MySprite* s) { onSignInClick(s); }, kClickEffectNone);
    if (signBtn_ != nullptr) {
        signBtn_->setAnchorPoint(eng::Vec2(0.0f, 1.0f));
        addChild(signBtn_, 89, "Sgin");
    }

    buildDisc(r);
    buildPlayPanel();

    // With stars pending, these two steps are left to the callback of the last star in
    // getNewStarAtc.
    if (data->getGetNewStarCount() < 1) {
        addSignNode();
        changeMusic_fuc();
    }

    levelLayer_ = LevelLayerClass::create();
    addChild(levelLayer_, 10, "mLevelLayer_n");

    SongManagerClass::getInstance()->playEffect_fuc("mp3/start.mp3", false);

    topMask_ = tuk_CreateSprite_fuc("sorvak/home/shang_1.png");
    addChild(topMask_, 88, "topMask");

    giftBtn_ = tuk_CreateMySprite(
        "sorvak/home/shezhi.png", [this](MySprite* s) { onGiftClick(s); }, kClickEffectNone);
    if (giftBtn_ != nullptr) {
        // Only the button's own picture is made transparent; the looping armature added below is
        // what it shows.
        giftBtn_->setOpacity(0);
        addChild(giftBtn_, 88, "giftBtn");
        addLoopingArmature(giftBtn_, "sorvak/lihe/lihe_ad.ExportJson", "lihe_ad", "lihe_ad", 88);
    }

    touchBlocker_ = BgMaskDialogClass::create(1);
    // Rests behind the other children until onDragEnded raises it to z-order 999 for 0.1 s.
    addChild(touchBlocker_, -999, "BgMaskDialogClass");

    dragListener_ = eng::EventListenerTouchOneByOne::create();
    // Touches are not swallowed, so the list and the buttons still receive the ones this listener
    // follows.
    dragListener_->setSwallowTouches(false);
    // Accepting every touch is what brings the later move and end events; a plain tap therefore
    // reaches onDragEnded too.
    dragListener_->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    dragListener_->onTouchMoved = [this](eng::Touch* t, eng::Event*) { onDragMoved(t); };
    dragListener_->onTouchEnded = [this](eng::Touch*, eng::Event*) { onDragEnded(); };
    dragListener_->onTouchCancelled = [this](eng::Touch*, eng::Event*) { onDragCancelled(); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(dragListener_,
                                                                                               disc_);

    // Must stay after the nodes are built: the layout uses disc_, playPanel_, topMask_, topBar_
    // and levelLayer_ without a null check.
    layoutForCanvas_fuc(window);
}

void HomeSceneClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    const bool notched = CPlatformDelegateClass::getInstance()->isDeviceIPhoneX();
    // The offset shortens the list's travel on a notched device: in the collapsed layout the list
    // rises 225 - 30 = 195 points instead of 225.
    discNotchOffset_ = notched ? 30.0f : 0.0f;
    secondNotchOffset_ = notched ? 70.0f : 0.0f;
    levelLayer_->layoutForCanvas_fuc(canvas);  // its resting place first: the layout below uses it
    tuk_CoverCanvas_fuc(backdrop_, canvas);
    glow_->setPosition(canvas.width / 2.0f, canvas.height / 2.0f);
    topBar_->setPosition(canvas.width / 2.0f, canvas.height - 25.0f);
    if (setBtn_ != nullptr) setBtn_->setPosition(canvas.width - 25.0f, canvas.height - 25.0f);
    if (signBtn_ != nullptr) signBtn_->setPosition(25.0f, canvas.height - 125.0f);
    if (giftBtn_ != nullptr) giftBtn_->setPosition(canvas.width - 70.0f, canvas.height * 0.85f);

    // Origin of all drag arithmetic. On a canvas 1280 high it is 930, and the collapsed disc rests
    // at 930 + 350 = 1280, the top edge.
    discBaseY_ = canvas.height - 350.0f;
    disc_->setPositionX(canvas.width / 2.0f);
    playPanel_->setPositionX(canvas.width / 2.0f);
    topMask_->setPositionX(canvas.width / 2.0f);
    // For a height of 1280 the mask hides at 1547 and comes down to 1123. onDragMoved clamps to
    // this pair, so the bottom value must stay below the top one.
    maskTopY_ = canvas.height + 267.0f;
    maskBottomY_ = maskTopY_ - 424.0f;
    // At rest in the layout the player chose; a drag under way is let go of.
    dragFlag_ = 0;
    // True means the open layout. Zero-second moves are used so that a snap begun on the old
    // canvas cannot carry a node to its old target.
    if (GameDataClass::getInstance()->getTopMaskIsAtOrg()) {
        moveYTo(disc_, discBaseY_, 0.0f);
        moveYTo(playPanel_, discBaseY_, 0.0f);
        levelLayer_->setItemListViewPosY(levelLayer_->getGetOrgPosY());
        moveYTo(topMask_, maskTopY_, 0.0f);
    } else {
        updateTopMaskPosition();
    }
}

// disc_ is a transparent carrier: its position is what the drag reads and writes, while its
// children (halo, turning picture, rings and notes) are what shows. They are placed from its
// content size, so they follow it without being moved themselves.
void HomeSceneClass::buildDisc(int r) {
    const std::string picture = "sorvak/bg/diepian_" + std::to_string(r) + ".png";
    disc_ = tuk_CreateSprite_fuc(picture);
    disc_->setOpacity(0);
    addChild(disc_, 11, "crosshair");
    const eng::Size d = disc_->getContentSize();

    halo_ = tuk_CreateSprite_fuc("sorvak/home/ty.png");
    halo_->setPosition(d.width / 2.0f + 95.0f, d.height / 2.0f - 10.0f);
    disc_->addChild(halo_, -1, "halo");

    crosshair_ = tuk_CreateSprite_fuc(picture);
    // The turning picture sits crosshairLift_ (100) points above the carrier's centre, and the
    // note particles below take the same position.
    crosshair_->setPosition(d.width / 2.0f, d.height / 2.0f + static_cast<float>(crosshairLift_));
    disc_->addChild(crosshair_, 1, "crosshairNode");
    crosshair_->runAction(spinForever());

    ring1_ = tuk_CreateSprite_fuc("sorvak/home/tx_quan.png");
    ring1_->setPosition(d.width * 0.5f, d.height * 0.8f + 17.0f);
    disc_->addChild(ring1_, 11, "ring1");
    ring1_->runAction(ringPulse(2.0f, 1.5f));
    ring2_ = tuk_CreateSprite_fuc("sorvak/home/tx_quan.png");
    ring2_->setPosition(d.width * 0.5f, d.height * 0.8f + 17.0f);
    disc_->addChild(ring2_, 11, "ring2");
    ring2_->runAction(ringPulse(1.7f, 1.4f));

    eng::ParticleSystemQuad* notes = eng::ParticleSystemQuad::create("sorvak/plist/listen_note.plist");
    notes->setPosition(crosshair_->getPosition());
    notes->setScale(0.85f);
    disc_->addChild(notes, -1, "listen_note");
}

// The panel's own picture is transparent, and its children carry the song name and play button.
// That is why the drag fades the children and not the panel.
void HomeSceneClass::buildPlayPanel() {
    playPanel_ = tuk_CreateSprite_fuc("sorvak/home/shang_1.png");
    playPanel_->setOpacity(0);
    addChild(playPanel_, 89, "playBtnParent");
    const eng::Size p = playPanel_->getContentSize();

    GameDataClass* data = GameDataClass::getInstance();
    // May be null when the current index has no record; the label then starts empty and
    // onPlayClick looks the record up again.
    curRecord_ = SongRecordManagerClass::getInstance()->getRecord_fuc(data->getCurrPlaySongIdx());
    songLabel_ = MySelfLabelTTF::create(songLabelText(curRecord_, true), 35.0f, eng::Size(0, 0),
                                        eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    songLabel_->setTextColor(eng::Color4B(255, 255, 255, 255));
    songLabel_->setPosition(p.width * 0.5f, p.height * 0.3f + 5.0f);
    playPanel_->addChild(songLabel_, 1, "songName");

    playBtn_ = tuk_CreateMySprite(
        "sorvak/home/anniu_play.png", [this](MySprite* s) { onPlayClick(s); }, kClickEffectNone);
    // Without the button there is nothing to hold the label and the armature, but the song name is
    // already in place.
    if (playBtn_ == nullptr) return;
    playBtn_->setPosition(p.width * 0.5f, 25.0f);
    playPanel_->addChild(playBtn_, 1, "playBtn");
    playLabel_ = MultiLangLabelTTF::create("btn_play", 52.0f, kWhite);
    playLabel_->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    playLabel_->setPosition(perVec_fuc(0.5f, 0.5f, playBtn_));
    playBtn_->addChild(playLabel_, 1, "btn_play");
    addLoopingArmature(playBtn_, "sorvak/lihe/aniu.ExportJson", "aniu", "anniu2_idle", 88);
}

// ---- Buttons ------------------------------------------------------------------------------------

void HomeSceneClass::onBtnEffect_fuc() {
    if (GameDataClass::getInstance()->getIsVoiceEnable()) SongManagerClass::getInstance()->playBtn_Music();
}

// The home nodes are hidden while settings are open and come back through the back callback. The
// language screen in turn hides the settings layer and shows it again when it closes.
void HomeSceneClass::onSettingClick(MySprite*) {
    updateHomeUi(false);
    onBtnEffect_fuc();
    SettingLayerClass* settings = SettingLayerClass::create();
    settings->setBackCallback_fuc([this](eng::Node*) {
        onBtnEffect_fuc();
        updateHomeUi(true);
    });
    settings->setLanguageCallback_fuc([this](eng::Node*) {
        // A repeated request while the language screen is up is dropped, so only one is ever
        // stacked here.
        if (getChildByName("mLanguageLayer") != nullptr) return;
        LanguageSetSceneClass* languages = LanguageSetSceneClass::create();
        languages->setBackCallback_fuc([this](eng::Node*) {
            onBtnEffect_fuc();
            // The layer is looked up by name at the time of the call, so one that has already been
            // removed is simply not found.
            if (eng::Node* s = getChildByName("SettingLayerClass")) s->setVisible(true);
        });
        addChild(languages, 1000, "mLanguageLayer");
        onBtnEffect_fuc();
        if (eng::Node* s = getChildByName("SettingLayerClass")) s->setVisible(false);
    });
    // The sound back on, or the calibration's clicks over: the current song plays again.
    settings->setMusicCallback_fuc([this](eng::Node*) { changeMusic_fuc(); });
    addChild(settings, 89, "SettingLayerClass");
}

void HomeSceneClass::onSignInClick(MySprite*) {
    onBtnEffect_fuc();
    addChild(SignInDialogClass::create(), 99, "SignInDialogClass");
}

// Uses the record shown on the panel and falls back to the saved current index when there is none.
// The id then decides between the download screen and starting the game.
void HomeSceneClass::onPlayClick(MySprite*) {
    track_firebase_event("Player_Click_PlayStartBtn_HomeTop");
    onBtnEffect_fuc();
    GameDataClass* data = GameDataClass::getInstance();
    const SongRecordModel* record =
        curRecord_ != nullptr
            ? curRecord_
            : SongRecordManagerClass::getInstance()->getRecord_fuc(data->getCurrPlaySongIdx());
    if (record == nullptr) return;
    const int id = record->getID();
    // Home music stops before either path; resumeHomeMusic_fuc is what starts it again if the song
    // does not begin.
    SongManagerClass::getInstance()->stopMusicBg_fuc();
    // A current song whose audio has gone from the device is fetched again, as from its row.
    if (data->IsNeedDownLoad_fuc(id)) {
        showSongDownload_fuc(this, id);
        return;
    }
    SongRecordManagerClass::getInstance()->startGamePlay_fuc(id, false, true, true);
}

void HomeSceneClass::onGiftClick(MySprite*) {
    track_firebase_event("Player_Click_AD_AwardIcon");
    onBtnEffect_fuc();
    // The reward layer goes on the running scene when there is one, and on this scene otherwise.
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    (running != nullptr ? running : this)->addChild(RewardCoinsClass::create(), 110, "coins");
}

// ---- Panel, music, dialogs ----------------------------------------------------------------------

void HomeSceneClass::changgeSongInfo(SongRecordModel* record) {
    // A null record leaves the previous song on the panel and in curRecord_.
    if (record == nullptr) return;
    curRecord_ = record;
    if (songLabel_ == nullptr) {
        const eng::Size p = playPanel_->getContentSize();
        songLabel_ = MySelfLabelTTF::create("", 42.0f, eng::Size(0, 0), eng::TextHAlignment::CENTER,
                                            eng::TextVAlignment::CENTER);
        songLabel_->setTextColor(eng::Color4B(255, 255, 255, 255));
        songLabel_->setPosition(p.width * 0.5f, p.height * 0.3f + 5.0f);
        playPanel_->addChild(songLabel_, 1, "songName");
    }
    songLabel_->setString(songLabelText(record, false));
}

void HomeSceneClass::addSignNode() {
    if (!GameDataClass::getInstance()->getSignInState_fuc()) return;
    if (getChildByName("SignInDialogClass") != nullptr) return;  // one dialog, not a stack
    addChild(SignInDialogClass::create(), 99, "SignInDialogClass");
}

// The song comes from the saved index in GameDataClass, not from curRecord_, so the index has to
// be updated before this is called. An index without a record leaves the music as it is.
void HomeSceneClass::changeMusic_fuc() {
    SongRecordModel* record = SongRecordManagerClass::getInstance()->getRecord_fuc(
        GameDataClass::getInstance()->getCurrPlaySongIdx());
    if (record == nullptr) return;
    SongManagerClass::getInstance()->playNewBgMusic(record->getID(), true);
    record->setIsPaly(true);
}

void HomeSceneClass::resumeHomeMusic_fuc() {
    // The music goes first because it marks the record as playing, which the rows are then
    // refreshed from.
    changeMusic_fuc();
    if (levelLayer_ != nullptr) levelLayer_->updateView_fuc();
}

void HomeSceneClass::updateHomeUi(bool visible) {
    // The casts give the list a single element type. The null check below matters because the
    // three buttons may have failed to create.
    for (eng::Node* n : {static_cast<eng::Node*>(setBtn_), static_cast<eng::Node*>(disc_),
                         static_cast<eng::Node*>(levelLayer_), static_cast<eng::Node*>(topBar_),
                         static_cast<eng::Node*>(signBtn_), static_cast<eng::Node*>(playPanel_),
                         static_cast<eng::Node*>(giftBtn_), static_cast<eng::Node*>(topMask_)}) {
        if (n != nullptr) n->setVisible(visible);
    }
}

void HomeSceneClass::onkeyBack() {
    if (getChildByName("mTextDialogMc") != nullptr) return;
    if (eng::Scene* running = eng::Director::getInstance()->getRunningScene()) {
        // The order is the priority: one press removes the first match and returns, so stacked
        // layers close one at a time.
        for (const char* name : {"mVideoMcSp", "battleLoading", "fullad", "quit", "unlock"}) {
            if (eng::Node* n = running->getChildByName(name)) {
                n->removeFromParent();
                return;
            }
        }
    }
    if (eng::Node* exitDialog = getChildByName("mExitDialog")) {
        exitDialog->removeFromParent();
        return;
    }
    addChild(ExitDialogClass::create(), 10001, "mExitDialog");
}

void HomeSceneClass::onExit() {
    // A meteor wave schedules its successor, so the chain would not end by itself; this also drops
    // the blocker and after-stars calls still waiting.
    unscheduleAllCallbacks();
    CSceneExClass::onExit();
}

// ---- Meteors and the new-star flight ------------------------------------------------------------

void HomeSceneClass::addLx_fuc() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    eng::Random& random = eng::Random::shared();
    const int count = random.intIn(1, 3);
    for (int i = 0; i < count; ++i) {
        eng::Sprite* meteor = tuk_CreateSprite_fuc("sorvak/bg/lx.png");
        // Meteors start on the right edge in the top quarter: on a 720 by 1280 window, y is from
        // 960 to 1280. Equal x and y travel of -720 makes the path a 45 degree fall to the left
        // edge.
        meteor->setPosition(window.width,
                            window.height * 0.75f +
                                static_cast<float>(random.intIn(0, static_cast<int>(window.height * 0.25f))));
        // Hidden until its random delay has passed, or it would be seen standing at the edge.
        meteor->setOpacity(0);
        const float delay = random.realIn(0.0f, 1.0f);
        const float duration = random.realIn(1.0f, 2.0f);
        meteor->runAction(eng::Sequence::create({
            eng::DelayTime::create(delay),
            eng::FadeTo::create(0.0f, 255),
            eng::Spawn::create({eng::MoveBy::create(duration, eng::Vec2(-window.width, -window.width)),
                                eng::FadeOut::create(duration)}),
            eng::RemoveSelf::create(),
        }));
        addChild(meteor, 0, "lx");
    }
    scheduleOnce([this](float) { addLx_fuc(); }, static_cast<float>(random.intIn(3, 6)), kMeteorKey);
}

void HomeSceneClass::getNewStarAtc() {
    GameDataClass* data = GameDataClass::getInstance();
    const int n = data->getGetNewStarCount();
    if (n < 1) {
        // Stars counted by a settlement that never reached home (the window closed, the
        // process was killed) unlock their songs now, before the list is built.
        SongRecordManagerClass::getInstance()->updataSongUnlock();
        return;
    }
    // The run's stars are in the total already; the bar shows them when they arrive.
    if (topBar_ != nullptr && topBar_->getStarLabel() != nullptr) {
        // With a total of 20 and 3 new stars the bar starts at 17. The max keeps a total smaller
        // than n from showing as negative.
        topBar_->getStarLabel()->setString(std::to_string(std::max(0, data->getSaveGetStarCount() - n)));
    }
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    const float nf = static_cast<float>(n);

    BgMaskDialogClass* mask = BgMaskDialogClass::create(150);
    // Z-order 97 keeps the mask under the top bar and glows (99) and the stars (101), so these
    // stay clear while the rest is dimmed.
    addChild(mask, 97, "newStarMask");
    mask->runAction(eng::Sequence::create({
        eng::DelayTime::create(newStarMaskSeconds(n)),
        eng::CallFunc::create([mask] {
            if (mask->getMask() != nullptr) mask->getMask()->runAction(eng::FadeOut::create(0.1f));
        }),
        eng::DelayTime::create(0.1f),
        eng::RemoveSelf::create(),
    }));

    const eng::Vec2 counter(50.0f, window.height * 0.965f);
    for (int i = 0; i < n; ++i) {
        // l staggers the stars' appearance by 0.15 s; c + h is the wait before take-off, longer by
        // 0.05 s for each star. With 3 stars they take off at 1.15, 1.35 and 1.55 s and reach the
        // counter 0.25 s later.
        const float fi = static_cast<float>(i);
        const float c = nf * 0.1f;
        const float h = fi * 0.05f;
        const float l = 0.25f + fi * 0.15f;
        // One star is centred, two stand at -65 and +65, three at -120, 0 and +120.
        float dx = 0.0f;
        if (n == 2) dx = -65.0f + 130.0f * fi;
        if (n >= 3) dx = -120.0f + 120.0f * fi;

        eng::Sprite* star = tuk_CreateSprite_fuc("sorvak/bg/xx_shouji.png");
        star->setPosition(window.width / 2.0f + dx, window.height / 2.0f);
        star->setScale(0.3f);
        star->setOpacity(0);
        addChild(star, 101, "newStar");

        eng::Sprite* glow = tuk_CreateSprite_fuc("sorvak/bg/shouji_guang.png");
        glow->setPosition(counter);
        glow->setOpacity(0);
        addChild(glow, 99, "newStarGlow");
        glow->runAction(eng::Sequence::create({
            eng::DelayTime::create(h + c + l + 0.3f + 0.2f + 0.1f + 0.25f),
            eng::FadeTo::create(0.0f, 255),
            eng::Spawn::create(
                {eng::ScaleTo::create(0.1f, 2.0f), eng::FadeOut::create(0.3f), eng::CallFunc::create([] {
                     if (GameDataClass::getInstance()->getIsVoiceEnable()) {
                         SongManagerClass::getInstance()->playEffect_fuc("sorvak/mp3/addStar.mp3", false);
                     }
                 })}),
            eng::RemoveSelf::create(),
        }));

        // Kept in a vector so that the last star alone can get an extra step before its removal.
        std::vector<eng::FiniteTimeAction*> flight = {
            eng::DelayTime::create(l),
            eng::Spawn::create({eng::ScaleTo::create(0.3f, 1.2f), eng::FadeIn::create(0.3f)}),
            eng::ScaleTo::create(0.2f, 0.8f),
            eng::ScaleTo::create(0.1f, 1.0f),
            eng::DelayTime::create(c + h),
            eng::Spawn::create({eng::MoveTo::create(0.25f, counter), eng::ScaleTo::create(0.25f, 0.55f)}),
            eng::ScaleTo::create(0.1f, 1.2f),
            eng::ScaleTo::create(0.05f, 0.55f),
        };
        // The last star lands last, so its callback closes the whole flight. The count is cleared
        // before "star_up" is posted, so an observer reading it finds no stars pending. Until then
        // the count stays set, and a flight cut short does not clear it.
        if (i == n - 1) {
            flight.push_back(eng::CallFunc::create([this] {
                GameDataClass::getInstance()->setGetNewStarCount(0);  // shown: the flight is done
                eng::NotificationCenter::getInstance()->postNotification("star_up");
                SongRecordManagerClass::getInstance()->updataSongUnlock();
                scheduleOnce(
                    [this](float) {
                        changeMusic_fuc();
                        addSignNode();
                    },
                    0.1f, kAfterStarsKey);
            }));
        }
        // Removal comes after the callback, since it ends the star that runs the sequence.
        flight.push_back(eng::RemoveSelf::create());
        star->runAction(eng::Sequence::create(flight));
    }
}

// ---- The pull-up drag ---------------------------------------------------------------------------

void HomeSceneClass::onDragMoved(eng::Touch* touch) {
    if (levelLayer_ == nullptr || disc_ == nullptr) return;
    const float dy = touch->getLocation().y - touch->getPreviousLocation().y;
    const float d = discBaseY_;
    const float step = dy * 300.0f / 175.0f;
    const float target = disc_->getPositionY() + step;
    // A step that would leave the range is dropped whole rather than clamped.
    if (target < d || target > d + kCollapse) return;
    if (!levelLayer_->getItemViewIsCanMove(dy >= 0.0f)) return;
    dragFlag_ = 1;
    // The list follows the finger one to one, or at (300 - 30) / 300 = 0.9 on a notched device.
    levelLayer_->setItemListViewSizeHeight(dy * (300.0f - discNotchOffset_) / 300.0f);
    // A snap still running would overwrite the positions set below on its next frame.
    disc_->stopActionByTag(kMoveTag);
    playPanel_->stopActionByTag(kMoveTag);
    topMask_->stopActionByTag(kMoveTag);
    disc_->setPositionY(target);
    playPanel_->setPositionY(playPanel_->getPositionY() + dy * 300.0f / 230.0f);
    // The mask moves against the disc and speeds up once target + dy is more than 120 points above
    // the base: a 7 point step then moves it 20 instead of 12. The clamp below absorbs any excess.
    const float maskStep = (target + dy > d + 120.0f) ? dy * 300.0f / 180.0f * 300.0f / 175.0f : step;
    topMask_->setPositionY(std::clamp(topMask_->getPositionY() - maskStep, maskBottomY_, maskTopY_));
    changeTopMaskIdel(target, true, dy > 0.0f);
}

// Derives the look from the disc's height above its base, limited to 0 to 300: at 150 the picture
// and halo are at scale 1.5. Rotation is added per call, by up to 10 degrees, so it depends on the
// number of move events and not on height alone.
void HomeSceneClass::changeTopMaskIdel(float y, bool dragging, bool up) {
    const float a = std::clamp(y - discBaseY_, 0.0f, 300.0f);
    // The idle spin and any snap must stop, or they would fight the scale and rotation set here.
    crosshair_->stopAllActions();
    crosshair_->setScale(1.0f + a / 300.0f);
    crosshair_->setRotation(crosshair_->getRotation() + (up ? 1.0f : -1.0f) * a / 300.0f * 10.0f);
    if (dragging) {
        // During the drag the rings freeze and drop behind the disc's picture; resumeIdleSpin
        // undoes both.
        for (eng::Sprite* ring : {ring1_, ring2_}) {
            ring->pause();
            ring->setLocalZOrder(-1);
        }
    } else {
        resumeIdleSpin();
    }
    halo_->setScale(1.0f + a / 300.0f);
    // The panel's children fade out, stay hidden and return: a height of 60 gives 0.5, 120 up to
    // 250 gives 0, 275 gives 0.5 and 300 gives 1.
    float f = 1.0f;
    if (a < 120.0f) {
        f = (120.0f - a) / 120.0f;
    } else if (a < 250.0f) {
        f = 0.0f;
    } else {
        f = (a - 250.0f) / 50.0f;
    }
    setChildrenOpacity(playPanel_, static_cast<uint8_t>(255.0f * std::clamp(f, 0.0f, 1.0f)));
}

void HomeSceneClass::resumeIdleSpin() {
    // Stopping the old spin first keeps repeated calls from stacking spins and doubling the speed.
    crosshair_->stopActionByTag(kSpinTag);
    crosshair_->runAction(spinForever());
    for (eng::Sprite* ring : {ring1_, ring2_}) {
        ring->resume();
        ring->setLocalZOrder(11);
    }
}

// Eases the picture and halo back to scale 1 and the panel's children to full opacity, for either
// layout. stopAllActions ends the spin as well, so the closing callback has to restart it and
// release the rings.
void HomeSceneClass::snapLook(float y, bool up) {
    crosshair_->stopAllActions();
    // The turn grows with the distance dragged: 120 points give 120 / 300 * 175 = 70 degrees,
    // positive towards the collapsed layout and negative on the way back.
    const float turn = (y - discBaseY_) / 300.0f * 175.0f * (up ? 1.0f : -1.0f);
    crosshair_->runAction(eng::Sequence::create({
        eng::Spawn::create(
            {eng::ScaleTo::create(kSnapSeconds, 1.0f), eng::RotateBy::create(kSnapSeconds, turn)}),
        eng::CallFunc::create([this] { resumeIdleSpin(); }),
    }));
    halo_->runAction(eng::ScaleTo::create(kSnapSeconds, 1.0f));
    setChildrenOpacityAtc(playPanel_, 255, kSnapSeconds);
}

// Passing the base height makes the travel 0, which means scale 1, no added rotation and full
// opacity, wherever the disc really is.
void HomeSceneClass::restingLook() { changeTopMaskIdel(discBaseY_, false, false); }

// Runs at the end of every touch, taps included. The disc's height alone picks the layout, and the
// choice is saved so that layoutForCanvas_fuc can restore it.
void HomeSceneClass::onDragEnded() {
    if (disc_ == nullptr) return;
    // Taps must not land while the layout snaps.
    touchBlocker_->setLocalZOrder(999);
    // The 0.1 s matches kSnapSeconds, so input returns as the snap finishes.
    scheduleOnce([this](float) { touchBlocker_->setLocalZOrder(-999); }, 0.1f, kBlockerKey);
    dragFlag_ = 0;
    const float y = disc_->getPositionY();
    const float d = discBaseY_;
    GameDataClass* data = GameDataClass::getInstance();
    // At the base the open layout already holds and there is nothing to move.
    if (y <= d) return;
    if (y < d + kSnapThreshold) {
        moveYTo(disc_, d, kSnapSeconds);
        moveYTo(playPanel_, d, kSnapSeconds);
        levelLayer_->setItemListViewMoveYAtc(levelLayer_->getGetOrgPosY(), kSnapSeconds);
        moveYTo(topMask_, maskTopY_, kSnapSeconds);
        data->setTopMaskIsAtOrg(true);
        snapLook(y, false);
        return;
    }
    // These four targets are the ones updateTopMaskPosition sets at once; keep the two in step, or
    // a new canvas would shift the collapsed layout.
    moveYTo(disc_, d + kCollapse, kSnapSeconds);
    moveYTo(playPanel_, d + 280.0f, kSnapSeconds);
    levelLayer_->setItemListViewMoveYAtc(levelLayer_->getGetOrgPosY() + 225.0f - discNotchOffset_,
                                         kSnapSeconds);
    moveYTo(topMask_, maskBottomY_, kSnapSeconds);
    data->setTopMaskIsAtOrg(false);
    snapLook(y, true);
}

// Settles at once, without animation, and leaves the saved layout choice alone. Its limits differ
// from a normal release: under 150 points the parts return to the base, and from 150 to 300 they
// are placed at 300 for the disc, 230 for the panel and 175 less the notch offset for the list.
void HomeSceneClass::onDragCancelled() {
    if (disc_ == nullptr) return;
    dragFlag_ = 0;
    const float y = disc_->getPositionY();
    const float d = discBaseY_;
    if (y < d) {
        restingLook();
    } else if (y < d + 150.0f) {
        moveYTo(disc_, d, 0.0f);
        moveYTo(playPanel_, d, 0.0f);
        levelLayer_->setItemListViewPosY(levelLayer_->getGetOrgPosY());
        moveYTo(topMask_, maskTopY_, 0.0f);
        restingLook();
    } else if (y <= d + 300.0f) {
        moveYTo(disc_, d + 300.0f, 0.0f);
        moveYTo(playPanel_, d + 230.0f, 0.0f);
        levelLayer_->setItemListViewPosY(levelLayer_->getGetOrgPosY() + 175.0f - discNotchOffset_);
        moveYTo(topMask_, maskBottomY_, 0.0f);
        restingLook();
    }
}

void HomeSceneClass::updateTopMaskPosition() {
    moveYTo(disc_, discBaseY_ + kCollapse, 0.0f);
    moveYTo(playPanel_, discBaseY_ + 280.0f, 0.0f);
    // Measured from the list's own resting place, so levelLayer_ must have been laid out for the
    // current canvas first.
    levelLayer_->setItemListViewPosY(levelLayer_->getGetOrgPosY() + 225.0f - discNotchOffset_);
    moveYTo(topMask_, maskBottomY_, 0.0f);
}
