// The SDL renderer: every orientation of a picture (turned in its sheet, flipped, rotated node)
// comes out upright, blend functions map to SDL modes, clips cut, textures survive renderers.
#include "backend/sdl/video/SdlRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "RenderTestWorld.h"
#include "core/LayerColor.h"
#include "core/Scene.h"
#include "render/Screenshot.h"
#include "render/Sprite.h"
#include "render/SpriteFrame.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"

using namespace eng;
using rendertest::near;
using rendertest::pixelAt;

namespace {

// Quadrant colours of the test picture, upright: top-left, top-right, bottom-left, bottom-right.
const Color4B kQuad[4] = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255),
                          Color4B(255, 255, 0, 255)};

class SdlRendererTest : public rendertest::RenderWorld {
protected:
    // A picture with detail in every pixel and alpha that varies, and an opaque one.
    void patternPng() {
        png("pattern.png", 97, 61, [](int x, int y) {
            return Color4B(static_cast<uint8_t>(x * 37 % 256), static_cast<uint8_t>(y * 53 % 256),
                           static_cast<uint8_t>((x * y) % 256), static_cast<uint8_t>(64 + (x + y) % 192));
        });
    }
    void photoPng() {
        png("photo.png", 90, 160, [](int x, int y) {
            return Color4B(static_cast<uint8_t>(x * 11 % 256), static_cast<uint8_t>(y * 7 % 256),
                           static_cast<uint8_t>((x ^ y) * 5 % 256), 255);
        });
    }
};

// Pixels of two 720 x 1280 outputs a and b more than `tolerance` apart, the first few reported.
int apart(SDL_Surface* a, SDL_Surface* b, int tolerance, const std::string& what) {
    int off = 0;
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x)
            if (!near(pixelAt(a, x, y), pixelAt(b, x, y), tolerance) && ++off <= 3)
                ADD_FAILURE() << what << ": at " << x << "," << y << ": " << pixelAt(a, x, y) << " against "
                              << pixelAt(b, x, y);
    return off;
}

// Draws scene into target through SDL's own software renderer and through ours, which blends
// in target's pixels itself, and counts the pixels where ours differs from SDL's.
int apartFromSdl(Scene* scene, SDL_Surface* target, SdlRenderer& bySdl, SdlRenderer& here, const std::string& what) {
    SDL_Surface* shown[2] = {nullptr, nullptr};
    for (SdlRenderer* r : {&bySdl, &here}) {
        r->renderScene(scene);
        SDL_RenderPresent(r->getSdlRenderer());
        shown[r == &here ? 1 : 0] = SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_RGBA32, 0);
    }
    const int off = apart(shown[1], shown[0], 0, what + ", here against SDL's");
    SDL_FreeSurface(shown[0]);
    SDL_FreeSurface(shown[1]);
    return off;
}

// Where the centre of quadrant q (the order of kQuad) of the 40 x 40 test picture shown by s
// lands on screen (y down, 1280 high), and which quadrant's colour the flips put there.
struct QuadrantOnScreen {
    int x, y;
    int shown;
};
QuadrantOnScreen quadrantOnScreen(const Sprite* s, int q, int flips) {
    // The centre in the sprite's own space (y up), then where a flip sends it.
    const float lx = (q % 2) ? 30.0f : 10.0f, ly = (q / 2) ? 10.0f : 30.0f;
    const Vec2 world = s->convertToWorldSpace(Vec2(lx, ly));
    const int shown = ((flips & 2) ? 1 - q / 2 : q / 2) * 2 + ((flips & 1) ? 1 - q % 2 : q % 2);
    return {static_cast<int>(world.x), static_cast<int>(1280 - world.y), shown};
}

