/*
 * Builds a scrolling column of settings rows and keeps their pictures and numbers in step with the
 * stored settings. A tap or a slider move writes the new value to the object that holds it, and
 * then the row's switch or value label is found by its child name and updated, so those names tie
 * the building code to setSwitch and refreshValues. refreshValues serves the first build, the
 * slider, a change of language and the return from the calibration alike. The view is built once,
 * on the first entry, while the touch blocker is made on entry and dropped on exit. The same
 * layout method ends the build and answers a changed canvas.
 */
#include "ui/SettingLayerClass.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/NotificationCenter.h"
#include "data/CStrinCfgClass.h"
#include "data/MultiLangLabelTTF.h"
#include "data/MySelfLabelTTF.h"
#include "kit/MySprite.h"
#include "kit/create_9scale_mask.h"
#include "kit/tukBackKeyHandler.h"
#include "kit/tukUIKit.h"
#include "kit/tukUISliderClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "render/Scale9Sprite.h"
#include "render/ScrollView.h"
#include "render/Sprite.h"
#include "services/AudioEngine.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "ui/EvaluationDialog.h"
#include "ui/HomeDialogKit.h"
#include "ui/CalibrationLayerClass.h"
#include "ui/SettingItemClass.h"

namespace {
const eng::Color3B kValueColour(177, 255, 236);

// The text of a key with one whole number filled in (the format comes from a data file).
std::string formatted(const char* key, int value) { return tuk_formatString_fuc(getLocalString_fuc(key), value); }

// An on/off switch on the right of a row: two pictures, the one of the state shown.
void addSwitch(SettingItemClass* row, bool on) {
    // Both pictures stay in the box and just their visibility changes, so a flip loads nothing.
    // setSwitch finds them again by the names "switch", "on" and "off".
    eng::Node* box = eng::Node::create();
    box->setPosition(perVec_fuc(0.84f, 0.5f, row));
    for (const auto& [name, picture] : {std::pair<const char*, const char*>{"on", "sorvak/setting/kaiguan_on.png"},
                                        {"off", "sorvak/setting/kaiguan_off.png"}}) {
        eng::Sprite* state = tuk_CreateSprite_fuc(picture);
        box->addChild(state, 0, name);
    }
    row->addChild(box, 1, "switch");
    box->getChildByName("on")->setVisible(on);
    box->getChildByName("off")->setVisible(!on);
}

// A value label starts empty; refreshValues looks it up under this name and writes the text. The
// anchor decides which way a longer text grows: from the middle for the volume, to the left for
// the sync offset, whose right edge stays put beside the arrow.
MySelfLabelTTF* valueLabel(eng::Node* row, const char* name, const eng::Vec2& at, const eng::Vec2& anchor) {
    MySelfLabelTTF* label =
        MySelfLabelTTF::create("", 27, eng::Size::ZERO, eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setColor(kValueColour);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    row->addChild(label, 1, name);
    return label;
}
}  // namespace

SettingLayerClass* SettingLayerClass::create() {
    auto* l = new SettingLayerClass();
    l->autorelease();
    return l;
}

void SettingLayerClass::onEnter() {
    eng::Layer::onEnter();
    GameDataClass::getInstance()->setBannterAdsVisible_fuc(true);
    // The build comes first because it creates the mask that the lookup below finds as "mBgLayer".
    // On a later entry the rows are kept and just the blocker is made anew.
    if (container_ == nullptr) initView_fuc();
    if (listener_ == nullptr) {
        if (eng::Node* mask = getChildByName("mBgLayer")) {
            listener_ = eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(mask);
        }
    }
}

// The language observer added in initView_fuc captures this, so it has to go before the object
// does, or the next notice would call into a destroyed screen.
SettingLayerClass::~SettingLayerClass() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

void SettingLayerClass::onExit() {
    GameDataClass::getInstance()->setBannterAdsVisible_fuc(false);
    if (listener_ != nullptr) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        // Cleared so that the next onEnter sees no listener and registers the blocker again.
        listener_ = nullptr;
    }
    eng::Layer::onExit();
}

