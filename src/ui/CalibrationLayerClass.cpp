/*
 * Runs the audio-sync screen as a set of phases: it plays the click track once, turns touches into
 * times on the music clock and hands them to the measurement. When enough taps are in or the track
 * ends, a steady result can be stored, measured again or tried with tiles falling to the looping
 * track. Phase changes go through showPhase, which sets what is visible and lays it out, while
 * update drives the animation from the music position. The trial changes the engine's offset, so
 * stopping the clicks also puts the stored one back.
 */
#include "ui/CalibrationLayerClass.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "data/CStrinCfgClass.h"
#include "data/MultiLangLabelTTF.h"
#include "data/MySelfLabelTTF.h"
#include "kit/MySprite.h"
#include "kit/create_9scale_mask.h"
#include "kit/tukBackKeyHandler.h"
#include "kit/tukUIKit.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "services/AudioEngine.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "ui/HomeDialogKit.h"

namespace {
// How long a beat's pulse lasts, and how far the ring grows on it.
constexpr double kPulseSeconds = 0.3;
constexpr float kPulseGrowth = 0.25f;
// The check: tiles fall from here (window heights) onto the line at 0.3 (as on the board) in
// this many seconds, and fade out just after it.
constexpr float kLineY = 0.3f;
constexpr float kTileTopY = 0.62f;
constexpr double kTileFallSeconds = 1.2;
constexpr double kTileFadeSeconds = 0.12;
// Size of the sprite pool that moveTiles hands out anew on each update; beats beyond this number
// in the visible span are not drawn.
constexpr int kTiles = 4;
// What --audio-offset accepts.
constexpr int kMinOffsetMs = -1000;
constexpr int kMaxOffsetMs = 2000;
const eng::Color3B kTextColour(230, 236, 255);

// The text of key with up to two whole numbers filled in, in order (the format comes from a data
// file, so only integer conversions are ever filled).
std::string formatted(const char* key, int first, int second = 0) {
    return tuk_formatString_fuc(tuk_formatString_fuc(getLocalString_fuc(key), first), second);
}

// The phases in which the click track plays for tapping. Touches are passed on in both, since the
// measurement itself refuses taps on warm-up beats.
bool measuring(CalibrationLayerClass::Phase p) {
    return p == CalibrationLayerClass::Phase::Listening || p == CalibrationLayerClass::Phase::Measuring;
}

}  // namespace

CalibrationLayerClass* CalibrationLayerClass::create() {
    auto* l = new CalibrationLayerClass();
    l->autorelease();
    return l;
}

int CalibrationLayerClass::getProposedOffsetMs() const {
    // The music clock already had the old offset taken off while the taps were timed, so the
    // median is only what remains and is added to it. An old offset of 50 ms and a median of 29.6
    // ms give 79.6, rounded to 80. The limits apply after rounding.
    const long ms = std::lround(offsetWhileMeasuringMs_ + measure_.getOffsetMs());
    return static_cast<int>(std::clamp<long>(ms, kMinOffsetMs, kMaxOffsetMs));
}

void CalibrationLayerClass::onEnter() {
    eng::Layer::onEnter();
    // The view is built once, however often the layer is entered. It has to exist before start,
    // because start ends in showPhase, which uses the labels and sprites without null checks.
    if (!built_) {
        built_ = true;
        initView_fuc();
        start();
    }
    scheduleUpdate();
}

void CalibrationLayerClass::onExit() {
    // Covers leaving by a route other than onClose, so neither the click track nor a tried offset
    // outlives the screen.
    stopClicks();
    unscheduleUpdate();
    eng::Layer::onExit();
}