TEST_F(SdlRendererTest, EveryOrientationOfAPictureComesOutUpright) {
    // The 40 x 40 picture upright in "upright.png" and turned clockwise in a sheet.
    png("upright.png", 40, 40, [](int x, int y) { return kQuad[(y >= 20) * 2 + (x >= 20)]; });
    png("sheet.png", 50, 50, [](int x, int y) {
        if (x < 40 && y < 40) {
            // Turned clockwise: sheet (x, y) shows the upright picture's (y, 39 - x).
            const int ux = y, uy = 39 - x;
            return kQuad[(uy >= 20) * 2 + (ux >= 20)];
        }
        return Color4B(0, 0, 0, 0);
    });
    Texture2D* sheet = TextureCache::getInstance()->addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);

    for (int turned = 0; turned < 2; ++turned)
        for (int flips = 0; flips < 4; ++flips)
            for (float angle : {0.0f, 90.0f, 180.0f, 270.0f, 30.0f}) {
                Sprite* s = turned ? Sprite::createWithSpriteFrame(
                                         SpriteFrame::create(sheet, Rect(0, 0, 40, 40), true, Vec2::ZERO, Size(40, 40)))
                                   : Sprite::create("upright.png");
                s->setFlippedX(flips & 1);
                s->setFlippedY(flips & 2);
                s->setRotation(angle);
                s->setPosition(360, 640);
                s->setScale(3);
                Scene* scene = Scene::create();
                scene->addChild(s);
                SDL_Surface* shot = renderSceneToSurface(scene, 720, 1280);
                ASSERT_NE(shot, nullptr);
                for (int q = 0; q < 4; ++q) {
                    const QuadrantOnScreen at = quadrantOnScreen(s, q, flips);
                    EXPECT_PRED3(near, pixelAt(shot, at.x, at.y), kQuad[at.shown], 8)
                        << "turned " << turned << " flips " << flips << " angle " << angle << " quadrant " << q;
                }
                SDL_FreeSurface(shot);
            }
}

TEST_F(SdlRendererTest, APictureReachingPastTheCanvasShowsTheSamePartsWhereTheyWere) {
    // 400 x 400 on screen with its centre near the top-left corner, so that three quarters of
    // it lie outside: the part inside is what an upright picture is cut down to.
    png("upright.png", 40, 40, [](int x, int y) { return kQuad[(y >= 20) * 2 + (x >= 20)]; });
    for (int flips = 0; flips < 4; ++flips)
        for (float angle : {0.0f, 90.0f}) {
            Sprite* s = Sprite::create("upright.png");
            s->setFlippedX(flips & 1);
            s->setFlippedY(flips & 2);
            s->setRotation(angle);
            s->setPosition(103, 1280 - 103);
            s->setScale(10);
            Scene* scene = Scene::create();
            scene->addChild(s);
            SDL_Surface* shot = renderSceneToSurface(scene, 720, 1280);
            ASSERT_NE(shot, nullptr);
            for (int q = 0; q < 4; ++q) {
                const QuadrantOnScreen at = quadrantOnScreen(s, q, flips);
                // The quadrant's centre, and a point 12 px (about a texel) from its inner corner.
                const int ix = at.x < 103 ? 91 : 115, iy = at.y < 103 ? 91 : 115;
                for (auto [x, y] : {std::pair{at.x, at.y}, std::pair{ix, iy}})
                    EXPECT_PRED3(near, pixelAt(shot, x, y), kQuad[at.shown], 8)
                        << "flips " << flips << " angle " << angle << " quadrant " << q << " at " << x << "," << y;
            }
            SDL_FreeSurface(shot);
        }
}