void SettingLayerClass::initView_fuc() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    eng::Scale9Sprite* mask = create_9scale_mask(this);
    // The mask is fully transparent: it gives the touch blocker a node to work on and leaves the
    // home scene visible.
    mask->setOpacity(0);
    mask->setName("mBgLayer");

    // If the button cannot be made, close_ stays null and layoutForCanvas_fuc skips it. The back
    // key is tied to this same button, so it exists just when the button does.
    if (MySprite* close = tuk_CreateMySprite(
            "sorvak/language/guanbi.png", [this](MySprite*) { onClose(); }, kClickEffectNone)) {
        close->setAnchorPoint(eng::Vec2(1.0f, 1.0f));
        addChild(close, 10, "close");
        close_ = close;
        tuk_AddBackKeyButton_fuc(this, close);
    }

    container_ = eng::Node::create();

    struct Row {
        SettingItemClass* item;
        float y;
        int order;
        const char* name;
    };
    // The rows added above the language row, top first; the three below keep their places.
    std::vector<SettingItemClass*> added;
    // These rows have to be made first: how many there are decides their heights in the container
    // and the container's own height.
    addSoundRows(&added);
    std::vector<Row> rows;
    const int above = static_cast<int>(added.size());
    for (int i = 0; i < above; ++i) {
        // With four rows added, the first has step 4, so it stands at 500 + 4 * 135 = 1040 and
        // moves first (order 0), while the last stands at 635 with order 3. Without the vibration
        // row the first stands at 905 with order 1. Either way the order runs on without a gap
        // into the language row's 4.
        const int step = above - i;  // rows between it and the language row, itself counted
        rows.push_back({added[size_t(i)], kLanguageRowY + kRowStep * static_cast<float>(step), 4 - step,
                        added[size_t(i)]->getName().c_str()});
    }
    // Four added rows give 500 + 135 * 5 = 1175, one step above the top row's position at 1040.
    const float containerH = containerHeight(above);
    container_->setContentSize(eng::Size(win.width, containerH));

    // The callback is looked up at the moment of the tap, so it may be set after the screen is
    // built; with none set the tap does nothing.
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
    // A row is null when its plate cannot be loaded, so the version label is attached just when
    // there is a row to hold it.
    if (info != nullptr) {
        MySelfLabelTTF* version =
            MySelfLabelTTF::create(CPlatformDelegateClass::getInstance()->getCurVersionName(), 27,
                                   eng::Size::ZERO, eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        version->setColor(eng::Color3B::WHITE);
        version->setPosition(perVec_fuc(0.8f, 0.5f, info));
        info->addChild(version, 0, "version");
    }
    // The fixed heights keep the same step of 135 downwards: 500, 365, 230. Their orders 4 to 6
    // start them 0.2, 0.25 and 0.3 seconds after the build.
    for (const Row& r : {Row{language, kLanguageRowY, 4, "languageRow"}, Row{rating, 365, 5, "ratingRow"},
                         Row{info, 230, 6, "informationRow"}}) {
        rows.push_back(r);
    }
    for (const Row& r : rows) {
        if (r.item == nullptr) continue;
        // Each row starts one window width to the right and overshoots by 100 points on the way in.
        r.item->setPosition(eng::Vec2(win.width / 2 + 50 + win.width, r.y));
        // On a canvas 750 wide a row starts at 1175, runs left by 850 to 325 and comes back by 100
        // to rest at 425, which is the middle plus 50. layoutForCanvas_fuc uses the same resting
        // place, so the two have to change together.
        r.item->runAction(eng::Sequence::create({eng::DelayTime::create(static_cast<float>(r.order) * 0.05f),
                                                 eng::MoveBy::create(0.15f, eng::Vec2(-win.width - 100, 0)),
                                                 eng::MoveBy::create(0.05f, eng::Vec2(100, 0))}));
        if (r.item->getParent() == nullptr) container_->addChild(r.item, 0, r.name);
    }
    // Has to follow the loop above, since the value labels are reached through the container by
    // row name.
    refreshValues();
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref*) { refreshValues(); }, "notify_language");

    // The list is made with the very size layoutForCanvas_fuc works out for this canvas. That call
    // then finds the size unchanged and returns early, which leaves the slide-in running.
    list_ = eng::ScrollView::create(eng::Size(win.width, listHeightFor(win)), container_);
    list_->setDirection(eng::ScrollView::Direction::VERTICAL);
    // View height minus container height puts the container's top at the top of the view. For a
    // canvas 1334 high with a bottom margin of 150 the view is 1054, so four added rows (1175)
    // start at an offset of -121.
    list_->setContentOffset(eng::Vec2(0, listHeightFor(win) - containerH));
    addChild(list_, 10, "rowList");
    layoutForCanvas_fuc(win);
}

