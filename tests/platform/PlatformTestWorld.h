#pragma once
// A fresh headless world for one platform test: its own writable directory (with a non-ASCII
// name), a fresh settings store, a reset Director with a running scene, an empty message-box
// history, and the desktop toolkit back at start-up. Torn down in the destructor.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/Director.h"
#include "core/Scene.h"
#include "platform/DesktopToolkit.h"
#include "platform/PlatformBridge.h"
#include "services/FileUtils.h"
#include "services/MessageBox.h"
#include "services/UserDefault.h"

class PlatformTestWorld {
public:
    PlatformTestWorld() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "world";
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ = std::filesystem::path(TREVALON_BINARY_DIR) / "platform-tests" / ("d\xC3\xA9p\xC3\xB4t-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::FileUtils::getInstance()->setWritablePath(dir_.string());
        eng::UserDefault::destroyInstance();
        eng::Director::getInstance()->reset();
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        eng::clearMessageBoxHistory();
        platform::PlatformBridge::setCallInterface(nullptr);
        DesktopToolkit::getInstance()->reset();
    }
    ~PlatformTestWorld() {
        platform::PlatformBridge::setCallInterface(nullptr);
        DesktopToolkit::getInstance()->reset();
        eng::Director::getInstance()->reset();
        eng::UserDefault::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    PlatformTestWorld(const PlatformTestWorld&) = delete;
    PlatformTestWorld& operator=(const PlatformTestWorld&) = delete;

    /// Advances whole 1/60 s frames covering `seconds`.
    void step(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(1.0f / 60.0f);
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};
