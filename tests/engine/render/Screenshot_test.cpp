// Headless screenshots of real scenes, checked pixel by pixel at known places.
#include "render/Screenshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "RenderTestWorld.h"
#include "core/LayerColor.h"
#include "core/Scene.h"
#include "render/Label.h"
#include "render/ProgressTimer.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"

using namespace eng;
using rendertest::near;
using rendertest::pixelAt;

namespace {

// Renders small scenes without a window into SDL surfaces and compares chosen pixels with the
// colours placed there. Positions are given in the 720 x 1280 design canvas with y up, while
// surface rows count from the top, so each probe needs a flip and a scale. The colour comparison
// looks at red, green and blue but not alpha. Surfaces returned by the renderer or the decoder
// belong to the test, which frees them.
const Color4B kBackground(20, 30, 90, 255);
const Color4B kRed(230, 20, 20, 255);
const Color4B kBorder(0, 200, 0, 255);
const Color4B kCentre(255, 255, 0, 255);
const Color4B kMagenta(255, 0, 255, 255);
const Color4B kCyan(0, 220, 220, 255);

class ScreenshotTest : public rendertest::RenderWorld {
protected:
    // The pixel of a design point (y up) in a screenshot of the 720 x 1280 canvas at `scale`.
    static Color4B at(SDL_Surface* s, float x, float y, float scale = 0.5f) {
        // At scale 0.5 the design point (100, 1100) becomes pixel (50, 90). Since y = 0 would give
        // row 640, one past the last, and pixelAt checks no bounds, y must stay above 0 and x
        // below 720.
        return pixelAt(s, static_cast<int>(x * scale), static_cast<int>((1280 - y) * scale));
    }
};

TEST_F(ScreenshotTest, SceneOfEveryKindOfPictureLandsWhereItIsPlaced) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground), -10);

    Sprite* sprite = Sprite::create(solid("red.png", 80, 80, kRed));
    sprite->setPosition(100, 1100);
    scene->addChild(sprite);

    // 30 x 30 picture: a 10-pixel green frame around a yellow middle.
    png("panel.png", 30, 30, [](int x, int y) {
        return (x < 10 || y < 10 || x >= 20 || y >= 20) ? kBorder : kCentre;
    });
    Scale9Sprite* panel = Scale9Sprite::create("panel.png", Rect(10, 10, 10, 10));
    // The panel spans x 210 to 510 and y 740 to 860. Scaling the whole picture would widen its
    // left frame to 100 units, up to x = 310, so the yellow probe at x = 300 tells slicing from
    // plain stretching.
    panel->setPreferredSize(Size(300, 120));
    panel->setPosition(360, 800);
    scene->addChild(panel);

    ProgressTimer* bar = ProgressTimer::create(Sprite::create(solid("bar.png", 200, 20, kMagenta)));
    bar->setType(ProgressTimer::Type::BAR);
    // Midpoint x = 0 with change along x only makes the bar grow from its left end. It spans 260
    // to 460, so 50 percent ends at 360, between the probes at 300 and 420.
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setPosition(360, 600);
    scene->addChild(bar);

    Label* label = Label::createWithTTF("Trevalon", "", 48);
    label->setPosition(360, 400);
    scene->addChild(label);

    Sprite* rotated = Sprite::create(solid("cyan.png", 160, 20, kCyan));
    rotated->setPosition(550, 1000);
    // Turned, the 160 x 20 strip covers x 540 to 560 and y 920 to 1080. Unturned it would miss the
    // probe at y = 1060 and cover the one at x = 610.
    rotated->setRotation(90);
    scene->addChild(rotated);

    Sprite* veil = Sprite::create(solid("white.png", 60, 60, Color4B::WHITE));
    veil->setPosition(100, 200);
    veil->setOpacity(128);
    scene->addChild(veil);

    // Half the canvas in both directions, which matches the default scale of at().
    SDL_Surface* shot = renderSceneToSurface(scene, 360, 640);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 360);
    ASSERT_EQ(shot->h, 640);

    struct Probe {
        const char* what;
        float x, y;
        Color4B expected;
    };
    const Probe probes[] = {
        {"sprite centre", 100, 1100, kRed},
        {"sprite near its left edge", 65, 1100, kRed},
        {"right of the sprite", 150, 1100, kBackground},
        {"panel centre", 360, 800, kCentre},
        {"panel left frame", 214, 800, kBorder},
        {"panel bottom frame", 360, 744, kBorder},
        {"panel stretched middle, not a scaled frame", 300, 800, kCentre},
        {"outside the panel", 360, 880, kBackground},
        {"bar filled half", 300, 600, kMagenta},
        {"bar empty half", 420, 600, kBackground},
        {"rotated sprite along its new length", 550, 1060, kCyan},
        {"beside the rotated sprite", 610, 1000, kBackground},
        {"above the label", 360, 460, kBackground},
        {"far corner", 700, 20, kBackground},
    };
    for (const auto& p : probes)
        EXPECT_PRED3(near, at(shot, p.x, p.y), p.expected, 8) << p.what << " got " << at(shot, p.x, p.y);

    // Half-transparent white over the background.
    const Color4B blended(static_cast<uint8_t>((255 + 20) / 2), static_cast<uint8_t>((255 + 30) / 2),
                          static_cast<uint8_t>((255 + 90) / 2), 255);
    EXPECT_PRED3(near, at(shot, 100, 200), blended, 10) << at(shot, 100, 200);

    // The label drew light glyph pixels inside its box and nothing else there.
    const Rect box = label->getBoundingBox();
    int light = 0, other = 0;
    // Two design units are one pixel at scale 0.5, so the loops visit each pixel of the box about
    // once.
    for (float y = box.getMinY(); y < box.getMaxY(); y += 2)
        for (float x = box.getMinX(); x < box.getMaxX(); x += 2) {
            // Every pixel there is background, white, or an edge pixel between the two.
            const Color4B c = at(shot, x, y);
            // How far red and blue have moved from background to white. A half-covered edge pixel
            // (137, 142, 172) gives about 0.5 for both; a foreign colour such as kRed gives 0.89
            // and -0.42 and counts as other.
            const float tr = (c.r - kBackground.r) / float(255 - kBackground.r);
            const float tb = (c.b - kBackground.b) / float(255 - kBackground.b);
            if (tr > 0.9f && tb > 0.9f) ++light;
            if (std::fabs(tr - tb) > 0.12f) ++other;
        }
    EXPECT_GT(light, 20);
    EXPECT_EQ(other, 0);
    // Keeps the picture for viewing when the variable names a folder; the save result is ignored,
    // so it cannot fail the test.
    if (const char* keep = std::getenv("TREVALON_KEEP_SHOTS")) savePng(shot, std::string(keep) + "/render-scene.png");
    SDL_FreeSurface(shot);
}

