#pragma once
// The home screens on the staged assets: pictures descrambled, a fresh settings store (seeded by
// the test before anything loads it), a play-scene stand-in that counts the runs started, and
// helpers to find and tap song rows. Checks for leaked engine objects at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/DataDecodeFun.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Scene.h"
#include "data/MultiLanguageManagerClass.h"
#include "kit/tukUIKit.h"
#include "kit/tukUITableViewClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/FirebaseAnalyticsService.h"
#include "platform/VideoAdsHandler.h"
#include "render/RenderCaches.h"
#include "render/Sprite.h"
#include "render/TableView.h"
#include "render/TableViewCell.h"
#include "render/Texture2D.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "songs/SongTestWorld.h"
#include "state/GameDataClass.h"
#include "state/GameInitManagerClass.h"
#include "state/SongRecordManagerClass.h"
#include "state/SongRecordModel.h"
#include "support/FindNamed.h"
#include "testing/HeadlessApp.h"
#include "ui/HomeSceneClass.h"
#include "ui/LevelLayerClass.h"
#include "ui/SongSelectItemClass.h"

namespace home_test {

class HomeTestWorld {
  public:
    using StoreSeed = std::function<void(eng::UserDefault*)>;

    /// A returning player (past the first game, sign-in collected) unless seed says otherwise.
    explicit HomeTestWorld(const StoreSeed& seed = {}, uint32_t randomSeed = 11u) {
        static std::atomic<int> counter{0};
        writable_ = std::filesystem::temp_directory_path() /
                    ("trevalon-home-é-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(writable_);
        std::filesystem::create_directories(writable_);
        eng::setLogToStderr(false);
        app_ = std::make_unique<eng::testing::HeadlessApp>(TREVALON_STAGED_ASSETS, writable_.string(),
                                                           randomSeed);
        tuk_installDataDecode_fuc(TREVALON_SCRAMBLE_KEY);
        // Process-lifetime singletons exist before counting, so only this test's objects count.
        songs_test::SongTestWorld::dropSingletons();
        MultiLanguageManagerClass::getInstance()->init("data/language_support.json");
        GameDataClass::getInstance();
        CPlatformDelegateClass::getInstance();
        FirebaseAnalyticsService::getInstance();
        GameInitManagerClass::getInstance();
        VideoAdsHandler::getInstance();
        songs_test::SongTestWorld::dropSingletons();
        eng::UserDefault* store = eng::UserDefault::getInstance();
        store->setBoolForKey("mIsFirstGame_n", false);
        store->setBoolForKey("mSignInState_n", false);
        if (seed) seed(store);
        eng::AutoreleasePool::drain();
        liveAtStart_ = eng::Ref::liveCount();
        SongRecordManagerClass::setPlaySceneFactory_fuc([this](bool) {
            ++runsStarted;
            eng::Scene* s = eng::Scene::create();
            s->setName("playStandIn");
            return s;
        });
    }
    ~HomeTestWorld() {
        SongRecordManagerClass::setPlaySceneFactory_fuc({});
        eng::AudioEngine::getInstance()->stopBackgroundMusic();
        app_.reset();
        eng::AutoreleasePool::drain();
        songs_test::SongTestWorld::dropSingletons();
        eng::purgeRenderCaches();
        eng::AutoreleasePool::drain();
        // Some process-lifetime objects counted at the start may go with the world; none of the
        // test's may stay.
        EXPECT_LE(eng::Ref::liveCount(), liveAtStart_) << "engine objects leaked";
        eng::FileUtils::getInstance()->setDataDecodeFun({});
        eng::UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(writable_, ec);
        eng::setLogToStderr(true);
    }
    HomeTestWorld(const HomeTestWorld&) = delete;
    HomeTestWorld& operator=(const HomeTestWorld&) = delete;

    eng::testing::HeadlessApp& app() { return *app_; }
    /// The player's data directory of this world.
    const std::filesystem::path& writable() const { return writable_; }
    GameDataClass* data() const { return GameDataClass::getInstance(); }
    SongRecordModel* record(int id) const { return SongRecordManagerClass::getInstance()->getRecord_fuc(id); }

    /// A new home scene made the running scene, one frame run; the rows have slid in after
    /// settle().
    HomeSceneClass* openHome() {
        HomeSceneClass* home = HomeSceneClass::create();
        auto* director = eng::Director::getInstance();
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(home);
        } else {
            director->replaceScene(home);
        }
        app_->stepFrames(2);
        return home;
    }
    void settle() { app_->step(1.5f); }

