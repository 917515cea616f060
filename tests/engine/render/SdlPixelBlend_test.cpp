// Blends into the output's own pixels give, to the level, what SDL's software renderer gives
// for the same draw: a picture drawn in several layers must not drift a level per layer.
#include "backend/sdl/video/SdlPixelBlend.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

using namespace eng;

namespace {

uint32_t* row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// What SDL's software renderer draws into `out` for `picture` at (x, y) inside `clip`, blended
// with `mode`: a picture with alpha blended as a faded copy is, its fade baked into each pixel's
// alpha (rounded down) and drawn unmodulated; an opaque one, one added or one `modulated`, with
// the fade as its alpha.
void drawWithSdl(SDL_Surface* picture, SDL_Surface* out, int x, int y, const SDL_Rect& clip, uint8_t fade,
                 SDL_BlendMode mode, bool modulated) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
    ASSERT_NE(r, nullptr);
    SDL_Surface* drawn = SDL_ConvertSurfaceFormat(picture, picture->format->format, 0);
    const bool baked = picture->format->format == SDL_PIXELFORMAT_ARGB8888 && mode == SDL_BLENDMODE_BLEND && !modulated;
    if (baked)
        for (int py = 0; py < drawn->h; ++py)
            for (int px = 0; px < drawn->w; ++px) {
                uint32_t& p = row(drawn, py)[px];
                p = (p & 0x00ffffffu) | (((p >> 24) * fade / 255) << 24);
            }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, drawn);
    SDL_SetTextureBlendMode(t, mode);
    SDL_SetTextureAlphaMod(t, baked ? 255 : fade);
    SDL_RenderSetClipRect(r, &clip);
    const SDL_Rect dst{x, y, picture->w, picture->h};
    SDL_RenderCopy(r, t, nullptr, &dst);
    SDL_RenderPresent(r);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(drawn);
}

}  // namespace

TEST(SdlPixelBlend, BlendsAndAddsAsSdlDoesForEveryColourAlphaAndOutputLevel) {
    // Every channel level against every alpha (the picture's rows), over outputs that differ
    // per pixel and per channel.
    SDL_Surface* withAlpha = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* opaque = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGB888);
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v) {
            const uint32_t rgb = (uint32_t(v) << 16) | (uint32_t(255 - v) << 8) | uint32_t(v * 7 % 256);
            row(withAlpha, a)[v] = (uint32_t(a) << 24) | rgb;
            row(opaque, a)[v] = rgb;
        }
    struct Case {
        const char* what;
        SDL_Surface* picture;
        uint8_t fade;
        SDL_BlendMode mode;
        bool modulated = false;  // blended as SDL blends a fade it applies itself
    };
    const Case cases[] = {
        {"own alpha", withAlpha, 255, SDL_BLENDMODE_BLEND},
        {"own alpha, faded", withAlpha, 140, SDL_BLENDMODE_BLEND},
        {"own alpha, almost gone", withAlpha, 3, SDL_BLENDMODE_BLEND},
        {"opaque, faded", opaque, 140, SDL_BLENDMODE_BLEND},
        {"opaque, almost gone", opaque, 1, SDL_BLENDMODE_BLEND},
        {"opaque, not faded", opaque, 255, SDL_BLENDMODE_BLEND},
        {"own alpha, modulated, faded", withAlpha, 203, SDL_BLENDMODE_BLEND, true},
        {"added", withAlpha, 255, SDL_BLENDMODE_ADD},
        {"added, faded", withAlpha, 153, SDL_BLENDMODE_ADD},
    };
    // One pixel in from the left and cut by the clip on the right: rows of 254 pixels, so the
    // last two go one at a time.
    const SDL_Rect clip{0, 0, 255, 300};
    SDL_Surface* mine = SDL_CreateRGBSurfaceWithFormat(0, 260, 256, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, 260, 256, 32, SDL_PIXELFORMAT_RGB888);
    for (const Case& c : cases)
        for (int output = 0; output < 4; ++output) {
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 260; ++x) {
                    const uint32_t d = (uint32_t(x * 3 + y + output * 85) % 256) << 16 |
                                       (uint32_t(x + y * 5 + output * 40) % 256) << 8 | uint32_t(output * 85);
                    row(mine, y)[x] = row(sdl, y)[x] = d | 0xff000000u;
                }
            drawWithSdl(c.picture, sdl, 1, 0, clip, c.fade, c.mode, c.modulated);
            if (c.modulated) {
                blendModulated(c.picture, mine, 1, 0, clip, c.fade);
            } else if (c.mode == SDL_BLENDMODE_ADD) {
                addPicture(c.picture, mine, 1, 0, clip, c.fade);
            } else {
                blendPicture(c.picture, mine, 1, 0, clip, c.fade);
            }
            int off = 0;
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 260; ++x) {
                    const uint32_t got = row(mine, y)[x] & 0xffffffu, want = row(sdl, y)[x] & 0xffffffu;
                    if (got != want && ++off <= 3)
                        ADD_FAILURE() << c.what << ", output " << output << ": at " << x << "," << y << " "
                                      << std::hex << got << " against SDL's " << want;
                }
            EXPECT_EQ(off, 0) << c.what << ", output " << output;
        }
    SDL_FreeSurface(mine);
    SDL_FreeSurface(sdl);
    SDL_FreeSurface(withAlpha);
    SDL_FreeSurface(opaque);
}