void CalibrationLayerClass::initView_fuc() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    eng::Scale9Sprite* mask = create_9scale_mask(this);
    mask->setOpacity(235);
    mask->setName("mBgLayer");
    // Every touch on the screen is a tap on the beat (the buttons above it take their own); the
    // listener goes with the mask.
    auto* taps = eng::EventListenerTouchOneByOne::create();
    taps->setSwallowTouches(true);
    taps->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTap(t); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(taps, mask);
    // Back closes this screen and goes no further.
    tuk_AddBackKeyHandler_fuc(this, [this] {
        onClose();
        return true;
    });

    if (MySprite* close = tuk_CreateMySprite(
            "sorvak/language/guanbi.png", [this](MySprite*) { onClose(); }, kClickEffectNone)) {
        close->setAnchorPoint(eng::Vec2(1.0f, 1.0f));
        addChild(close, 10, "close");
    }
    MultiLangLabelTTF* title = MultiLangLabelTTF::create("setting_sync", 44, eng::Color3B::WHITE);
    addChild(title, 1, "title");

    hint_ = MultiLangLabelTTF::create("sync_hint", 30, eng::Size(win.width * 0.8f, 110), eng::TextHAlignment::CENTER,
                                      eng::TextVAlignment::CENTER);
    hint_->setColor(kTextColour);
    addChild(hint_, 1, "hint");

    ring_ = tuk_CreateSprite_fuc("sorvak/setting/quan.png");
    addChild(ring_, 1, "ring");
    dot_ = tuk_CreateSprite_fuc("sorvak/setting/quan_xin.png");
    addChild(dot_, 2, "beat");

    status_ = MySelfLabelTTF::create("", 36, eng::Size(win.width * 0.9f, 0), eng::TextHAlignment::CENTER,
                                     eng::TextVAlignment::CENTER);
    addChild(status_, 1, "status");
    spread_ = MySelfLabelTTF::create("", 30, eng::Size::ZERO, eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    spread_->setColor(kTextColour);
    addChild(spread_, 1, "spread");

    line_ = tuk_CreateSprite_fuc("guide/xinshou_xuxian.png");
    addChild(line_, 1, "line");
    for (int i = 0; i < kTiles; ++i) {
        eng::Sprite* tile = tuk_CreateSprite_fuc("gameSc/1_yx_pic_1.png");
        // Anchored at the middle of the bottom edge, so that edge is what meets the line at the
        // moment of the beat.
        tile->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
        tile->setVisible(false);
        addChild(tile, 2, "tile");
        tiles_.push_back(tile);
    }

    // The names are the link to layoutForCanvas_fuc and showPhase, which look the buttons up by
    // them and skip one they don't find. A name changed here alone leaves its button unplaced and
    // its visibility unmanaged.
    addButton("reset", "sorvak/setting/anniu_hong.png", "sync_reset", &CalibrationLayerClass::onReset);
    addButton("apply", "sorvak/setting/anniu_lan.png", "sync_apply", &CalibrationLayerClass::onApply);
    addButton("retry", "sorvak/setting/anniu_hong.png", "sync_retry", &CalibrationLayerClass::onRetry);
    addButton("check", "sorvak/setting/anniu_lan.png", "sync_check", &CalibrationLayerClass::onCheck);
    layoutForCanvas_fuc(win);
}

void CalibrationLayerClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    // A null ring means the view isn't built yet, so a layout request that comes before the first
    // onEnter does nothing.
    if (ring_ == nullptr) return;
    const float w = canvas.width, h = canvas.height;
    if (eng::Node* close = getChildByName("close")) close->setPosition(eng::Vec2(w - 25, h - 25));
    if (eng::Node* title = getChildByName("title")) title->setPosition(eng::Vec2(w / 2, h - 90));
    // The check drops its tiles where the result stood: the offset moves up under its hint, the
    // spread gives way.
    const bool checking = phase_ == Phase::Checking;
    // On a canvas 1000 high the hint stands at 800 and the status at 360. During the check they
    // move to 860 and 760, clear of the tiles, whose bottom edges start at 620.
    hint_->setDimensions(w * 0.8f, 110);
    hint_->setPosition(eng::Vec2(w / 2, h * (checking ? 0.86f : 0.8f)));
    status_->setDimensions(w * 0.9f, 0);
    status_->setPosition(eng::Vec2(w / 2, checking ? h * 0.86f - 100 : h * 0.36f));
    spread_->setPosition(eng::Vec2(w / 2, h * 0.36f - 56));
    ring_->setPosition(eng::Vec2(w / 2, h * 0.56f));
    dot_->setPosition(ring_->getPosition());
    line_->setPosition(eng::Vec2(w / 2, h * kLineY));
    // Stretches the line to the full canvas width: a picture 200 wide on a canvas of 1000 gets
    // scale 5. The test avoids dividing by zero when the picture has no width.
    if (line_->getContentSize().width > 0) line_->setScaleX(w / line_->getContentSize().width);
    // The horizontal places are fractions of the canvas width, while the vertical ones are used as
    // they are, so the button rows don't move with the canvas height.
    const float left = w * kLeftButtonX, right = w * kRightButtonX;
    for (auto [name, x, y] : {std::tuple<const char*, float, float>{"reset", left, kLowerButtonsY},
                              {"apply", right, kLowerButtonsY},
                              {"retry", left, kUpperButtonsY},
                              {"check", right, kUpperButtonsY}}) {
        if (eng::Node* button = getChildByName(name)) button->setPosition(eng::Vec2(x, y));
    }
}