    LevelLayerClass* list() const {
        auto* home = dynamic_cast<HomeSceneClass*>(eng::Director::getInstance()->getRunningScene());
        return home != nullptr ? home->getLevelLayer() : nullptr;
    }
    /// The row in sight that shows song id, or null.
    SongSelectItemClass* row(int id) const {
        LevelLayerClass* l = list();
        if (l == nullptr) return nullptr;
        for (eng::TableViewCell* cell : l->getTableView()->getTableView()->getCellsInSight()) {
            auto* r = dynamic_cast<SongSelectItemClass*>(cell->getChildByName("content"));
            if (r != nullptr && r->getRecord_fuc() != nullptr && r->getRecord_fuc()->getID() == id) return r;
        }
        return nullptr;
    }
    /// Scrolls the list so that row index (0-based) stands in the middle of the window.
    void scrollToRow(int index) {
        LevelLayerClass* l = list();
        eng::TableView* table = l->getTableView()->getTableView();
        const float contentHeight = table->getContainerSize().height;
        const float listBottom = l->getTableView()->getPositionY();
        // Row i's centre in the container, counted from its bottom.
        const float rowCentre = contentHeight - 175.0f * (static_cast<float>(index) + 0.5f);
        const float middle = eng::Director::getInstance()->getVisibleSize().height * 0.4f;
        const float lowest = l->getListHeight() - contentHeight;
        table->setContentOffset(eng::Vec2(0.0f, std::clamp(middle - listBottom - rowCentre, lowest, 0.0f)));
        app_->stepFrames(1);
    }
    /// Taps the centre of node in window coordinates and lets the button's callback run.
    void tapNode(const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size s = node->getContentSize();
        const eng::Vec2 p = node->convertToWorldSpace(eng::Vec2(s.width / 2.0f, s.height / 2.0f));
        app_->tap(p.x, p.y);
        // The home scene blocks touches for 0.1 s after every release while its layout snaps.
        app_->step(0.15f);
    }
    eng::Node* runningChild(const std::string& name) const {
        eng::Scene* s = eng::Director::getInstance()->getRunningScene();
        return s != nullptr ? s->getChildByName(name) : nullptr;
    }
    std::string storeText(const std::string& key) const {
        return eng::UserDefault::getInstance()->getStringForKey(key, "");
    }

    int runsStarted = 0;

  private:
    std::filesystem::path writable_;
    std::unique_ptr<eng::testing::HeadlessApp> app_;
    long liveAtStart_ = 0;
};

using trevalon_test::findNamed;

/// The first child of node (any depth, drawing order) whose class is T, or null.
template <typename T>
T* findOfClass(eng::Node* node) {
    if (node == nullptr) return nullptr;
    for (eng::Node* child : node->getChildren()) {
        if (auto* hit = dynamic_cast<T*>(child)) return hit;
        if (auto* deeper = findOfClass<T>(child)) return deeper;
    }
    return nullptr;
}

}  // namespace home_test

namespace home_test {

/// Whether node is a sprite showing the picture `name` (a sprite frame of a sheet or a file).
inline bool shows(eng::Node* node, const std::string& name) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    eng::SpriteFrame* frame = tuk_GetSpriteFrame_fuc(name);
    return sprite != nullptr && frame != nullptr && sprite->isFrameDisplayed(frame);
}

}  // namespace home_test