TEST_F(ScreenshotTest, CanvasIsShownWholeWithBarsAndYUp) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground), -1);
    Sprite* corner = Sprite::create(solid("green.png", 40, 40, kBorder));
    corner->setAnchorPoint(Vec2(0, 0));
    corner->setPosition(0, 0);
    scene->addChild(corner);
    Sprite* spill = Sprite::create(solid("red.png", 80, 80, kRed));
    // The square covers x -60 to 20 and y 600 to 680, so pixel column 290 (canvas x = 10) shows it
    // and column 275 (x = -5) lies where it would spill.
    spill->setPosition(-20, 640);  // half outside the canvas: must not paint the bar
    scene->addChild(spill);

    // A square output for a 9:16 canvas: scale 1, the canvas centred with 280-pixel bars. The
    // bars carry the canvas' edge, darkened: its background far from the red square, a darkened
    // blur of it beside it, never the square itself drawn on past the edge.
    SDL_Surface* shot = renderSceneToSurface(scene, 1280, 1280);
    ASSERT_NE(shot, nullptr);
    const auto darkened = [](Color4B c) {
        // Keeps 135/255 of each channel, rounded down: the background (20, 30, 90) becomes (10,
        // 15, 47) and the red 230 becomes 121.
        const auto d = [](uint8_t v) { return static_cast<uint8_t>(v * (255 - 120) / 255); };
        return Color4B(d(c.r), d(c.g), d(c.b), 255);
    };
    EXPECT_PRED3(near, pixelAt(shot, 100, 200), darkened(kBackground), 3);
    EXPECT_PRED3(near, pixelAt(shot, 1180, 640), darkened(kBackground), 3);
    EXPECT_PRED3(near, pixelAt(shot, 0, 1000), darkened(kBackground), 3);
    const Color4B beside = pixelAt(shot, 275, 640);
    EXPECT_FALSE(near(beside, kRed, 40)) << "content spilled into the bar";
    // Together with the next check this holds red between 31 and 124: no brighter than the
    // darkened square, yet clearly above the darkened background's 10.
    EXPECT_LE(beside.r, darkened(kRed).r + 3);
    EXPECT_GT(beside.r, darkened(kBackground).r + 20) << "the bar beside the square carries its colour";
    EXPECT_PRED3(near, pixelAt(shot, 640, 640), kBackground, 0);
    EXPECT_PRED3(near, pixelAt(shot, 300, 1260), kBorder, 8) << "bottom-left of the canvas is y = 0";
    // Canvas point (20, 1260), near the top. A picture drawn upside down would show the green
    // corner here.
    EXPECT_PRED3(near, pixelAt(shot, 300, 20), kBackground, 0);
    EXPECT_PRED3(near, pixelAt(shot, 290, 640), kRed, 8);
    SDL_FreeSurface(shot);
}

TEST_F(ScreenshotTest, SavesPngOrRefusesBadRequests) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground));
    const std::string path = full("shot.png");
    // 90 x 160 keeps the canvas' 9:16 shape, so no bars appear and the centre pixel must match the
    // background exactly after the PNG round trip.
    ASSERT_TRUE(saveSceneScreenshot(scene, path, 90, 160));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SDL_Surface* back = decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 90);
    EXPECT_EQ(back->h, 160);
    EXPECT_PRED3(near, pixelAt(back, 45, 80), kBackground, 0);
    SDL_FreeSurface(back);

    // A null scene, a zero width and a folder that does not exist must each be reported as false.
    EXPECT_FALSE(saveSceneScreenshot(nullptr, full("none.png"), 90, 160));
    EXPECT_FALSE(saveSceneScreenshot(scene, full("zero.png"), 0, 160));
    EXPECT_FALSE(saveSceneScreenshot(scene, full("no/such/dir/x.png"), 90, 160));
}

}  // namespace
