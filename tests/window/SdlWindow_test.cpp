// One real X window (Xvfb): a new size reaches the Director and the game's screen adaptation; a
// portrait shape gets a canvas of its own, a landscape one shows the portrait canvas whole with
// its sides filled; a shot has the window's pixels; the renderer is the one the display calls for.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/GameConfigClass.h"
#include "backend/sdl/video/SdlApplication.h"
#include "backend/sdl/video/SdlWindow.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/LayerColor.h"
#include "core/Scene.h"
#include "render/ImageDecoder.h"
#include "support/TestDataDir.h"
#include "support/XvfbDisplay.h"
#include "testing/HeadlessApp.h"

namespace {

using namespace trevalon_test;

// The player drags the window to a new size: the X server resizes it and SDL reports it; the
// frame goes to the Director and the screen adaptation runs.
void resizeTo(eng::SdlWindow& window, int w, int h) {
    int resizes = 0;
    SDL_SetWindowSize(window.sdlWindow(), w, h);
    for (int i = 0; i < 300 && resizes == 0; ++i) {
        eng::pumpScriptedWindowEvents(window, [&] {
            ++resizes;
            GameConfigClass::getInstance()->readaptToFrame_fuc();
        });
        SDL_Delay(10);
    }
    ASSERT_EQ(resizes, 1) << "no size change to " << w << "x" << h << " arrived";
    EXPECT_EQ(eng::Director::getInstance()->getFrameSize(), eng::Size(w, h));
}

// The window's pixels as the screen shows them (RGBA32; free with SDL_FreeSurface).
SDL_Surface* shoot(eng::SdlWindow& window, eng::Scene* scene, const std::string& path) {
    // One frame on screen first: a GL drawable takes its new size at the next buffer swap.
    window.present(scene);
    if (!window.screenshot(scene, path)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SDL_Surface* picture = eng::decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), path);
    if (!picture) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(picture);
    return rgba;
}

const unsigned char* pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * 4;
}

TEST(SdlWindow, ANewWindowShapeShowsThePortraitCanvasWhole) {
    XvfbDisplay x;
    std::string reason;
    if (!x.start(1280, 1024, &reason)) GTEST_SKIP() << "no virtual display: " << reason;
    x.useInThisProcess();
    const std::string dir = testDataDir();
    eng::testing::HeadlessApp app(TREVALON_STAGED_ASSETS, dir, 1);
    auto* director = eng::Director::getInstance();
    GameConfigClass::setDesignDeviceSize(eng::Size(720.0f, 1280.0f));

    eng::SdlWindow window;
    ASSERT_TRUE(window.open("TrevalonResizeTest", 360, 640));
    EXPECT_EQ(director->getFrameSize(), eng::Size(360, 640));
    GameConfigClass::getInstance()->readaptToFrame_fuc();
    EXPECT_EQ(director->getDesignResolutionSize(), eng::Size(720, 1280));

    // 420 x 640 is wider than 9:16 but still portrait: the height stays 1280 design points and
    // the width grows, so a scene laid out on it fills the window to its corners (no bars).
    resizeTo(window, 420, 640);
    EXPECT_EQ(director->getDesignResolutionSize(), eng::Size(840, 1280));
    eng::Scene* scene = eng::Scene::create();
    eng::LayerColor* colour = eng::LayerColor::create(eng::Color4B(200, 40, 40, 255));
    scene->addChild(colour);
    director->runWithScene(scene);
    SDL_Surface* portrait = shoot(window, scene, dir + "/portrait.png");
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->w, 420);
    EXPECT_EQ(portrait->h, 640);
    for (const auto& [px, py] : {std::pair{1, 1}, std::pair{418, 1}, std::pair{1, 638}, std::pair{418, 638}}) {
        EXPECT_GT(pixel(portrait, px, py)[0], 150) << px << "," << py << " is a bar, not the scene";
        EXPECT_LT(pixel(portrait, px, py)[1], 100) << px << "," << py;
    }
    SDL_FreeSurface(portrait);

    // Landscape under the running scene: it takes the widest portrait canvas at once, shown
    // whole, centred (360 pixels of 960 x 1280 points at 480 high); the sides carry the scene's
    // edge, darkened, never raw black.
    resizeTo(window, 900, 480);
    EXPECT_EQ(director->getDesignResolutionSize(), eng::Size(960, 1280));
    colour->setContentSize(director->getVisibleSize());  // as a screen's layout covers its canvas
    SDL_Surface* wide = shoot(window, scene, dir + "/landscape.png");
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->w, 900);
    const int left = static_cast<int>(director->getViewport().origin.x);
    EXPECT_NEAR(left, 270, 1);
    EXPECT_GT(pixel(wide, 450, 240)[0], 150) << "the canvas is in the middle";
    for (int px = 0; px < wide->w; ++px) {
        if (px >= left - 1 && px <= wide->w - left) continue;
        for (int py : {2, 240, 477}) {
            const unsigned char* p = pixel(wide, px, py);
            ASSERT_GT(p[0], 40) << "column " << px << " row " << py << " is black";
            ASSERT_LT(p[0], 150) << "column " << px << " row " << py << " is not darkened";
            ASSERT_LT(p[1], 60) << "column " << px << " row " << py;
        }
    }
    SDL_FreeSurface(wide);
}