MySprite* CalibrationLayerClass::addButton(const char* name, const char* picture, const char* textKey,
                                           void (CalibrationLayerClass::*action)()) {
    MySprite* button = tuk_CreateMySprite(
        picture,
        [this, action](MySprite*) {
            SongManagerClass::getInstance()->playBtn_Music();
            (this->*action)();
        },
        kClickEffectScale);
    // Without its picture the button is simply left out; the lookups by name elsewhere allow for
    // that.
    if (button == nullptr) return nullptr;
    const eng::Size s = button->getContentSize();
    // The label's box is smaller than the picture by 36 across and 16 down, so a 300 by 80 button
    // leaves 264 by 64 for the text.
    MultiLangLabelTTF* label = MultiLangLabelTTF::create(textKey, 30, eng::Size(s.width - 36, s.height - 16),
                                                         eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setPosition(eng::Vec2(s.width / 2, s.height / 2 + 2));
    button->addChild(label, 1, "label");
    addChild(button, 10, name);
    return button;
}

void CalibrationLayerClass::start() {
    SongManagerClass* songs = SongManagerClass::getInstance();
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    // What the clock says while measuring is what the player hears less this offset.
    offsetWhileMeasuringMs_ = audio->getAudioOffset() * 1000.0;
    if (!GameDataClass::getInstance()->getIsVoiceEnable()) {
        showPhase(Phase::SoundOff);
        return;
    }
    measure_ = AudioSyncMeasureClass(songs->getClickTrackBeats_fuc());
    // Played without looping, because the end of the track is what makes update finish a
    // measurement that has too few taps. Whether the music really plays is asked right afterwards,
    // so a track that did not start leads to Unavailable and not to an immediate TooFew.
    if (measure_.hasEnoughBeats()) songs->playMusic_fuc(SongManagerClass::kClickTrackMusic, false);
    if (!measure_.hasEnoughBeats() || !audio->isBackgroundMusicPlaying()) {
        showPhase(Phase::Unavailable);
        return;
    }
    showPhase(Phase::Listening);
}

void CalibrationLayerClass::finish() {
    // Reached from onTap with the last needed tap, or from update when the track runs out.
    // Stopping the clicks leaves measure_ untouched, so the verdict can be read from it
    // afterwards: 15 taps are too few, and 16 with a spread of 41 ms are uneven.
    stopClicks();
    if (!measure_.isComplete()) {
        showPhase(Phase::TooFew);
    } else {
        showPhase(measure_.isSteady() ? Phase::Result : Phase::Uneven);
    }
}

void CalibrationLayerClass::stopClicks() {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    if (audio->isBackgroundMusicPlaying()) SongManagerClass::getInstance()->stopMusic_fuc();
    // The check may have tried the proposal: the stored offset (or the run's pinned one) again.
    audio->useStoredAudioOffset();
}

void CalibrationLayerClass::showPhase(Phase phase) {
    // Stored first because the layout at the end of this method reads phase_ to choose between the
    // normal and the check positions.
    phase_ = phase;
    // Only a steady measurement can be applied, before or during the check. Retry is offered once
    // a measurement has ended, whatever its outcome, and reset in every phase.
    const bool steady = phase == Phase::Result || phase == Phase::Checking;
    const bool retry = phase == Phase::TooFew || phase == Phase::Uneven || steady;
    const bool playing = measuring(phase);
    for (auto [name, shown] : {std::pair<const char*, bool>{"apply", steady}, {"check", phase == Phase::Result},
                               {"retry", retry}, {"reset", true}}) {
        if (eng::Node* b = getChildByName(name)) b->setVisible(shown);
    }
    ring_->setVisible(playing);
    dot_->setVisible(playing);
    ring_->setScale(1.0f);
    line_->setVisible(phase == Phase::Checking);
    // Clears what an earlier check left on screen; moveTiles shows the tiles it needs again on the
    // next update.
    for (eng::Sprite* tile : tiles_) tile->setVisible(false);

    MultiLangLabelTTF* hint = hint_;
    hint_->setVisible(true);
    switch (phase) {
        case Phase::SoundOff: hint->updateView_fuc("sync_sound_off"); break;
        case Phase::Unavailable: hint->updateView_fuc("sync_unavailable"); break;
        case Phase::Checking: hint->updateView_fuc("sync_check_hint"); break;
        case Phase::Listening:
        case Phase::Measuring: hint->updateView_fuc("sync_hint"); break;
        default: hint_->setVisible(false); break;
    }
    std::string status, spread;
    // Rounded for display only; isSteady compares the unrounded spread with its limit.
    const int spreadMs = static_cast<int>(std::lround(measure_.getSpreadMs()));
    switch (phase) {
        case Phase::Listening: status = formatted("sync_get_ready", AudioSyncMeasureClass::kWarmUpBeats); break;
        case Phase::Measuring:
            status = formatted("sync_taps", measure_.getCountedTaps(), AudioSyncMeasureClass::kMeasuredTaps);
            break;
        case Phase::TooFew: status = getLocalString_fuc("sync_too_few"); break;
        case Phase::Uneven: status = formatted("sync_uneven", spreadMs); break;
        case Phase::Result:
        case Phase::Checking:
            status = formatted("sync_result", getProposedOffsetMs());
            spread = formatted("sync_spread", spreadMs);
            break;
        default: break;
    }
    // Phases that set no text pass empty strings here, which wipes what the previous phase had
    // written.
    status_->updateView_fuc(status);
    spread_->updateView_fuc(spread);
    spread_->setVisible(phase != Phase::Checking);
    layoutForCanvas_fuc(eng::Director::getInstance()->getVisibleSize());
}

void CalibrationLayerClass::update(float /*dt*/) {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    if (measuring(phase_)) {
        // Asked before the position is read, so a finished track ends the measurement and its
        // position is never used for the countdown or the pulse.
        if (!audio->isBackgroundMusicPlaying()) {
            finish();  // the track is over
            return;
        }
        const double t = audio->getMusicPosition();
        if (phase_ == Phase::Listening) {
            if (t >= measure_.getMeasureStart()) {
                showPhase(Phase::Measuring);
            } else {
                const auto& beats = measure_.getBeats();
                // Counts the beats at or before t. With two of the four warm-up beats heard, the
                // label shows 2.
                const int heard = static_cast<int>(std::upper_bound(beats.begin(), beats.end(), t) - beats.begin());
                // Measuring begins only 150 ms before the fifth beat, so for a while all four
                // warm-up beats have been heard and the difference is 0; the lower limit keeps the
                // label at 1 until the phase changes.
                const int left = std::max(1, AudioSyncMeasureClass::kWarmUpBeats - heard);
                status_->updateView_fuc(formatted("sync_get_ready", left));
            }
        }
        pulse(t);
    } else if (phase_ == Phase::Checking) {
        moveTiles(audio->getMusicPosition());
    }
}

void CalibrationLayerClass::pulse(double musicTime) {
    const auto& beats = measure_.getBeats();
    // The first beat later than now; the one before it is the beat that sounded last. A beat
    // exactly at musicTime counts as sounded, with age 0.
    auto after = std::upper_bound(beats.begin(), beats.end(), musicTime);
    if (after == beats.begin()) {
        ring_->setScale(1.0f);
        return;
    }
    const double age = musicTime - *(after - 1);
    // Fades evenly from 1 on the beat to 0 after kPulseSeconds and stays there. At 0.15 s it is
    // 0.5, which gives scale 1.125 and opacity 202.
    const float strength = static_cast<float>(std::max(0.0, 1.0 - age / kPulseSeconds));
    ring_->setScale(1.0f + kPulseGrowth * strength);
    ring_->setOpacity(static_cast<uint8_t>(150 + 105 * strength));
}

void CalibrationLayerClass::moveTiles(double musicTime) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const float lineY = win.height * kLineY;
    // Distance over time: in a window 1000 high a tile covers 320 units in 1.2 s, about 267 units
    // a second.
    const double speed = (win.height * (kTileTopY - kLineY)) / kTileFallSeconds;
    const double lap = eng::AudioEngine::getInstance()->getMusicDuration();
    // The track loops: its beats again one lap later.
    std::vector<double> upcoming;
    for (double beat : measure_.getBeats()) {
        // With a lap of 10 s and the music at 9.8, the beat at 0.5 is far behind, but its repeat
        // at 10.5 is 0.7 s ahead and gets a tile before the loop comes round. Without a known
        // duration the second entry is -1, which the test on at drops.
        for (double at : {beat, lap > 0 ? beat + lap : -1.0}) {
            const double ahead = at - musicTime;
            if (at >= 0 && ahead > -kTileFadeSeconds && ahead < kTileFallSeconds) upcoming.push_back(ahead);
        }
    }
    // Tiles aren't tied to beats: when the earliest beat drops out, the others move down one
    // sprite. Visibility, position and opacity must therefore all be set again on each pass.
    for (size_t i = 0; i < tiles_.size(); ++i) {
        eng::Sprite* tile = tiles_[i];
        if (i >= upcoming.size()) {
            tile->setVisible(false);
            continue;
        }
        const double ahead = upcoming[i];
        tile->setVisible(true);
        // Once the beat has passed, the height stays at the line while the tile fades; 0.06 s
        // after the beat half of the fade is done and the opacity is 127.
        tile->setPosition(eng::Vec2(win.width / 2, lineY + static_cast<float>(std::max(0.0, ahead) * speed)));
        const double fade = ahead >= 0 ? 1.0 : 1.0 + ahead / kTileFadeSeconds;
        tile->setOpacity(static_cast<uint8_t>(255 * std::clamp(fade, 0.0, 1.0)));
    }
}

