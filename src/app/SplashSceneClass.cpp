/*
 * Builds the loading view when the scene enters the stage, then drives everything from one
 * scheduled per-frame callback. That callback does the blocking loads on its first tick, counts
 * the bar up on the ticks after it, and finally hands over to startGame_fuc. From there control
 * goes to the home scene or, for a first-game player, to the search for a playable song. The flags
 * loaded_ and leaving_ make the loading and the departure happen once each, and progressBar_
 * doubles as the mark that the view exists.
 */
#include "app/SplashSceneClass.h"

#include <algorithm>
#include <cstdio>

#include "core/Director.h"
#include "data/MultiLangLabelTTF.h"
#include "data/MultiLanguageManagerClass.h"
#include "data/MySelfLabelTTF.h"
#include "kit/tukUIKit.h"
#include "kit/tukUIProgressBarClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"
#include "services/AudioEngine.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "state/GameInitManagerClass.h"
#include "state/SongRecordManagerClass.h"
#include "ui/HomeSceneClass.h"
#include "ui/showSongDownload_fuc.h"

namespace {
constexpr const char* kProgressKey = "SplashSceneClass_progress";

// Preloaded through the background music call of the audio engine, while the clips in kEffects go
// through the song manager's effect call; a clip has to stand in the list that matches how it is
// loaded.
constexpr const char* kVoiceClips[] = {"cv/5029.mp3", "cv/5015.mp3", "cv/5020.mp3"};
constexpr const char* kEffects[] = {
    "mp3/gold.mp3",           "mp3/jiesuan.mp3",     "mp3/qiehuan.mp3",        "mp3/start.mp3",
    "sorvak/mp3/addStar.mp3", "sorvak/mp3/btn1.mp3", "sorvak/mp3/btn2.mp3",    "sorvak/mp3/btn3.mp3",
    "sorvak/mp3/coinTx.mp3",  "sorvak/mp3/fail.mp3", "sorvak/mp3/overWin.mp3", "sorvak/mp3/unlock.mp3",
};

// The buffer holds any int: ten characters of text, at most eleven for the number, the percent
// sign and the terminator make 23 of the 32 bytes.
std::string progressText(int percent) {
    char text[32];
    std::snprintf(text, sizeof text, "Loading...%d%%", percent);
    return text;
}
}  // namespace

SplashSceneClass* SplashSceneClass::create() {
    auto* s = new SplashSceneClass();
    s->autorelease();
    return s;
}

void SplashSceneClass::onEnter() {
    CSceneExClass::onEnter();
    initView_fuc();
}

void SplashSceneClass::onExit() {
    // The scheduled lambda holds a bare this, so it is taken off under the same key it was
    // scheduled with.
    unschedule(kProgressKey);
    CSceneExClass::onExit();
}

void SplashSceneClass::onKeyReleased(eng::KeyCode, eng::Event*) {}

void SplashSceneClass::onkeyBack() {}

void SplashSceneClass::initView_fuc() {
    if (progressBar_ != nullptr) return;  // entering the stage again must not stack a second view
    CPlatformDelegateClass::getInstance()->doEventByName("opengame");
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();

    eng::Sprite* bg = tuk_CreateSprite_fuc("sorvak/loading/loding_bg.jpg");
    const eng::Size picture = bg->getContentSize();
    // Guards the divisions below; a picture without a size keeps its default scale. For a
    // 1600x1200 window and an 800x1200 picture the ratios are 1.0 by height and 2.0 by width, so
    // 2.0 is used and the height overflows evenly around the centre.
    if (picture.width > 0.0f && picture.height > 0.0f) {
        // Scaled to the window height; on a screen wider than the picture's shape, to the width
        // instead, so no bare edge shows beside it.
        bg->setScale(std::max(window.height / picture.height, window.width / picture.width));
    }
    bg->setPosition(perVec_fuc(0.5f, 0.5f));
    addChild(bg, -1, "loding_bg");

    eng::Sprite* earphone = tuk_CreateSprite_fuc("sorvak/loading/erji.png");
    earphone->setPosition(perVec_fuc(0.5f, 0.6f));
    addChild(earphone, 0, "erji");

    // Comes before the hint, the first label here that is made from a text key and not from
    // finished text.
    MultiLanguageManagerClass::getInstance()->init("data/language_support.json");

    auto* hint = MultiLangLabelTTF::create("please_earphone", 40.0f, eng::Color3B(255, 255, 255));
    hint->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    hint->setPosition(perVec_fuc(0.5f, 0.45f));
    addChild(hint, 0, "please_earphone");

    progressBar_ = tukUIProgressBarClass::create("sorvak/loading/jdt2.png", "sorvak/loading/jdt1.png");
    progressBar_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    progressBar_->setPosition(window.width / 2.0f, 40.0f);
    progressBar_->setPercentage(0.0f);
    addChild(progressBar_, 0, "progressBar");

    progressLabel_ = MySelfLabelTTF::create(progressText(0), 30.0f, eng::Size(0.0f, 0.0f),
                                            eng::TextHAlignment::CENTER, eng::TextVAlignment::BOTTOM);
    progressLabel_->setTextColor(eng::Color4B(255, 255, 255, 255));
    progressLabel_->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    // The label is anchored at its bottom edge and the bar at its centre, so this leaves a gap of
    // 5 above the bar: with a bar 20 high, 40 + 10 + 5 puts the label's lower edge at 55.
    progressLabel_->setPosition(window.width / 2.0f,
                                40.0f + progressBar_->getContentSize().height / 2.0f + 5.0f);
    addChild(progressLabel_, 0, "progressLabel");

    schedule([this](float dt) { updateProgress_fuc(dt); }, kProgressKey);
}