TEST_F(SdlRendererTest, BlendFunctionsAndClipsReachThePixels) {
    const Color4B back(100, 0, 0, 255);
    solid("grey.png", 20, 20, Color4B(100, 100, 100, 255));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(back), -1);
    struct Case {
        BlendFunc blend;
        float x;
        Color4B expected;
    };
    const Case cases[] = {
        {BlendFunc::ALPHA_PREMULTIPLIED, 100, Color4B(100, 100, 100, 255)},
        {BlendFunc::ADDITIVE, 200, Color4B(200, 100, 100, 255)},
        {BlendFunc::DISABLE, 300, Color4B(100, 100, 100, 255)},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::create("grey.png");
        s->setBlendFunc(c.blend);
        s->setPosition(c.x, 640);
        scene->addChild(s);
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(target);
    {
        SdlRenderer r(sw, true);
        r.beginFrame(Color4B::BLACK);
        scene->visit(&r, AffineTransform::IDENTITY);
        // A clip keeps a full-canvas fill inside (500..600) x (600..700).
        r.pushClip(Rect(500, 600, 100, 100));
        r.fillRect(AffineTransform::IDENTITY, Rect(0, 0, 720, 1280), Color4B(0, 0, 255, 255), BlendFunc::DISABLE);
        r.popClip();
        r.endFrame();
        SDL_RenderPresent(sw);
    }
    for (const Case& c : cases)
        EXPECT_PRED3(near, pixelAt(target, static_cast<int>(c.x), 640), c.expected, 3) << c.x;
    EXPECT_PRED3(near, pixelAt(target, 550, 1280 - 650), Color4B(0, 0, 255, 255), 0);
    EXPECT_PRED3(near, pixelAt(target, 450, 1280 - 650), back, 0);
    EXPECT_PRED3(near, pixelAt(target, 550, 1280 - 750), back, 0);
    SDL_FreeSurface(target);
}

TEST_F(SdlRendererTest, TexturesOutliveTheRenderersThatDrewThem) {
    solid("green.png", 10, 10, Color4B(0, 255, 0, 255));
    Scene* scene = Scene::create();
    Sprite* s = Sprite::create("green.png");
    s->setPosition(5, 5);
    scene->addChild(s);
    // Each shot makes and destroys a software renderer; the texture uploads must go with it and
    // the next renderer must upload afresh.
    for (int round = 0; round < 3; ++round) {
        SDL_Surface* shot = renderSceneToSurface(scene, 720, 1280);
        ASSERT_NE(shot, nullptr);
        EXPECT_PRED3(near, pixelAt(shot, 5, 1275), Color4B(0, 255, 0, 255), 0) << round;
        SDL_FreeSurface(shot);
    }
}

TEST_F(SdlRendererTest, PicturesLoadedWhileARendererLivesAreUploadedAheadAndSurviveANewRenderer) {
    png("quads.png", 40, 40, [](int x, int y) { return kQuad[(y >= 20) * 2 + (x >= 20)]; });
    Scene* scene = Scene::create();
    const Color4B back(10, 20, 30, 255);
    scene->addChild(LayerColor::create(back), -1);
    auto quadrantsAsDrawn = [&](SDL_Surface* shot, const char* when) {
        // The sprite's 40 x 40 picture sits with its top-left corner at output pixel (100, 100).
        for (int q = 0; q < 4; ++q)
            EXPECT_PRED3(near, pixelAt(shot, 110 + 20 * (q % 2), 110 + 20 * (q / 2)), kQuad[q], 0) << when << " " << q;
        EXPECT_PRED3(near, pixelAt(shot, 300, 300), back, 0) << when;
    };

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    auto* first = new SdlRenderer(SDL_CreateSoftwareRenderer(target), true);
    const uint64_t firstSerial = first->getSerial();
    Texture2D* picture = TextureCache::getInstance()->addImage("quads.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->hasUploadFor(firstSerial)) << "not uploaded when it was loaded";
    // A missing picture next to a live renderer: no texture, one log line, a sprite that draws nothing.
    EXPECT_EQ(TextureCache::getInstance()->addImage("gone.png"), nullptr);
    EXPECT_EQ(logLinesWith("gone.png"), 1);
    Sprite* missing = Sprite::create("gone.png");
    missing->setPosition(300, 980);
    scene->addChild(missing);

    Sprite* s = Sprite::create("quads.png");
    s->setPosition(120, 1280 - 120);
    scene->addChild(s);
    first->renderScene(scene);
    SDL_RenderPresent(first->getSdlRenderer());
    quadrantsAsDrawn(target, "first renderer");
    delete first;
    EXPECT_FALSE(picture->hasUploadFor(firstSerial));
    // Loading after the renderer went must not reach for it (it would be a freed SDL renderer).
    solid("later.png", 8, 8, Color4B(0, 0, 255, 255));
    EXPECT_NE(TextureCache::getInstance()->addImage("later.png"), nullptr);

    // A renderer made later uploads on first draw and shows the same pixels.
    SDL_Surface* again = renderSceneToSurface(scene, 720, 1280);
    ASSERT_NE(again, nullptr);
    quadrantsAsDrawn(again, "second renderer");
    EXPECT_EQ(SDL_memcmp(again->pixels, target->pixels, static_cast<size_t>(target->pitch) * 1280), 0);
    SDL_FreeSurface(again);
    SDL_FreeSurface(target);
}

}  // namespace

