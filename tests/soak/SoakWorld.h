#pragma once
// The game on the staged assets in a fixed data folder, for soak and kill runs that start it
// again and again on the same saved progress. Runs go through SongRecordManagerClass into the
// real play scene (GameSceneClass), whose coin flights pay into the player's coins; a player
// stand-in keeps the crosshair near the next tile, looks away now and then, and starts a new
// run whenever the last one has stopped moving (lost, paused, at the revive dialog).
#include <unistd.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "app/DataDecodeFun.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Ref.h"
#include "core/Scene.h"
#include "data/MultiLanguageManagerClass.h"
#include "gameplay/BlocksLayerClass.h"
#include "gameplay/BoardTestWorld.h"
#include "gameplay/GameSceneClass.h"
#include "gameplay/PlaySceneTestWorld.h"
#include "platform/DesktopToolkit.h"
#include "platform/FullAdsHandler.h"
#include "platform/PlatformBridge.h"
#include "platform/VideoAdsHandler.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "state/GameInitManagerClass.h"
#include "state/SongRecordManagerClass.h"
#include "testing/HeadlessApp.h"
#include "render/RenderCaches.h"

namespace soak_test {

constexpr int kSong = 1;

/// Under the address sanitizer a frame costs several times as much; the runs there are shorter
/// (their figures are the normal build's).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

/// Observes "gold_up", which the play scene posts right after a coin is stored.
class CoinWatcher {
  public:
    explicit CoinWatcher(std::function<void(int total)> onCoin) : onCoin_(std::move(onCoin)) {
        eng::NotificationCenter::getInstance()->addObserver(
            this, [this](eng::Ref*) { onCoin_(GameDataClass::getInstance()->getGoldNum_n()); }, "gold_up");
    }
    ~CoinWatcher() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }
    CoinWatcher(const CoinWatcher&) = delete;
    CoinWatcher& operator=(const CoinWatcher&) = delete;

  private:
    std::function<void(int)> onCoin_;
};

/// The game started on dataDir with its stored progress (past the first game).
class GameOnFolder {
  public:
    GameOnFolder(const std::string& dataDir, uint32_t seed) : rng_(seed) {
        eng::setLogToStderr(false);
        app_ = std::make_unique<eng::testing::HeadlessApp>(TREVALON_STAGED_ASSETS, dataDir, seed);
        tuk_installDataDecode_fuc(TREVALON_SCRAMBLE_KEY);
        platform::PlatformBridge::setCallInterface(nullptr);
        DesktopToolkit::getInstance()->reset();
        MultiLanguageManagerClass::getInstance()->init("data/language_support.json");
        GameInitManagerClass::getInstance()->loadFromFile_fuc("data/init.json");
        GameDataClass::getInstance()->setIsFirstGame_fuc(false);
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        GameSceneClass::registerAsPlayScene_fuc();
    }
    ~GameOnFolder() {
        playscene_test::endPlayWorld(app_);
        eng::FileUtils::getInstance()->setDataDecodeFun({});
        eng::UserDefault::destroyInstance();
        eng::setLogToStderr(true);
    }
    GameOnFolder(const GameOnFolder&) = delete;
    GameOnFolder& operator=(const GameOnFolder&) = delete;

    eng::testing::HeadlessApp& app() { return *app_; }
    BlocksLayerClass* board() const {
        auto* scene = dynamic_cast<GameSceneClass*>(eng::Director::getInstance()->getRunningScene());
        return scene != nullptr ? scene->getBoard() : nullptr;
    }
    int runs() const { return runs_; }

    /// One frame of play: a new run when none is moving, otherwise the player's hand.
    void playFrame() {
        BlocksLayerClass* b = board();
        if (b == nullptr || b != lastBoard_) {
            if (b == nullptr) return startRun();
            lastBoard_ = b;
            finger_ = std::make_unique<board_test::Finger>(*app_, b);
        }
        if (b->getCurScore() != lastScore_) {
            lastScore_ = b->getCurScore();
            still_ = 0;
        } else if (++still_ > 60 * 20) {
            return startRun();  // lost, paused or waiting on a dialog for 20 s: the player plays again
        }
        if (!held_) {
            finger_->down();
            held_ = true;
        }
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        if (lookingAway_ > 0) {
            if (--lookingAway_ % 20 == 0) finger_->aimAt(unit(rng_) * 720.0f);  // the finger wanders
        } else if (unit(rng_) < 0.0012f) {
            lookingAway_ = 30 + static_cast<int>(unit(rng_) * 150.0f);  // half a second to three away
        } else {
            const float x = board_test::nextTileX(b);
            if (x >= 0) finger_->aimAt(x + (unit(rng_) - 0.5f) * 60.0f);
        }
        app_->stepFrames(1);
    }
    /// Lifts the finger (before a trip to the background or a Back press).
    void lift() {
        if (held_ && finger_) finger_->up();
        held_ = false;
    }

  private:
    void startRun() {
        lift();
        finger_.reset();
        lastBoard_ = nullptr;
        still_ = 0;
        lastScore_ = -1;
        ++runs_;
        SongRecordManagerClass::getInstance()->startGamePlay_fuc(kSong, false, true, false);
        app_->stepFrames(2);  // the new scene runs from the next frame; it shows its board after 0.2 s
        app_->step(0.3f);
    }

    std::unique_ptr<eng::testing::HeadlessApp> app_;
    std::mt19937 rng_;
    std::unique_ptr<board_test::Finger> finger_;
    BlocksLayerClass* lastBoard_ = nullptr;
    bool held_ = false;
    int still_ = 0, lastScore_ = -1, lookingAway_ = 0, runs_ = 0;
};

}  // namespace soak_test
