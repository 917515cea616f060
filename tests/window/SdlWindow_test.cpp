// One real X window (Xvfb): a new size reaches the Director and the game's screen adaptation,
// so the canvas takes the window's new shape instead of bars; a shot has the window's pixels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/GameConfigClass.h"
#include "backend/sdl/video/SdlApplication.h"
#include "backend/sdl/video/SdlWindow.h"
#include "core/Director.h"
#include "core/LayerColor.h"
#include "core/Scene.h"
#include "render/ImageDecoder.h"
#include "support/TestDataDir.h"
#include "support/XvfbDisplay.h"
#include "testing/HeadlessApp.h"

namespace {

using namespace trevalon_test;

TEST(SdlWindow, ANewWindowSizeIsReadaptedWithoutBars) {
    XvfbDisplay x;
    std::string reason;
    if (!x.start(1280, 1024, &reason)) GTEST_SKIP() << "no virtual display: " << reason;
    ::setenv("DISPLAY", x.name().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    const std::string dir = testDataDir();
    eng::testing::HeadlessApp app(TREVALON_STAGED_ASSETS, dir, 1);
    auto* director = eng::Director::getInstance();
    GameConfigClass::setDesignDeviceSize(eng::Size(720.0f, 1280.0f));

    eng::SdlWindow window;
    ASSERT_TRUE(window.open("TrevalonResizeTest", 360, 640));
    EXPECT_EQ(director->getFrameSize(), eng::Size(360, 640));
    GameConfigClass::getInstance()->readaptToFrame_fuc();
    EXPECT_EQ(director->getDesignResolutionSize(), eng::Size(720, 1280));

    // The player drags the window wider: the X server resizes it and SDL reports it.
    int resizes = 0;
    SDL_SetWindowSize(window.sdlWindow(), 540, 640);
    for (int i = 0; i < 300 && resizes == 0; ++i) {
        eng::pumpScriptedWindowEvents(window, [&] {
            ++resizes;
            GameConfigClass::getInstance()->readaptToFrame_fuc();
        });
        SDL_Delay(10);
    }
    ASSERT_EQ(resizes, 1) << "no size change arrived";
    EXPECT_EQ(director->getFrameSize(), eng::Size(540, 640));
    // 540 x 640 is wider than 9:16: the height stays 1280 design points and the width grows.
    EXPECT_NEAR(director->getDesignResolutionSize().width, 1080.0f, 0.5f);
    EXPECT_FLOAT_EQ(director->getDesignResolutionSize().height, 1280.0f);

    // A scene laid out on the new canvas fills the window to its corners (no bars).
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B(200, 40, 40, 255)));
    director->runWithScene(scene);
    // One frame on screen first: a GL drawable takes its new size at the next buffer swap.
    window.present(scene);
    const std::string shot = dir + "/resized.png";
    ASSERT_TRUE(window.screenshot(scene, shot));
    std::ifstream in(shot, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SDL_Surface* picture =
        eng::decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "resized.png");
    ASSERT_NE(picture, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 540);
    EXPECT_EQ(rgba->h, 640);
    for (const auto& [px, py] : {std::pair{1, 1}, std::pair{538, 1}, std::pair{1, 638}, std::pair{538, 638}}) {
        const auto* p = static_cast<const unsigned char*>(rgba->pixels) + py * rgba->pitch + px * 4;
        EXPECT_GT(p[0], 150) << px << "," << py << " is a bar, not the scene";
        EXPECT_LT(p[1], 100) << px << "," << py;
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);
}

}  // namespace