void SplashSceneClass::updateProgress_fuc(float dt) {
    // Calls 1 to 100 each add one, and call 101 falls through to the start. Steps of 1.0 are exact
    // in a float, so the bar lands on 100 without rounding. Progress counts frames, not work done
    // or time passed.
    if (progress_ < 100.0f) {
        if (!loaded_) {
            // Set before the call, so loading cannot be entered a second time from within itself.
            loaded_ = true;
            loadedCallback_fuc(nullptr);
        }
        progress_ += 1.0f;
        if (progressLabel_ != nullptr) progressLabel_->setString(progressText(static_cast<int>(progress_)));
        if (progressBar_ != nullptr) progressBar_->setPercentage(progress_);
        return;
    }
    if (loaded_) startGame_fuc(dt);
}

void SplashSceneClass::loadedCallback_fuc(void*) {
    // The returned instances are dropped; the calls are there so that both managers exist before
    // the songs are loaded below.
    GameInitManagerClass::getInstance();
    SongRecordManagerClass::getInstance();
    eng::TextureCache::getInstance()->addImage("bg/posui.png");
    eng::TextureCache::getInstance()->addImage("bg/xue.png");
    startLoadAds_fuc();
    for (const char* clip : kVoiceClips) eng::AudioEngine::getInstance()->preloadBackgroundMusic(clip);
    GameDataClass::getInstance()->loadingAllSong_fuc();
    for (const char* effect : kEffects) SongManagerClass::getInstance()->preloadEffect_fuc(effect);
    // The player's music volume from the store, before any music plays.
    SongManagerClass::getInstance()->applyPlayerMusicVolume_fuc();
}

void SplashSceneClass::startLoadAds_fuc() {
    GameDataClass* data = GameDataClass::getInstance();
    // Writes only when the flag is clear, so repeated calls change nothing.
    if (!data->getIsVideoAdsStarted()) data->setIsVideoAdsStarted(true);
}

void SplashSceneClass::startGame_fuc(float) {
    // The splash stays the running scene while a download screen lies over it; leaving must
    // happen once, not again on every later frame.
    if (leaving_) return;
    leaving_ = true;
    // Ends the ticks, while leaving_ also covers a direct call, since this method is public.
    unschedule(kProgressKey);
    if (GameDataClass::getInstance()->getIsFirstGame_fuc()) {
        addFirstBegin_fuc(true);
    } else {
        openHome();
    }
}

void SplashSceneClass::addFirstBegin_fuc(bool start) {
    if (!start) return;
    // The first song of the list that can be played: a damaged one is passed over, and with
    // none at all the new player goes home.
    SongManagerClass* songs = SongManagerClass::getInstance();
    const SongModel* first = nullptr;
    // Stops at the first hit: with song 0 damaged and song 1 playable, first becomes song 1 and
    // the later ones are not asked. An empty list skips the loop and leaves first null.
    // Playability is asked by song ID, not by list index.
    for (int i = 0; i < songs->getSongCount() && first == nullptr; ++i) {
        const SongModel* song = songs->getSongList_fuc()[static_cast<size_t>(i)];
        if (songs->isSongPlayable_fuc(song->getID())) first = song;
    }
    if (first == nullptr) {
        openHome();
        return;
    }
    const int id = first->getID();
    if (GameDataClass::getInstance()->IsNeedDownLoad_fuc(id)) {
        eng::Scene* running = eng::Director::getInstance()->getRunningScene();
        // The run is not started here and no scene is replaced, so the splash stays underneath; it
        // serves as the parent itself when the Director has no running scene.
        showSongDownload_fuc(running != nullptr ? running : this, id);
        return;
    }
    SongManagerClass::getInstance()->playBtn_Music();
    SongRecordManagerClass::getInstance()->startGamePlay_fuc(id, false, true, true);
}

void SplashSceneClass::openHome() { eng::Director::getInstance()->replaceScene(HomeSceneClass::create()); }