bool CalibrationLayerClass::onTap(eng::Touch* touch) {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    // Answers true even when the touch is not used, so the swallowing listener claims it and it
    // doesn't reach what lies beneath this screen.
    if (!measuring(phase_) || !audio->isBackgroundMusicPlaying()) return true;
    // Where the tap falls on the music clock: the clock now, less the time since the tap.
    const double age = eng::Director::getInstance()->getEventDispatcher()->getInputTime() - touch->getTimestamp();
    // With the music at 5.00 s and a touch that is 0.02 s old, the tap counts as made at 4.98 s.
    // Without this, the delay in handling the touch would be measured as part of the offset.
    const double at = audio->getMusicPosition() - age;
    if (!measure_.addTap(at)) return true;
    // Ends the shrink of an earlier tap first, so two scale actions don't pull at the dot at once.
    // Only taps that counted get this far, which makes the jump a sign of acceptance.
    dot_->stopAllActions();
    dot_->setScale(1.35f);
    dot_->runAction(eng::ScaleTo::create(0.12f, 1.0f));
    if (phase_ == Phase::Measuring) {
        status_->updateView_fuc(
            formatted("sync_taps", measure_.getCountedTaps(), AudioSyncMeasureClass::kMeasuredTaps));
    }
    if (measure_.isComplete()) finish();
    return true;
}