float SettingLayerClass::listBottom() {
    return CPlatformDelegateClass::getInstance()->isDeviceIPhoneX() ? 210.0f : 150.0f;
}

float SettingLayerClass::listHeightFor(const eng::Size& canvas) {
    return canvas.height - 130 - listBottom();
}

void SettingLayerClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    list_->setPosition(eng::Vec2(0, listBottom()));
    if (close_ != nullptr) close_->setPosition(eng::Vec2(canvas.width - 25, canvas.height - 25));
    const eng::Size view(canvas.width, listHeightFor(canvas));
    const eng::Size was = list_->getViewSize();
    // Positions are set before this return because a newly built list needs them too; what follows
    // is for a canvas of another size.
    if (view == was) return;
    // The offset counts from the bottom of the view: the rows keep their distance to its top.
    const float y = list_->getContentOffset().y + view.height - was.height;
    list_->setViewSize(view);
    container_->setContentSize(eng::Size(canvas.width, container_->getContentSize().height));
    // Asked for after both sizes are set, since the limit depends on them. If the rows fit, they
    // are held at the top of the view; otherwise the kept offset is limited to the range from
    // lowest to 0. The split also keeps std::clamp within its rule that the lower bound must not
    // exceed the upper. A view that grows by 100 turns an offset of -121 into -21, which leaves
    // the top row where it was relative to the view's top.
    const float lowest = list_->minContainerOffset().y;  // above 0 when every row fits
    list_->setContentOffset(eng::Vec2(0, lowest >= 0.0f ? lowest : std::clamp(y, lowest, 0.0f)));
    // The rows stand at the middle of the list, a little right of it.
    for (eng::Node* row : container_->getChildren()) {
        // A slide-in still running would go on shifting the row from its new place, so it is
        // stopped before the final x is set.
        row->stopAllActions();
        row->setPositionX(canvas.width / 2 + 50);
    }
}

// Rows are pushed from top to bottom, and initView_fuc takes their places from that order. A row
// that could not be made is left out of the list, so the others close up and no gap remains.
void SettingLayerClass::addSoundRows(std::vector<SettingItemClass*>* rows) {
    auto title = [](const char* key) { return MultiLangLabelTTF::create(key, 35, eng::Color3B::WHITE); };
    auto keep = [&](SettingItemClass* row, const char* name) {
        if (row == nullptr) return;
        row->setName(name);
        rows->push_back(row);
    };
    if (SettingItemClass* sound = SettingItemClass::create(
            "sorvak/setting/shengyin.png", [this](MySprite*) { toggleSound(); }, title("setting_sound"), false,
            eng::Color3B::WHITE)) {
        addSwitch(sound, GameDataClass::getInstance()->getIsVoiceEnable());
        keep(sound, "soundRow");
    }
    CPlatformDelegateClass* platform = CPlatformDelegateClass::getInstance();
    // On a device that cannot vibrate the row is never made; setSwitch copes with its absence.
    if (platform->canVibrate()) {
        if (SettingItemClass* vibration = SettingItemClass::create(
                "sorvak/setting/zhendong.png", [this](MySprite*) { toggleVibration(); }, title("setting_vibration"),
                false, eng::Color3B::WHITE)) {
            addSwitch(vibration, platform->getEnableShake());
            keep(vibration, "vibrationRow");
        }
    }
    if (SettingItemClass* volume = SettingItemClass::create("sorvak/setting/yinliang.png", nullptr,
                                                            title("setting_volume"), false, eng::Color3B::WHITE)) {
        // Two lines: the title above, the slider and its value below.
        const eng::Size s = volume->getContentSize();
        volume->getTitleTTF()->setPosition(eng::Vec2(s.width * 0.15f, s.height * 0.72f));
        tukUISliderClass* slider = tukUISliderClass::create(
            "sorvak/setting/huatiao_di.png", "sorvak/setting/huatiao.png", "sorvak/setting/huakuai.png");
        slider->setPosition(eng::Vec2(s.width * 0.15f + slider->getContentSize().width / 2, s.height * 0.27f));
        // The stored volume is set before the change callback is attached, so placing the slider
        // cannot come back as a change and be saved again.
        slider->setPercent(GameDataClass::getInstance()->getMusicVolume_fuc());
        // The order matters: the volume is stored, then applied to the player, then read back from
        // the store for the label.
        slider->setChangeCallback([this](int percent) {
            GameDataClass::getInstance()->setMusicVolume_fuc(percent);
            SongManagerClass::getInstance()->applyPlayerMusicVolume_fuc();
            refreshValues();
        });
        volume->addChild(slider, 1, "slider");
        valueLabel(volume, "volumeValue", eng::Vec2(s.width * 0.8f, s.height * 0.27f), eng::Vec2(0.5f, 0.5f));
        keep(volume, "volumeRow");
    }
    if (SettingItemClass* sync = SettingItemClass::create(
            "sorvak/setting/tongbu.png", [this](MySprite*) { openSync(); }, title("setting_sync"), true,
            eng::Color3B::WHITE)) {
        valueLabel(sync, "syncValue", perVec_fuc(0.79f, 0.5f, sync), eng::Vec2(1.0f, 0.5f));
        keep(sync, "syncRow");
    }
}

