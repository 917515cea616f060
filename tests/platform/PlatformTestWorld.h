#pragma once
// A fresh headless world for one platform test: the engine's headless app with a writable
// directory of its own (non-ASCII name), a running scene, an empty message-box history, the
// desktop toolkit back at start-up and no test double installed. Torn down in the destructor,
// which fails the test when engine objects were left alive.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Director.h"
#include "core/Ref.h"
#include "core/Scene.h"
#include "platform/CAdsDelegateClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/DesktopToolkit.h"
#include "platform/FirebaseAnalyticsService.h"
#include "platform/PlatformBridge.h"
#include "platform/RemoteConfigLibraryClass.h"
#include "services/MessageBox.h"
#include "services/UserDefault.h"
#include "testing/HeadlessApp.h"

class PlatformTestWorld {
  public:
    PlatformTestWorld() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "world";
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ =
            std::filesystem::path(TREVALON_BINARY_DIR) / "platform-tests" / ("d\xC3\xA9p\xC3\xB4t-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        app_ = std::make_unique<eng::testing::HeadlessApp>(TREVALON_STAGED_ASSETS, dir_.string(), 1);
        // The platform singletons are engine objects that live for the process: made before the
        // count is taken, so that the world can check it leaves nothing else behind.
        CPlatformDelegateClass::getInstance();
        CAdsDelegateClass::getInstance();
        RemoteConfigLibraryClass::getInstance();
        FirebaseAnalyticsService::getInstance();
        liveRefs_ = eng::Ref::liveCount();
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        eng::clearMessageBoxHistory();
        platform::PlatformBridge::setCallInterface(nullptr);
        DesktopToolkit::getInstance()->reset();
    }
    ~PlatformTestWorld() {
        platform::PlatformBridge::setCallInterface(nullptr);
        DesktopToolkit::getInstance()->reset();
        app_.reset();
        EXPECT_EQ(eng::Ref::liveCount(), liveRefs_) << "engine objects left behind";
        eng::UserDefault::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    PlatformTestWorld(const PlatformTestWorld&) = delete;
    PlatformTestWorld& operator=(const PlatformTestWorld&) = delete;

    /// Advances whole 1/60 s frames covering `seconds`.
    void step(float seconds) { app_->step(seconds); }
    eng::testing::HeadlessApp& app() { return *app_; }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<eng::testing::HeadlessApp> app_;
    long liveRefs_ = 0;
};
