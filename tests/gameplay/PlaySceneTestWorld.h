#pragma once
// A run on the real play scene: the staged assets (pictures descrambled, configuration and texts
// loaded), the simulated device toolkit for videos and analytics, a fresh settings store, and a
// run started through SongRecordManagerClass so that GameSceneClass is the running scene.
// Scripts of inputs under tests/gameplay/scripts drive it through the headless input runner.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/DataDecodeFun.h"
#include "app/GameConfigClass.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "data/CStrinCfgClass.h"
#include "data/MultiLanguageManagerClass.h"
#include "gameplay/BlocksLayerClass.h"
#include "gameplay/BoardTestWorld.h"
#include "gameplay/GameSceneClass.h"
#include "hud/TopBarManagerClass.h"
#include "platform/CAdsDelegateClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/DesktopToolkit.h"
#include "platform/FirebaseAnalyticsService.h"
#include "platform/FullAdsHandler.h"
#include "platform/PlatformBridge.h"
#include "platform/RemoteConfigLibraryClass.h"
#include "platform/VideoAdsHandler.h"
#include "render/RenderCaches.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "state/GameInitManagerClass.h"
#include "state/SongRecordManagerClass.h"
#include "support/FindNamed.h"
#include "testing/HeadlessApp.h"
#include "testing/InputScript.h"
#include "testing/SceneDump.h"

namespace playscene_test {

/// Ends a world that ran the real play scene: quiets the adverts, tears the app down, drops the
/// game's singletons, the play-scene registration and the drawing caches, and drains the pool.
inline void endPlayWorld(std::unique_ptr<eng::testing::HeadlessApp>& app) {
    VideoAdsHandler::getInstance()->cleanVideoCallbacks();
    FullAdsHandler::getInstance()->cleanFullCallbacks();
    DesktopToolkit::getInstance()->reset();
    app.reset();
    eng::AutoreleasePool::drain();
    SongRecordManagerClass::destroyInstance();
    GameDataClass::destroyInstance();
    SongManagerClass::destroyInstance();
    SongRecordManagerClass::setPlaySceneFactory_fuc({});
    eng::purgeRenderCaches();
    eng::AutoreleasePool::drain();
}

/// The first song of the catalogue (packaged audio).
constexpr int kSong = 1;

/// How the player's state looks before the run.
struct Player {
    bool firstGame = false;
    bool firstGameAnalytics = false;  // "mFirstGame_Firbase"
    int coins = 0;
    bool firstTwoStar = false;  // "isFirstTowStar"
    bool newDay = false;
    bool rated = false;
    int background = 1;
    int language = 0;  // English
    bool startRun = true;  // false: an empty running scene, no run
    int frameWidth = 720;  // window in pixels; the design canvas follows its aspect
    int frameHeight = 1280;
};

/// A player with `coins` and no run: the running scene is an empty one.
inline Player noRun(int coins = 0) {
    Player p;
    p.startRun = false;
    p.coins = coins;
    return p;
}

/// World position of the centre of a node's content.
inline eng::Vec2 worldCentre(const eng::Node* n) {
    const eng::Size s = n->getContentSize();
    return n->convertToWorldSpace(eng::Vec2(s.width * 0.5f, s.height * 0.5f));
}

using trevalon_test::findNamed;

/// Where a player's finger goes: under the next tile, or during the coin shower under the lowest
/// coin not yet past the crosshair line; -1 when there is nothing to aim at.
inline float aimX(const BlocksLayerClass* board) {
    float x = board_test::nextTileX(board);
    float lowest = 1e9f;
    for (eng::Sprite* coin : board->getRewardCoins()) {
        const eng::Vec2 at = worldCentre(coin);
        if (at.y > board->getCrosshairLine() - 40.0f && at.y < lowest) {
            lowest = at.y;
            x = at.x;
        }
    }
    return x;
}

class PlaySceneWorld {
  public:
    explicit PlaySceneWorld(const Player& player = Player(), uint32_t seed = 5u) {
        static std::atomic<int> counter{0};
        writable_ = std::filesystem::temp_directory_path() /
                    ("trevalon-play-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(writable_);
        std::filesystem::create_directories(writable_);
        eng::setLogToStderr(false);
        app_ = std::make_unique<eng::testing::HeadlessApp>(TREVALON_STAGED_ASSETS, writable_.string(), seed);
        tuk_installDataDecode_fuc(TREVALON_SCRAMBLE_KEY);
        eng::Director::getInstance()->setFrameSize(static_cast<float>(player.frameWidth),
                                                   static_cast<float>(player.frameHeight));
        GameConfigClass::setDesignDeviceSize(eng::Size(720.0f, 1280.0f));
        GameConfigClass::getInstance()->readaptToFrame_fuc();
        platform::PlatformBridge::setCallInterface(nullptr);
        DesktopToolkit::getInstance()->reset();
        // Process-lifetime singletons exist before counting, so only this world's objects count.
        CPlatformDelegateClass::getInstance();
        FirebaseAnalyticsService::getInstance();
        GameInitManagerClass::getInstance();
        TopBarManagerClass::getInstance();
        CAdsDelegateClass::getInstance();
        VideoAdsHandler::getInstance();
        FullAdsHandler::getInstance();
        RemoteConfigLibraryClass::getInstance();
        CStrinCfgClass::getInstance();
        MultiLanguageManagerClass::getInstance();
        GameDataClass::getInstance();
        SongRecordManagerClass::destroyInstance();
        GameDataClass::destroyInstance();
        SongManagerClass::destroyInstance();
        eng::AutoreleasePool::drain();
        liveAtStart_ = eng::Ref::liveCount();
        MultiLanguageManagerClass::getInstance()->init("data/language_support.json");
        MultiLanguageManagerClass::getInstance()->loadLanguage_fuc(player.language, true);
        GameInitManagerClass::getInstance()->loadFromFile_fuc("data/init.json");

        GameDataClass* data = GameDataClass::getInstance();
        data->setIsFirstGame_fuc(player.firstGame);
        data->setFirstGameFirbase(player.firstGameAnalytics);
        data->setGoldNum_fuc(player.coins);
        data->setIsFirstTowStar(player.firstTwoStar);
        data->setCurDayIsNew(player.newDay);
        data->setIsRate(player.rated);
        data->setGameSceneBgIdx(player.background);

        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        GameSceneClass::registerAsPlayScene_fuc();
        if (player.startRun) SongRecordManagerClass::getInstance()->startGamePlay_fuc(kSong, false, true, false);
        app_->stepFrames(1);
    }
    ~PlaySceneWorld() {
        endPlayWorld(app_);
        EXPECT_EQ(eng::Ref::liveCount(), liveAtStart_) << "engine objects left behind";
        eng::FileUtils::getInstance()->setDataDecodeFun({});
        GameInitManagerClass::getInstance()->setIsSongDataEncrypted(false);
        eng::UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(writable_, ec);
        eng::setLogToStderr(true);
    }
    PlaySceneWorld(const PlaySceneWorld&) = delete;
    PlaySceneWorld& operator=(const PlaySceneWorld&) = delete;

    eng::testing::HeadlessApp& app() { return *app_; }
    GameSceneClass* scene() const {
        return dynamic_cast<GameSceneClass*>(eng::Director::getInstance()->getRunningScene());
    }
    BlocksLayerClass* board() const { return scene() != nullptr ? scene()->getBoard() : nullptr; }
    const std::filesystem::path& writable() const { return writable_; }

    /// Plays the script file tests/gameplay/scripts/<name> (with "$OUT" replaced by the
    /// writable directory); false with the runner's reason in *error.
    bool runScript(const std::string& name, std::string* error) {
        std::ifstream in(std::string(TREVALON_SOURCE_DIR) + "/tests/gameplay/scripts/" + name);
        if (!in) {
            *error = "no script " + name;
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        for (size_t at = body.find("$OUT"); at != std::string::npos; at = body.find("$OUT")) {
            body.replace(at, 4, writable_.string());
        }
        eng::testing::InputScript script;
        if (!script.parse(body, error)) return false;
        eng::testing::InputScriptHooks hooks;
        hooks.onVideo = [this](const std::string& outcome, float late) { app_->video(outcome, late); };
        return script.run(*app_, hooks, error);
    }

    /// The analytics events sent so far, in order (from the toolkit's log).
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        std::ifstream in(writable_ / "analytics.log");
        std::string line;
        while (std::getline(in, line)) {
            rapidjson::Document d;
            if (d.Parse(line.c_str()).HasParseError() || !d.IsObject()) continue;
            for (const char* key : {"event", "name"}) {
                if (d.HasMember(key) && d[key].IsString()) out.push_back(d[key].GetString());
            }
        }
        return out;
    }
    int count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events()) n += e == event ? 1 : 0;
        return n;
    }