// Rows and labels that are missing are passed over, so this can be called before the build or when
// a row failed to load.
void SettingLayerClass::refreshValues() {
    if (container_ == nullptr) return;
    if (eng::Node* row = container_->getChildByName("volumeRow")) {
        if (auto* label = dynamic_cast<MySelfLabelTTF*>(row->getChildByName("volumeValue")))
            label->updateView_fuc(formatted("setting_percent", GameDataClass::getInstance()->getMusicVolume_fuc()));
    }
    if (eng::Node* row = container_->getChildByName("syncRow")) {
        // The engine keeps the offset in seconds. Rounding shows 0.0456 as 46 ms, where a plain
        // cast would cut it to 45.
        const double ms = eng::AudioEngine::getInstance()->getAudioOffset() * 1000.0;
        if (auto* label = dynamic_cast<MySelfLabelTTF*>(row->getChildByName("syncValue")))
            label->updateView_fuc(formatted("setting_ms", static_cast<int>(std::lround(ms))));
    }
}

// Changes the picture and not the setting; callers store the new state themselves. It does nothing
// when the row was not made.
void SettingLayerClass::setSwitch(const char* row, bool on) {
    eng::Node* item = container_ != nullptr ? container_->getChildByName(row) : nullptr;
    eng::Node* box = item != nullptr ? item->getChildByName("switch") : nullptr;
    if (box == nullptr) return;
    box->getChildByName("on")->setVisible(on);
    box->getChildByName("off")->setVisible(!on);
}

// The new state is stored before the click is played, so the click falls under the sound being on.
// Switching off returns early: no click and no request to start the music again.
void SettingLayerClass::toggleSound() {
    const bool on = !GameDataClass::getInstance()->getIsVoiceEnable();
    SongManagerClass* songs = SongManagerClass::getInstance();
    songs->setIsVoiceEnable_fuc(on);
    setSwitch("soundRow", on);
    if (!on) return;
    songs->playBtn_Music();
    if (music_) music_(this);
}

void SettingLayerClass::toggleVibration() {
    CPlatformDelegateClass* platform = CPlatformDelegateClass::getInstance();
    platform->setEnableShake(!platform->getEnableShake());
    // The state is read back from the platform after the write, so the switch shows what is really
    // in force.
    setSwitch("vibrationRow", platform->getEnableShake());
    SongManagerClass::getInstance()->playBtn_Music();
}

void SettingLayerClass::openSync() {
    // The child's name serves as the "already open" mark, so a second call cannot stack another
    // calibration on the first.
    if (getChildByName("CalibrationLayerClass") != nullptr) return;
    CalibrationLayerClass* calibration = CalibrationLayerClass::create();
    // Undoes the hiding below and rereads the offset, which the calibration may have changed,
    // before asking for the music again.
    calibration->setBackCallback_fuc([this](eng::Node*) {
        for (const char* name : {"rowList", "close"})
            if (eng::Node* n = getChildByName(name)) n->setVisible(true);
        refreshValues();
        if (music_) music_(this);
    });
    for (const char* name : {"rowList", "close"})
        if (eng::Node* n = getChildByName(name)) n->setVisible(false);
    addChild(calibration, 1000, "CalibrationLayerClass");
}

// The screen passes itself as the last argument, so the back callback gets it as its node.
void SettingLayerClass::onClose() { homeDialogClose(this, {back_}, this); }

void SettingLayerClass::openRating() {
    // Looked up by name as in openSync, so repeated taps open one dialog.
    if (getChildByName("mEvaluationDialog") != nullptr) return;
    EvaluationDialog* dialog = EvaluationDialog::create();
    dialog->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    dialog->setPosition(eng::Vec2(0, 0));
    addChild(dialog, 999, "mEvaluationDialog");
}