// On SDL's software renderer a picture drawn scaled at one size frame after frame is drawn from
// a copy scaled once: what shows must be what the scaled draw showed, faded or not, whole or
// cut by the canvas's edges or a clip, at whole or fractional positions; both where SDL blends
// the copy and where the renderer knows its pixels and blends it there itself.
TEST_F(SdlRendererTest, ScaledCopiesShowWhatTheScaledDrawShowed) {
    // A picture with detail in every pixel and alpha that varies, and an opaque one.
    patternPng();
    photoPng();
    struct Case {
        const char* picture;
        float x, y, scaleX, scaleY;
        uint8_t opacity;
        // Levels a channel may be off: a faded copy with an alpha channel is blended with the
        // fade already in its alpha, by a blitter that rounds otherwise.
        int tolerance;
        bool clipped = false;  // drawn inside a clip of (150..450) x (700..1000)
    };
    const Case cases[] = {
        {"photo.png", 360, 640, 730.0f / 90, 1290.0f / 160, 255, 0},  // a background past every edge
        {"photo.png", 360, 640, 730.0f / 90, 1290.0f / 160, 128, 2},  // the same cross-fading
        {"pattern.png", 200.3f, 900.6f, 3.3f, 2.7f, 255, 0},          // inside, fractional place
        {"pattern.png", 10.0f, 1250.0f, 5.0f, 3.0f, 255, 0},          // cut by two edges
        {"pattern.png", 520.5f, 300.25f, 2.0f, 4.1f, 140, 2},        // faded
        {"pattern.png", 10.0f, 1250.0f, 5.0f, 3.0f, 90, 2},          // faded, cut by two edges
        {"pattern.png", 0.0f, 640.0f, 9.0f, 9.0f, 200, 2, true},     // faded, cut by a clip
        {"photo.png", 360, 640, 730.0f / 90, 1290.0f / 160, 60, 2, true},  // a clipped cross-fade
    };
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    for (const Case& c : cases) {
        const std::string what = std::string(c.picture) + " at " + std::to_string(c.x) + ", opacity " +
                                 std::to_string(c.opacity) + (c.clipped ? ", clipped" : "");
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)), -1);
        Sprite* s = Sprite::create(c.picture);
        s->setPosition(c.x, c.y);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setOpacity(c.opacity);
        scene->addChild(s);
        // The first frame as SDL draws it scaled, the last from the copy: blended by SDL, then
        // by a renderer that knows its pixels and blends there itself.
        SDL_Surface* first = nullptr;
        SDL_Surface* last[2] = {nullptr, nullptr};
        for (const bool ownBlend : {false, true}) {
            std::unique_ptr<SdlRenderer> r(ownBlend ? new SdlRenderer(target)
                                                    : new SdlRenderer(SDL_CreateSoftwareRenderer(target), true));
            for (int frame = 0; frame < 3; ++frame) {
                r->beginFrame(Color4B::BLACK);
                if (c.clipped) r->pushClip(Rect(150, 280, 300, 300));
                scene->visit(r.get(), AffineTransform::IDENTITY);
                if (c.clipped) r->popClip();
                r->endFrame();
                SDL_RenderPresent(r->getSdlRenderer());
                if (frame == 0 && !ownBlend) first = SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_RGBA32, 0);
            }
            // A picture the clip cuts is drawn scaled every time, cut where it shows.
            if (!c.clipped) {
                EXPECT_EQ(r->getScaledPictures().getCopyCount(), 1) << what << ": the last frame drew from a copy";
            }
            last[ownBlend ? 1 : 0] = SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_RGBA32, 0);
        }
        // A clip cuts a scaled draw a texel off where it cuts a copy; the copy is the one in place.
        if (!c.clipped) {
            EXPECT_EQ(apart(first, last[0], c.tolerance, what + ", from the copy"), 0)
                << what << ": pixels more than " << c.tolerance << " apart";
        }
        EXPECT_EQ(apart(last[0], last[1], 0, what + ", blended here"), 0)
            << what << ": pixels blended here not what SDL's blend gives";
        SDL_FreeSurface(first);
        SDL_FreeSurface(last[0]);
        SDL_FreeSurface(last[1]);
    }
    SDL_FreeSurface(target);
}

