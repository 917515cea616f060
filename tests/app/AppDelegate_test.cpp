// Start-up, background and foreground of the application delegate on the headless world.
#include "app/AppDelegate.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameConfigClass.h"
#include "app/SplashSceneClass.h"
#include "backend/headless/audio/HeadlessAudioEngine.h"
#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "kit/CSceneExClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "support/TestDataDir.h"
#include "testing/HeadlessApp.h"

namespace {

using trevalon_test::testDataDir;

class AppDelegateTest : public ::testing::Test {
protected:
    void TearDown() override {
        eng::AudioEngine::getInstance()->stopBackgroundMusic();
        eng::AudioEngine::getInstance()->stopAllEffects();
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        // The cache outlives the world; textures left in it would outlive the test.
        eng::TextureCache::getInstance()->removeAllTextures();
    }
    eng::testing::HeadlessApp app_{TREVALON_STAGED_ASSETS, testDataDir(), 5};
    AppDelegate delegate_;
};

TEST_F(AppDelegateTest, LaunchRunsTheFirstSceneOnTheAdaptedCanvas) {
    CSceneExClass::setEnableBgColor_fuc(true);
    ASSERT_TRUE(delegate_.applicationDidFinishLaunching());

    auto* director = eng::Director::getInstance();
    auto* first = dynamic_cast<SplashSceneClass*>(director->getRunningScene());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getIsActive());
    EXPECT_NE(app_.find("progressLabel"), nullptr);
    // Colour layers are switched off before the first scene is made.
    EXPECT_FALSE(CSceneExClass::isEnableBgColor_fuc());
    EXPECT_EQ(first->getBgColorLayer(), nullptr);

    EXPECT_EQ(GameConfigClass::getDesignDeviceSize(), eng::Size(720, 1280));
    EXPECT_EQ(director->getDesignResolutionSize(), GameConfigClass::getInstance()->getDesignResolutionSize());
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);

    EXPECT_FALSE(CPlatformDelegateClass::getInstance()->getBannerIsAtTop());
    EXPECT_FALSE(CPlatformDelegateClass::getInstance()->getBannerIsVisible());

    // The shipped pictures are scrambled; after launch they read as plain PNG.
    const auto bytes = eng::FileUtils::getInstance()->getDataFromFile("bg/posui.png");
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 0x89);
    EXPECT_EQ(bytes[1], 'P');
    EXPECT_NE(eng::Sprite::create("bg/posui.png")->getTexture(), nullptr);
}

TEST_F(AppDelegateTest, BackgroundPausesAndForegroundStopsTheGame) {
    delegate_.applicationDidFinishLaunching();
    auto* audio = dynamic_cast<eng::HeadlessAudioEngine*>(eng::AudioEngine::getInstance());
    ASSERT_NE(audio, nullptr);
    audio->playBackgroundMusic("cv/1.mp3", true);
    const unsigned effect = audio->playEffect("cv/5029.mp3", true);
    app_.step(0.25f);
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());

    // Stands in for the board: on "stopGame_fuc" a running game pauses its music.
    int stops = 0;
    bool musicWasPlayingAtStop = false;
    eng::NotificationCenter::getInstance()->addObserver(
        this,
        [&](eng::Ref*) {
            ++stops;
            musicWasPlayingAtStop = audio->isBackgroundMusicPlaying();
            audio->pauseBackgroundMusic();
        },
        "stopGame_fuc");

    // A committed set sits in the store's journal until a checkpoint.
    auto* store = eng::UserDefault::getInstance();
    store->setIntegerForKey("app_probe", 7);
    const std::filesystem::path journal = store->getFilePath() + "-wal";
    ASSERT_GT(std::filesystem::file_size(journal), 0u);

    delegate_.applicationDidEnterBackground();
    EXPECT_FALSE(delegate_.isFrameLoopRunning());
    EXPECT_EQ(std::filesystem::file_size(journal), 0u);
    EXPECT_EQ(store->getIntegerForKey("app_probe"), 7);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    const double pausedAt = audio->getMusicPosition();
    EXPECT_GT(pausedAt, 0.0);
    EXPECT_TRUE(audio->getEffectState(effect).paused);
    EXPECT_EQ(stops, 0);

    delegate_.applicationWillEnterForeground();
    EXPECT_TRUE(delegate_.isFrameLoopRunning());
    EXPECT_EQ(stops, 1);
    // The music was resumed before the notice went out, so the board's pause is the last word.
    EXPECT_TRUE(musicWasPlayingAtStop);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    app_.step(0.5f);
    EXPECT_DOUBLE_EQ(audio->getMusicPosition(), pausedAt);
    // Effects come back with the app.
    EXPECT_TRUE(audio->isEffectPlaying(effect));
    EXPECT_FALSE(audio->getEffectState(effect).paused);
}

}  // namespace
