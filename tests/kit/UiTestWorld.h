#pragma once
// A headless world for UI-kit tests: a scratch asset root (non-ASCII name) where a test writes the
// few solid PNGs it needs, the engine's headless app, a running scene, and a check that the test
// leaves no engine object alive.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Ref.h"
#include "core/Scene.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "testing/HeadlessApp.h"

namespace uitest {

class UiTestWorld {
  public:
    UiTestWorld() {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                std::filesystem::path("trevalon-interface-é-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root_ / "assets");
        std::filesystem::create_directories(root_ / "writable");
        app_ = std::make_unique<eng::testing::HeadlessApp>((root_ / "assets").string(),
                                                           (root_ / "writable").string(), 7);
        eng::AutoreleasePool::drain();
        liveRefs_ = eng::Ref::liveCount();
        scene_ = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene_);
    }
    ~UiTestWorld() {
        app_.reset();
        eng::AutoreleasePool::drain();
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        eng::TextureCache::getInstance()->removeAllTextures();
        EXPECT_EQ(eng::Ref::liveCount(), liveRefs_) << "engine objects left behind";
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    UiTestWorld(const UiTestWorld&) = delete;
    UiTestWorld& operator=(const UiTestWorld&) = delete;

    /// Writes a solid w x h PNG under the asset root.
    void writePng(const std::string& name, int w, int h) const {
        const std::filesystem::path file = root_ / "assets" / name;
        std::filesystem::create_directories(file.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
        EXPECT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    /// Writes a text file under the asset root.
    void writeAsset(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = root_ / "assets" / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    eng::Scene* scene() const { return scene_; }
    eng::testing::HeadlessApp& app() { return *app_; }
    std::filesystem::path writable() const { return root_ / "writable"; }
    std::filesystem::path assets() const { return root_ / "assets"; }

  private:
    std::filesystem::path root_;
    std::unique_ptr<eng::testing::HeadlessApp> app_;
    eng::Scene* scene_ = nullptr;
    long liveRefs_ = 0;
};

}  // namespace uitest