// Pictures moving across the output's edge a fraction of a pixel a frame (the background's
// drifting pictures, a tile coming in at the top) and one standing there: every frame shows what
// a renderer drawing them for the first time (with no copies of its own) shows, to the level.
// SDL starts a cut draw at a whole texel picked by where the cut falls, so a copy made for one
// cut must not stand in for another at the same place.
TEST_F(SdlRendererTest, PicturesCrossingTheEdgeShowEachFrameWhatAFirstDrawShows) {
    patternPng();
    struct Case {
        const char* what;
        float x, y, dx, dy;  // the start, and the move each frame (points)
        float scale;
        uint8_t opacity;
    };
    const Case cases[] = {
        {"sinking through the top", 300.0f, 1300.0f, 0.0f, -0.7f, 1.3f, 255},
        {"faded, sinking through the bottom", 200.0f, 30.0f, 0.0f, -0.45f, 3.3f, 150},
        {"sliding out at the right", 690.0f, 600.0f, 0.6f, 0.0f, 0.9f, 255},
        {"standing at the top", 300.0f, 1300.0f, 0.0f, 0.0f, 3.3f, 255},
    };
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)), -1);
        Sprite* s = Sprite::create("pattern.png");
        s->setScale(c.scale);
        s->setOpacity(c.opacity);
        scene->addChild(s);
        SdlRenderer kept(target);
        int off = 0;
        for (int frame = 0; frame < 30; ++frame) {
            s->setPosition(c.x + c.dx * static_cast<float>(frame), c.y + c.dy * static_cast<float>(frame));
            SDL_Surface* shown[2] = {nullptr, nullptr};
            for (int r = 0; r < 2; ++r) {
                std::unique_ptr<SdlRenderer> fresh(r == 0 ? new SdlRenderer(target) : nullptr);
                SdlRenderer& by = r == 0 ? *fresh : kept;
                by.renderScene(scene);
                SDL_RenderPresent(by.getSdlRenderer());
                shown[r] = SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_RGBA32, 0);
            }
            // A faded copy is blended with the fade already in its alpha (see ScaledCopiesShow...).
            off += apart(shown[1], shown[0], c.opacity < 255 ? 2 : 0, std::string(c.what) + ", frame " + std::to_string(frame));
            SDL_FreeSurface(shown[0]);
            SDL_FreeSurface(shown[1]);
        }
        EXPECT_EQ(off, 0) << c.what;
        if (c.dx == 0 && c.dy == 0) {
            EXPECT_EQ(kept.getScaledPictures().getCopyCount(), 1) << c.what << ": a picture standing cut has its copy";
        }
    }
    SDL_FreeSurface(target);
}

