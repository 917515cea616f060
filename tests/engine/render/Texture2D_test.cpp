// Pictures changed in place: what a renderer that already holds the picture shows afterwards,
// and what the picture says of itself (opaque, of one colour).
#include "render/Texture2D.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "RenderTestWorld.h"

using namespace eng;
using rendertest::pixelAt;

namespace {

class Texture2DTest : public rendertest::RenderWorld {};

void fill(SDL_Surface* s, const SDL_Rect& r, Color4B c) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;  // RGBA32: R, G, B, A
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
}

// A change to part of the pixels reaches a renderer that holds an upload of the picture, in
// the place it was made, beside what was there; the picture stops calling itself of one colour
// or opaque once that part is not.
TEST_F(Texture2DTest, ChangedPartReachesTheRenderersUploadInItsPlace) {
    const Color4B red(200, 0, 0, 255), green(0, 180, 0, 255), clear(0, 0, 255, 0);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(pixels, nullptr);
    fill(pixels, SDL_Rect{0, 0, 16, 8}, red);
    Texture2D* picture = Texture2D::createWithSurface(pixels);
    ASSERT_NE(picture, nullptr);
    picture->retain();
    EXPECT_TRUE(picture->isUniform());
    EXPECT_TRUE(picture->isOpaque());

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sw, nullptr) << SDL_GetError();
    constexpr uint64_t kSerial = 0x7e57;
    ASSERT_NE(picture->getSdlTexture(sw, kSerial), nullptr);
    auto shown = [&] {
        SDL_SetRenderDrawColor(sw, 0, 0, 0, 255);
        SDL_RenderClear(sw);
        SDL_Texture* upload = picture->getSdlTexture(sw, kSerial);
        SDL_SetTextureBlendMode(upload, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sw, upload, nullptr, nullptr);
        SDL_RenderFlush(sw);
    };

    const SDL_Rect part{5, 2, 7, 3};
    fill(picture->getSurface(), part, green);
    picture->pixelsUpdated(&part);
    shown();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const SDL_Point p{x, y};
            const Color4B want = SDL_PointInRect(&p, &part) ? green : red;
            ASSERT_TRUE(rendertest::near(pixelAt(target, x, y), want, 1)) << x << "," << y;
        }
    EXPECT_FALSE(picture->isUniform());
    EXPECT_TRUE(picture->isOpaque());

    const SDL_Rect corner{15, 7, 1, 1};
    fill(picture->getSurface(), corner, clear);
    picture->pixelsUpdated(&corner);
    EXPECT_FALSE(picture->isOpaque());

    Texture2D::releaseUploadsFor(kSerial);
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(target);
    picture->release();
}

}  // namespace
