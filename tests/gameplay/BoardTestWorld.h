#pragma once
// Hosting the board in tests: a scene that records every call the board makes on the play
// scene, and a world on the staged assets with a shipped song loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DataDecodeFun.h"
#include "core/AutoreleasePool.h"
#include "core/Bool.h"
#include "core/Director.h"
#include "core/Integer.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "gameplay/BlockNodeClass.h"
#include "gameplay/BlockRowClass.h"
#include "gameplay/BlocksLayerClass.h"
#include "gameplay/BoardSceneDelegate.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/FirebaseAnalyticsService.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "songs/SongTestWorld.h"
#include "state/GameDataClass.h"
#include "state/GameInitManagerClass.h"
#include "testing/HeadlessApp.h"
#include "render/RenderCaches.h"

/// Reaches the board's run counters for set-ups that would otherwise take a long run.
struct BoardAccess {
    static void setLevelAndScore(BlocksLayerClass* b, int level, int score) {
        b->curPlayTimes_ = level;
        b->curScore_ = score;
    }
    static void setProgress(BlocksLayerClass* b, int scored, int songTiles) {
        b->curPlayedBlockCount_ = scored;
        b->songTiles_ = songTiles;
    }
    static void setLives(BlocksLayerClass* b, int lives) { b->lives_ = lives; }
    static void clearLifeItemGiven(BlocksLayerClass* b) { b->lifeItemGiven_ = false; }
};

namespace board_test {

/// The play scene's side of the board, recording each call as "name(args)" with the frame.
class RecordingScene : public BoardSceneDelegate {
  public:
    struct Call {
        std::string text;
        unsigned long long frame;
    };
    std::vector<Call> calls;

    void onGuideShow_fuc(bool show, bool celebration, bool lost, bool gameStart) override {
        if (recording) add("onGuideShow_fuc(" + b(show) + "," + b(celebration) + "," + b(lost) + "," + b(gameStart) + ")");
    }
    void touchGuide_fuc(bool fadeOut) override { if (recording) add("touchGuide_fuc(" + b(fadeOut) + ")"); }
    void updateGuideIdel(bool visible) override { if (recording) add("updateGuideIdel(" + b(visible) + ")"); }
    void distroyGuide() override { if (recording) add("distroyGuide()"); }
    void hideUiFuc() override { if (recording) add("hideUiFuc()"); }
    void updateScoreLabelNumber(int score) override {
        if (recording) add("updateScoreLabelNumber(" + std::to_string(score) + ")");
    }
    void setScoredProgressBarRercentage(float p) override {
        if (recording) add("setScoredProgressBarRercentage(" + std::to_string(static_cast<int>(p)) + ")");
    }
    void setProgressOpacity(float) override { ++progressCalls; }
    void addStartx_fuc(int stars) override { if (recording) add("addStartx_fuc(" + std::to_string(stars) + ")"); }
    void mGoldShowAc_fuc(eng::Sprite*, bool playSound) override {
        if (recording) add("mGoldShowAc_fuc(" + b(playSound) + ")");
    }
    void mLifeShowAc_fuc(eng::Sprite*, int slot) override {
        if (recording) add("mLifeShowAc_fuc(" + std::to_string(slot) + ")");
    }
    void deleteGameLife(int lives) override { if (recording) add("deleteGameLife(" + std::to_string(lives) + ")"); }
    void reliveGameLife(bool flag) override { if (recording) add("reliveGameLife(" + b(flag) + ")"); }
    void showLife_old() override { if (recording) add("showLife_old()"); }
    void showBestScore_fuc() override { if (recording) add("showBestScore_fuc()"); }
    void addBgTxAtc(bool) override { ++reactions; }

    int progressCalls = 0;
    int reactions = 0;
    /// False: the calls are not written down (benchmarks, where making the texts would be
    /// measured with the board).
    bool recording = true;