void CalibrationLayerClass::onApply() {
    if (phase_ != Phase::Result && phase_ != Phase::Checking) return;
    // Stored in whole milliseconds, whereas the engine's setAudioOffset takes seconds. The write
    // comes before onClose, because closing makes the engine go back to the stored offset, which
    // must by then be the new one.
    eng::UserDefault::getInstance()->setIntegerForKey(eng::AudioEngine::kAudioOffsetKey, getProposedOffsetMs());
    onClose();
}

void CalibrationLayerClass::onReset() {
    // Removes the entry instead of writing 0, so the store no longer holds a chosen value.
    eng::UserDefault::getInstance()->deleteValueForKey(eng::AudioEngine::kAudioOffsetKey);
    onClose();
}

void CalibrationLayerClass::onRetry() {
    // Must come before start: it puts the stored offset back after a check, and start then reads
    // the engine's offset as the base of the new measurement. In the other order the tried
    // proposal would become that base.
    stopClicks();
    start();
}

void CalibrationLayerClass::onCheck() {
    if (phase_ != Phase::Result) return;
    // The proposal in force for the check only; leaving or trying again puts the stored one back.
    eng::AudioEngine::getInstance()->setAudioOffset(getProposedOffsetMs() / 1000.0);
    // Looped, so the check goes on until the player applies, retries or leaves.
    SongManagerClass::getInstance()->playMusic_fuc(SongManagerClass::kClickTrackMusic, true);
    showPhase(Phase::Checking);
}

void CalibrationLayerClass::onClose() {
    // The close picture, the Back key, apply and reset all end here, so each of them stops the
    // track and drops a tried offset before the dialog closes.
    stopClicks();
    homeDialogClose(this, {back_}, this);
}