// On a display whose only OpenGL rasterises on the CPU (Xvfb here, Mesa's software GL), the
// window draws with SDL's software renderer and the log says why; asked for the accelerated
// renderer, the window gets it (or, where SDL has none, says that it fell back and why).
TEST(SdlWindow, TheRendererIsTheCheaperOneWithoutAGpuAndTheAskedOneWhenAsked) {
    XvfbDisplay x;
    std::string reason;
    if (!x.start(800, 1000, &reason)) GTEST_SKIP() << "no virtual display: " << reason;
    x.useInThisProcess();
    const std::string dir = testDataDir();
    eng::testing::HeadlessApp app(TREVALON_STAGED_ASSETS, dir, 1);
    const auto windowLines = [] {
        std::string lines;
        for (const std::string& line : eng::recentLogLines())
            if (line.find("window:") != std::string::npos) lines += line + "\n";
        return lines;
    };
    {
        eng::clearRecentLogLines();
        eng::SdlWindow window;
        ASSERT_TRUE(window.open("TrevalonRendererTest", 360, 640));
        SDL_RendererInfo info{};
        ASSERT_EQ(SDL_GetRendererInfo(window.sdlRenderer(), &info), 0);
        const std::string log = windowLines();
        EXPECT_TRUE(window.isSoftware()) << info.name << "\n" << log;
        EXPECT_STREQ(info.name, "software");
        EXPECT_NE(log.find("software renderer"), std::string::npos) << log;
        // The reason: no GPU device, or the OpenGL renderer's name.
        EXPECT_TRUE(log.find("no GPU device") != std::string::npos || log.find("software rasteriser") != std::string::npos)
            << log;
    }
    {
        eng::clearRecentLogLines();
        eng::SdlWindow window;
        ASSERT_TRUE(window.open("TrevalonRendererTest", 360, 640, eng::RendererRequest::ACCELERATED));
        SDL_RendererInfo info{};
        ASSERT_EQ(SDL_GetRendererInfo(window.sdlRenderer(), &info), 0);
        const std::string log = windowLines();
        if (window.isSoftware()) {
            EXPECT_NE(log.find("no accelerated renderer"), std::string::npos) << log;
        } else {
            EXPECT_STRNE(info.name, "software");
            EXPECT_NE(info.flags & SDL_RENDERER_ACCELERATED, 0u) << info.name;
            EXPECT_NE(log.find("accelerated renderer"), std::string::npos) << log;
            EXPECT_NE(log.find("--renderer accelerated"), std::string::npos) << log;
        }
        // Frames go on the screen through it.
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(eng::Color4B(40, 200, 40, 255)));
        window.present(scene);
        SDL_Surface* shot = shoot(window, scene, dir + "/accelerated.png");
        ASSERT_NE(shot, nullptr);
        EXPECT_GT(pixel(shot, 180, 320)[1], 150) << info.name;
        SDL_FreeSurface(shot);
    }
}

}  // namespace