    /// Taps the centre of node where the window shows it (nothing for a null node).
    void tapNode(const eng::Node* node) {
        if (node == nullptr) return;
        const eng::Vec2 at = worldCentre(node);
        app_->tap(at.x, at.y);
    }

    /// Ends the run after 1.5 s of it with `score` points and `crowns` crowns (0 to 3): the
    /// settlement opens.
    void endRun(int score, int crowns) {
        app_->step(1.5f);
        SongRecordModel* record = SongRecordManagerClass::getInstance()->getCurPlaySong();
        const int n = record->getTilesNum();
        const int tiles[] = {0, n / 3, 2 * (n / 3), n};
        BoardAccess::setLevelAndScore(board(), 0, score);
        BoardAccess::setProgress(board(), tiles[crowns], n);
        scene()->gameOverCallBack_fuc();
    }

    /// Steps frames until pred holds (at most maxSeconds); answers whether it held.
    bool stepUntil(const std::function<bool()>& pred, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0f); ++i) {
            if (pred()) return true;
            app_->stepFrames(1);
        }
        return pred();
    }

  private:
    std::filesystem::path writable_;
    std::unique_ptr<eng::testing::HeadlessApp> app_;
    long liveAtStart_ = 0;
};

/// The dumped world (HeadlessApp::dump) as a JSON document.
inline rapidjson::Document dumped(eng::testing::HeadlessApp& app) {
    rapidjson::Document d;
    d.Parse(app.dump().c_str());
    return d;
}

/// Depth-first search of a dumped node tree for a node named `name`; null when none.
inline const rapidjson::Value* findDumped(const rapidjson::Value& node, const std::string& name) {
    if (!node.IsObject()) return nullptr;
    if (node.HasMember("name") && node["name"].IsString() && name == node["name"].GetString()) return &node;
    if (!node.HasMember("children")) return nullptr;
    for (const auto& child : node["children"].GetArray()) {
        if (const auto* found = findDumped(child, name)) return found;
    }
    return nullptr;
}

}  // namespace playscene_test