// A big added picture that grows from frame to frame (a flash over the whole board) is added
// into the output's pixels by the renderer that knows them: what shows must be what SDL's own
// additive draw shows, to the level, inside the output, cut by its edges, or past every edge.
TEST_F(SdlRendererTest, AGrowingAddedPictureShowsWhatSdlsAdditiveDrawShows) {
    // A glow: bright in the middle, clear towards the corners.
    png("glow.png", 120, 120, [](int x, int y) {
        const int d = static_cast<int>(std::hypot(x - 60, y - 60) * 4.5);
        return Color4B(static_cast<uint8_t>(200 + x % 56), static_cast<uint8_t>(120 + y), static_cast<uint8_t>(x * 2),
                       static_cast<uint8_t>(std::max(0, 255 - d)));
    });
    photoPng();
    struct Frame {
        float scale;
        uint8_t opacity;
    };
    // Inside the output; cut by its edges; past every edge, fainter.
    const Frame frames[] = {{2.5f, 153}, {2.6f, 150}, {7.3f, 110}, {25.0f, 76}, {31.7f, 20}};
    Scene* scene = Scene::create();
    Sprite* bg = Sprite::create("photo.png");
    bg->setAnchorPoint(Vec2(0, 0));
    bg->setScaleX(8.0f);
    bg->setScaleY(8.0f);
    scene->addChild(bg);
    Sprite* flash = Sprite::create("glow.png");
    flash->setPosition(360.5f, 384.25f);
    flash->setBlendFunc(BlendFunc::ADDITIVE);
    scene->addChild(flash);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    SdlRenderer bySdl(SDL_CreateSoftwareRenderer(target), true);
    SdlRenderer here(target);
    for (const Frame& f : frames) {
        flash->setScale(f.scale);
        flash->setOpacity(f.opacity);
        EXPECT_EQ(apartFromSdl(scene, target, bySdl, here, "scale " + std::to_string(f.scale)), 0);
    }
    EXPECT_EQ(here.getScaledPictures().getScratchDrawCount(), 5) << "every frame's flash was added here";
    EXPECT_EQ(bySdl.getScaledPictures().getScratchDrawCount(), 0);
    SDL_FreeSurface(target);
}

// A scaled picture blended with no copy to draw it from (the crosshair pulsing, a picture
// drifting across the output's edge) is blended into the output's pixels by the renderer that
// knows them: every frame shows what SDL's own scaled draw shows, to the level.
TEST_F(SdlRendererTest, AScaledPictureWithNoCopyShowsWhatSdlsScaledDrawShows) {
    patternPng();
    photoPng();
    struct Case {
        const char* what;
        const char* picture;
        float x, y, dx, dy;  // the start, and the move each frame (points)
        float scale, grow;   // the scale at the start, and what each frame adds to it
        uint8_t opacity;
    };
    const Case cases[] = {
        {"pulsing", "pattern.png", 360.5f, 384.25f, 0.0f, 0.0f, 0.9f, 0.037f, 255},
        {"faded, pulsing", "pattern.png", 200.3f, 900.6f, 0.0f, 0.0f, 1.7f, -0.05f, 170},
        {"sinking through the top", "pattern.png", 300.0f, 1300.0f, 0.0f, -0.7f, 1.3f, 0.0f, 255},
        {"faded, sliding out at the right", "pattern.png", 690.0f, 600.0f, 0.6f, 0.0f, 2.2f, 0.0f, 120},
        {"opaque, faded, pulsing past the left", "photo.png", 5.0f, 640.0f, 0.0f, 0.0f, 1.5f, 0.031f, 90},
    };
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)), -1);
        Sprite* s = Sprite::create(c.picture);
        s->setOpacity(c.opacity);
        scene->addChild(s);
        SdlRenderer bySdl(SDL_CreateSoftwareRenderer(target), true);
        SdlRenderer here(target);
        int off = 0;
        for (int frame = 0; frame < 8; ++frame) {
            const float f = static_cast<float>(frame);
            s->setPosition(c.x + c.dx * f, c.y + c.dy * f);
            s->setScale(c.scale + c.grow * f);
            off += apartFromSdl(scene, target, bySdl, here, std::string(c.what) + ", frame " + std::to_string(frame));
        }
        EXPECT_EQ(off, 0) << c.what;
        EXPECT_EQ(here.getScaledPictures().getScratchDrawCount(), 8) << c.what << ": every frame was blended here";
    }
    SDL_FreeSurface(target);
}

