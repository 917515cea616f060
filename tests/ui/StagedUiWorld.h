#pragma once
// A headless world on the staged assets (pictures descrambled, the shipped languages offered)
// for the home dialogs: a running scene, the game state on a fresh store, and a check that the
// test leaves no engine object alive. restart() drops the process state and loads it again from
// the same data directory, as a new start of the program would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DataDecodeFun.h"
#include "backend/headless/audio/HeadlessAudioEngine.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "core/Scene.h"
#include "data/CStrinCfgClass.h"
#include "data/MultiLanguageManagerClass.h"
#include "hud/TopBarManagerClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/DesktopToolkit.h"
#include "platform/FirebaseAnalyticsService.h"
#include "platform/VideoAdsHandler.h"
#include "render/RenderCaches.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "state/GameInitManagerClass.h"
#include "state/SongRecordManagerClass.h"
#include "testing/HeadlessApp.h"

namespace uitest {

/// The headless audio engine, also noting the path of every effect started.
class RecordingAudio : public eng::HeadlessAudioEngine {
  public:
    explicit RecordingAudio(std::vector<std::string>* effects) : effects_(effects) {}
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        effects_->push_back(path);
        return eng::HeadlessAudioEngine::playEffect(path, loop, pitch, pan, gain);
    }

  private:
    std::vector<std::string>* effects_;
};

class StagedUiWorld {
  public:
    /// language: the language number made current (not saved) at the start.
    explicit StagedUiWorld(int language = 0, uint32_t seed = 5u) : seed_(seed) {
        static std::atomic<int> counter{0};
        writable_ = std::filesystem::temp_directory_path() /
                    ("trevalon-home-dialogs-\xC3\xA9-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(writable_);
        std::filesystem::create_directories(writable_);
        eng::setLogToStderr(false);
        start();
        // Process-lifetime singletons exist before counting, so only the test's objects count.
        CPlatformDelegateClass::getInstance();
        FirebaseAnalyticsService::getInstance();
        GameInitManagerClass::getInstance();
        DesktopToolkit::getInstance();
        VideoAdsHandler::getInstance();
        TopBarManagerClass::getInstance();
        MultiLanguageManagerClass::getInstance();
        CStrinCfgClass::getInstance();
        TopBarManagerClass::getInstance();
        GameDataClass::getInstance();
        dropGameState();
        eng::AutoreleasePool::drain();
        liveAtStart_ = eng::Ref::liveCount();
        loadGameState(language, false);
    }
    ~StagedUiWorld() {
        stop();
        eng::AutoreleasePool::drain();
        EXPECT_EQ(eng::Ref::liveCount(), liveAtStart_) << "engine objects left behind";
        eng::FileUtils::getInstance()->setDataDecodeFun({});
        eng::UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(writable_, ec);
        eng::setLogToStderr(true);
    }
    StagedUiWorld(const StagedUiWorld&) = delete;
    StagedUiWorld& operator=(const StagedUiWorld&) = delete;

    /// Ends this run of the program (scene, caches, game state, store closed) and starts a new one
    /// on the same data directory: the language comes from the store ("game_lang"), and the game
    /// state loads again, its day check reading `day` when it is above 0.
    void restart(int day = 0) {
        stop();
        eng::UserDefault::destroyInstance();
        start();
        loadGameState(-1, true, day);
    }

    /// Loads the game state again from the store with the day check reading `day` (1 to 31), as
    /// the first launch of that day would; the scene and the language stay.
    void newLaunchOnDay(int day) {
        GameDataClass::setDayOfMonthClock([day] { return day; });
        GameDataClass::destroyInstance();
        GameDataClass::getInstance();
        GameDataClass::setDayOfMonthClock({});
    }

    eng::Scene* scene() const { return scene_; }
    eng::testing::HeadlessApp& app() { return *app_; }
    const std::filesystem::path& writable() const { return writable_; }
    /// Paths of the effects started so far (the test may clear it).
    std::vector<std::string>& effects() { return effects_; }

    /// World position (points) of a node's centre.
    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }
    /// Taps the centre of a node.
    void tapOn(const eng::Node* node) {
        const eng::Vec2 p = centreOf(node);
        app_->tap(p.x, p.y);
    }

  private:
    void start() {
        app_ = std::make_unique<eng::testing::HeadlessApp>(TREVALON_STAGED_ASSETS, writable_.string(), seed_);
        tuk_installDataDecode_fuc(TREVALON_SCRAMBLE_KEY);
        eng::AudioEngine::setBackend(std::make_unique<RecordingAudio>(&effects_));
        DesktopToolkit::getInstance()->reset();
    }
    void stop() {
        scene_ = nullptr;
        app_.reset();
        eng::AutoreleasePool::drain();
        dropGameState();
        eng::purgeRenderCaches();
        eng::AutoreleasePool::drain();
    }
    // language < 0 (or fromStore): the saved or device language, as the splash does.
    void loadGameState(int language, bool fromStore, int day = 0) {
        MultiLanguageManagerClass* languages = MultiLanguageManagerClass::getInstance();
        CStrinCfgClass::getInstance()->clear_fuc();
        languages->init("data/language_support.json");
        if (!fromStore && language >= 0) languages->loadLanguage_fuc(language, false);
        GameInitManagerClass::getInstance()->loadFromFile_fuc("data/init.json");
        if (day > 0) GameDataClass::setDayOfMonthClock([day] { return day; });
        GameDataClass::getInstance();
        GameDataClass::setDayOfMonthClock({});
        scene_ = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene_);
    }
    static void dropGameState() {
        SongRecordManagerClass::destroyInstance();
        GameDataClass::destroyInstance();
        SongManagerClass::destroyInstance();
    }

    uint32_t seed_;
    std::vector<std::string> effects_;
    std::filesystem::path writable_;
    std::unique_ptr<eng::testing::HeadlessApp> app_;
    eng::Scene* scene_ = nullptr;
    long liveAtStart_ = 0;
};

}  // namespace uitest