    /// Calls whose text starts with prefix.
    std::vector<Call> named(const std::string& prefix) const {
        std::vector<Call> out;
        for (const Call& c : calls) {
            if (c.text.rfind(prefix, 0) == 0) {
                out.push_back(c);
            }
        }
        return out;
    }
    bool has(const std::string& text) const {
        for (const Call& c : calls) {
            if (c.text == text) {
                return true;
            }
        }
        return false;
    }

  private:
    static std::string b(bool v) { return v ? "1" : "0"; }
    void add(std::string text) {
        calls.push_back({std::move(text), eng::Director::getInstance()->getTotalFrames()});
    }
};

/// The board with its recording scene on a running scene, plus the six callbacks recorded.
struct BoardHost {
    RecordingScene scene;
    BlocksLayerClass* board = nullptr;
    std::vector<int> gameOverStars;
    std::vector<unsigned long long> gameOverFrames;
    std::vector<bool> m1Values;
    int misses = 0, newBackgrounds = 0, endlessAnnouncements = 0, starts = 0;

    BoardHost() = default;
    BoardHost(const BoardHost&) = delete;
    BoardHost& operator=(const BoardHost&) = delete;
    // The board outlives its host until the world is torn down (a held finger is cancelled
    // then): it must not call back into a gone host.
    ~BoardHost() {
        if (board != nullptr) {
            board->setCurrScene(nullptr);
            for (auto setter :
                 {&BlocksLayerClass::setGameStartCallback_fuc, &BlocksLayerClass::setGameOverCallback_fuc,
                  &BlocksLayerClass::setm1Callback_fuc, &BlocksLayerClass::setNewBgCallback,
                  &BlocksLayerClass::setAddWujinCallback, &BlocksLayerClass::setAddMissCallback}) {
                (board->*setter)(nullptr);
            }
        }
    }

    /// Runs a new scene holding `made` (an autoreleased board) or a board of the window size.
    void build(BlocksLayerClass* made = nullptr) {
        eng::Scene* root = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(root);
        board = made != nullptr ? made : BlocksLayerClass::create(720, 1280, 4, 4, 1);
        ASSERT_NE(board, nullptr);
        board->setCurrScene(&scene);
        board->setGameStartCallback_fuc([this](eng::Ref*) { ++starts; });
        board->setGameOverCallback_fuc([this](eng::Ref* o) {
            gameOverStars.push_back(static_cast<eng::Integer*>(o)->getValue());
            gameOverFrames.push_back(eng::Director::getInstance()->getTotalFrames());
        });
        board->setm1Callback_fuc(
            [this](eng::Ref* o) { m1Values.push_back(static_cast<eng::Bool*>(o)->getValue()); });
        board->setNewBgCallback([this](eng::Ref*) { ++newBackgrounds; });
        board->setAddWujinCallback([this](eng::Ref*) { ++endlessAnnouncements; });
        board->setAddMissCallback([this](eng::Ref*) { ++misses; });
        root->addChild(board, 1, std::string("blocksLayer"));
    }
};

/// A world on the staged assets (pictures descrambled, configuration loaded) with the song `id`
/// current. Checks for leaked engine objects at the end.
class StagedBoardWorld {
  public:
    StagedBoardWorld(int songId, bool firstGame, uint32_t seed = 11u) {
        static std::atomic<int> counter{0};
        writable_ = std::filesystem::temp_directory_path() /
                    ("trevalon-board-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(writable_);
        std::filesystem::create_directories(writable_);
        eng::setLogToStderr(false);
        app_ = std::make_unique<eng::testing::HeadlessApp>(TREVALON_STAGED_ASSETS, writable_.string(), seed);
        tuk_installDataDecode_fuc(TREVALON_SCRAMBLE_KEY);
        // Process-lifetime singletons the board reaches (languages, vibration, analytics) exist
        // before counting, so only this test's objects are counted.
        songs_test::SongTestWorld::dropSingletons();
        GameDataClass::getInstance();
        CPlatformDelegateClass::getInstance();
        FirebaseAnalyticsService::getInstance();
        GameInitManagerClass::getInstance();
        songs_test::SongTestWorld::dropSingletons();
        eng::AutoreleasePool::drain();
        liveAtStart_ = eng::Ref::liveCount();
        GameInitManagerClass::getInstance()->loadFromFile_fuc("data/init.json");
        GameDataClass::getInstance()->setIsFirstGame_fuc(firstGame);
        SongManagerClass::getInstance()->loadSong_fuc(songId, false);
        song_ = SongManagerClass::getInstance()->getSong();
    }
    ~StagedBoardWorld() {
        app_.reset();
        eng::AutoreleasePool::drain();
        songs_test::SongTestWorld::dropSingletons();
        eng::purgeRenderCaches();
        eng::AutoreleasePool::drain();
        EXPECT_EQ(eng::Ref::liveCount(), liveAtStart_) << "engine objects leaked";
        eng::FileUtils::getInstance()->setDataDecodeFun({});
        GameInitManagerClass::getInstance()->setIsSongDataEncrypted(false);
        eng::UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(writable_, ec);
        eng::setLogToStderr(true);
    }
    eng::testing::HeadlessApp& app() { return *app_; }
    SongModel* song() const { return song_; }

  private:
    std::filesystem::path writable_;
    std::unique_ptr<eng::testing::HeadlessApp> app_;
    SongModel* song_ = nullptr;
    long liveAtStart_ = 0;
};

/// A world on a temporary asset root without pictures holding one song (ID 5, BPM 120, base
/// beats 32, so "x[K]" is one cell and "x[L]" half a cell) written from its main track.
class SongBoardWorld {
    // Process-lifetime singletons the board reaches, made before the song world counts objects.
    struct Singletons {
        Singletons() {
            CPlatformDelegateClass::getInstance();
            FirebaseAnalyticsService::getInstance();
            GameInitManagerClass::getInstance();
        }
    } singletons_;

