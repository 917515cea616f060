/*
 * Renders text with SDL_ttf into temporary RGBA surfaces and blits them into a canvas, the outline
 * first so that the body covers its inner part. draw takes fonts from a cache keyed by path and
 * size, and may go through several sizes until the text fits. The cache owns the fonts until the
 * painter is destroyed, so the pointers font returns must not be closed elsewhere.
 */
#include "TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>

namespace artgen {

TextPainter::TextPainter() {
    if (!TTF_WasInit()) TTF_Init();
}

TextPainter::~TextPainter() {
    for (auto& f : fonts_)
        if (f.second) TTF_CloseFont(f.second);
}

TTF_Font* TextPainter::font(const std::string& path, int size) {
    const auto key = std::make_pair(path, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) std::fprintf(stderr, "artgen: cannot open font %s: %s\n", path.c_str(), TTF_GetError());
    // A failed open is stored as null too, so a bad path is reported once per size and not tried
    // again.
    fonts_[key] = f;
    return f;
}

namespace {
// The font is shared through the cache, so the outline goes back to 0 before returning; otherwise
// later measuring and body rendering would include it. The caller must free the returned surface.
SDL_Surface* renderRGBA(TTF_Font* f, const std::string& text, int outline) {
    TTF_SetFontOutline(f, outline);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
    TTF_SetFontOutline(f, 0);
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
    SDL_FreeSurface(s);
    return c;
}

// Whether a straight-alpha RGBA surface placed at (dx, dy) has ink outside a w x h canvas.
bool inkOutside(const SDL_Surface* s, int dx, int dy, int w, int h) {
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const int cx = dx + x, cy = dy + y;
            if (cx >= 0 && cy >= 0 && cx < w && cy < h) continue;
            if (px[size_t(y) * size_t(s->pitch) + size_t(x) * 4 + 3] > 24) return true;  // faint anti-aliasing is no cut
        }
    return false;
}
}  // namespace

bool TextPainter::draw(Canvas& canvas, const std::string& text, float x, float y, const TextStyle& style,
                       bool* clipped) {
    if (clipped) *clipped = false;
    if (text.empty()) return false;
    int size = std::max(4, int(std::lround(style.size)));
    TTF_Font* f = font(style.fontPath, size);
    if (!f) return false;
    if (style.maxWidth > 0) {
        int tw = 0, th = 0;
        // Shrinks by about 8 % a step, cut to whole sizes: 32, 29, 26, 23. It stops at 6 or below,
        // so very long text can still exceed maxWidth. The outline counts twice, once for each
        // side.
        while (size > 6 && TTF_SizeUTF8(f, text.c_str(), &tw, &th) == 0 && tw + 2 * style.outline > style.maxWidth) {
            size = int(size * 0.92f);
            f = font(style.fontPath, size);
            if (!f) return false;
        }
    }
    const int ol = int(std::lround(style.outline));
    SDL_Surface* body = renderRGBA(f, text, 0);
    if (!body) return false;
    // The anchor uses the body's size alone, so adding an outline does not move the letters.
    const float bx = x - body->w * style.anchorX, by = y - body->h * style.anchorY;
    if (ol > 0) {
        if (SDL_Surface* edge = renderRGBA(f, text, ol)) {
            SDL_LockSurface(edge);
            // The outlined surface has ol extra pixels on the left and top, so it starts that much
            // earlier to line up with the body.
            if (clipped && inkOutside(edge, int(std::lround(bx)) - ol, int(std::lround(by)) - ol, canvas.width(), canvas.height()))
                *clipped = true;
            canvas.blit(static_cast<const uint8_t*>(edge->pixels), edge->w, edge->h, edge->pitch,
                        int(std::lround(bx)) - ol, int(std::lround(by)) - ol, style.outlineColor);
            SDL_UnlockSurface(edge);
            SDL_FreeSurface(edge);
        }
    }
    SDL_LockSurface(body);
    if (clipped && inkOutside(body, int(std::lround(bx)), int(std::lround(by)), canvas.width(), canvas.height())) *clipped = true;
    canvas.blit(static_cast<const uint8_t*>(body->pixels), body->w, body->h, body->pitch, int(std::lround(bx)),
                int(std::lround(by)), style.color);
    SDL_UnlockSurface(body);
    SDL_FreeSurface(body);
    return true;
}

}  // namespace artgen