// A big picture turned at an angle (the ring of a song's clear), drawn by the renderer that knows
// its pixels, shows what SDL's own draw of its two triangles shows, to the level: faded or not,
// whole or cut by the output's edge.
TEST_F(SdlRendererTest, ABigTurnedPictureShowsWhatSdlsTrianglesShow) {
    png("ring.png", 120, 120, [](int x, int y) {
        const int d = static_cast<int>(std::hypot(x - 60, y - 60));
        return Color4B(static_cast<uint8_t>(x * 2), static_cast<uint8_t>(255 - y), static_cast<uint8_t>((x ^ y) * 3),
                       static_cast<uint8_t>(d > 58 ? 0 : d > 40 ? 255 - (d - 40) * 12 : 60));
    });
    photoPng();
    struct Case {
        float x, y, rotation, scale;
        uint8_t opacity;
    };
    const Case cases[] = {
        {360.5f, 640.25f, 33.0f, 3.1f, 160},   // faded
        {300.0f, 500.0f, 97.5f, 2.9f, 255},    // not faded
        {20.0f, 1200.0f, 181.0f, 3.3f, 200},   // cut by two edges
        {360.0f, 640.0f, 40.0f, 3.4f, 180},    // bigger than the one before: none of that shows
    };
    Scene* scene = Scene::create();
    Sprite* bg = Sprite::create("photo.png");
    bg->setAnchorPoint(Vec2(0, 0));
    bg->setScale(8.0f);
    scene->addChild(bg);
    Sprite* ring = Sprite::create("ring.png");
    scene->addChild(ring);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    SdlRenderer bySdl(SDL_CreateSoftwareRenderer(target), true);
    SdlRenderer here(target);
    for (const Case& c : cases) {
        ring->setPosition(c.x, c.y);
        ring->setRotation(c.rotation);
        ring->setScale(c.scale);
        ring->setOpacity(c.opacity);
        EXPECT_EQ(apartFromSdl(scene, target, bySdl, here, "turned " + std::to_string(c.rotation)), 0);
    }
    EXPECT_EQ(here.getScaledPictures().getScratchDrawCount(), 4) << "each turned picture was blended here";
    SDL_FreeSurface(target);
}

// A frame whose first draw replaces every pixel needs no clear; any other must not show what
// the output held before the frame.
TEST_F(SdlRendererTest, NothingOfTheFrameBeforeShowsThroughTheBackground) {
    png("photo.png", 90, 160, [](int x, int y) {
        return Color4B(static_cast<uint8_t>(x * 11 % 200), static_cast<uint8_t>(y * 7 % 200), 40, 255);
    });
    struct Case {
        const char* what;
        float width, height;  // points the background is shown at (the canvas is 720 x 1280)
        float rotation;
        uint8_t opacity;
    };
    const Case cases[] = {
        {"past every edge", 730, 1290, 0, 255},
        {"two pixels short on the right", 718, 1290, 0, 255},
        {"two pixels short at the top", 730, 1278, 0, 255},
        {"faded", 730, 1290, 0, 250},
        {"turned a little", 730, 1290, 0.5f, 255},
    };
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    const Uint32 stale = SDL_MapRGB(target->format, 255, 0, 255);
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        Sprite* bg = Sprite::create("photo.png");
        bg->setAnchorPoint(Vec2(0.5f, 0.5f));
        bg->setPosition(c.width > 720 ? 360 : c.width / 2 - 5, c.height > 1280 ? 640 : c.height / 2 - 5);
        bg->setScaleX(c.width / 90);
        bg->setScaleY(c.height / 160);
        bg->setRotation(c.rotation);
        bg->setOpacity(c.opacity);
        scene->addChild(bg);
        SdlRenderer r(target);
        for (int frame = 0; frame < 3; ++frame) {
            SDL_FillRect(target, nullptr, stale);
            r.renderScene(scene);
            SDL_RenderPresent(r.getSdlRenderer());
        }
        int shown = 0;
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x) {
                const Color4B p = pixelAt(target, x, y);
                if (p.r == 255 && p.g == 0 && p.b == 255 && ++shown <= 2)
                    ADD_FAILURE() << c.what << ": the frame before shows at " << x << "," << y;
            }
        EXPECT_EQ(shown, 0) << c.what;
    }
    SDL_FreeSurface(target);
}