  public:
    explicit SongBoardWorld(const std::string& mainTrack, bool firstGame = false) {
        world_.writeSongList(songs_test::songRow(0, 5, "120"));
        world_.writeAsset("song/5_all", songs_test::songFile(32, {{mainTrack, ""}}));
        GameDataClass::getInstance()->setIsFirstGame_fuc(firstGame);
        SongManagerClass::getInstance()->loadSong_fuc(5, false);
    }
    ~SongBoardWorld() { eng::AutoreleasePool::drain(); }
    songs_test::SongTestWorld& world() { return world_; }
    eng::testing::HeadlessApp& app() { return world_.app(); }

  private:
    songs_test::SongTestWorld world_;
};

/// Drives the crosshair with one held finger: each call moves it so that the crosshair's
/// centre goes to x (the board applies the sensitivity factor to finger movement).
class Finger {
  public:
    Finger(eng::testing::HeadlessApp& app, BlocksLayerClass* board) : app_(app), board_(board) {}
    void down(float x = 360) {
        fingerX_ = x;
        app_.press(fingerX_, 200);
    }
    void aimAt(float x) {
        GameDataClass* data = GameDataClass::getInstance();
        const float k = data->getMovePosSc_fuc(data->getSensitivityNum_fuc());
        const float dx = (x - board_->getCrosshair()->getPositionX()) / k;
        if (std::fabs(dx) < 1e-3f) {
            return;
        }
        fingerX_ += dx;
        app_.move(fingerX_, 200);
    }
    void up() { app_.release(fingerX_, 200); }

  private:
    eng::testing::HeadlessApp& app_;
    BlocksLayerClass* board_;
    float fingerX_ = 360;
};

/// World x of the centre of the next unplayed tile's head, or -1 when there is none.
inline float nextTileX(const BlocksLayerClass* board) {
    BlockRowClass* row = board->getNextBlockForPlay_fuc(false);
    if (row == nullptr || row->firstTile() == nullptr) {
        return -1;
    }
    eng::Node* head = row->firstTile()->getChildByTag(BlockNodeClass::kHeadTag);
    if (head == nullptr) {
        return -1;
    }
    const eng::Size s = head->getContentSize();
    return head->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)).x;
}

}  // namespace board_test
