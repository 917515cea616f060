#pragma once
// Blending a picture straight into the pixels SDL's software renderer draws into.
//
// SDL blends a picture with its own alpha pixel by pixel in plain C, and one with its alpha
// times a fade through a generic blitter several times slower still. These loops blend four
// pixels at a time with the arithmetic of the blitters SDL uses for an unfaded picture with
// alpha (a fade multiplied into each pixel's alpha first, rounded down, as a copy with its fade
// baked in is drawn) and for an opaque picture with one alpha, to the level: a picture drawn in
// several layers shows what SDL's layers would, with no rounding of their own to add up.
// Only 32-bit targets without an alpha channel of their own (SDL_PIXELFORMAT_RGB888, what an
// X11 window's surface is) are written this way; callers ask canBlendInto first.
#include <SDL.h>

#include <cstdint>

namespace eng {

/// True when `target` is a surface these loops can write: RGB888, not needing a lock.
bool canBlendInto(const SDL_Surface* target);

/// Blends `picture` (ARGB8888 with its alpha, or RGB888 taken as opaque) into `target` with its
/// top-left corner at (x, y), each pixel's alpha multiplied by `fade` / 255 (rounded down, as a
/// texture's alpha modulation does), inside `clip` and the target only.
void blendPicture(const SDL_Surface* picture, SDL_Surface* target, int x, int y, const SDL_Rect& clip, uint8_t fade);

/// Blends `picture` (ARGB8888) into `target` as SDL blends a picture whose alpha it modulates
/// by `fade` itself (its generic blitter, and the triangles of a turned picture): each pixel's
/// alpha times fade over 255, then picture times alpha plus output times the rest, each over
/// 255, all rounded down; inside `clip` and the target only.
void blendModulated(const SDL_Surface* picture, SDL_Surface* target, int x, int y, const SDL_Rect& clip,
                    uint8_t fade);

/// Adds `picture` (ARGB8888) into `target` as SDL's additive blend of a picture faded by `fade`
/// does: each channel plus its value times the pixel's alpha times fade (each over 255, rounded
/// down), held at 255; inside `clip` and the target only.
void addPicture(const SDL_Surface* picture, SDL_Surface* target, int x, int y, const SDL_Rect& clip, uint8_t fade);

}  // namespace eng
