#pragma once
// Headless screenshots: a scene drawn by SDL's software renderer into a surface, saved as PNG.
#include <string>

struct SDL_Surface;

namespace eng {

class Scene;

/// Draws `scene` (the Director's design canvas shown whole, letterboxed) into a picture of
/// widthPx x heightPx pixels and writes it as a PNG at pngPath. No window is needed.
/// False (logged) for a null scene, a size below 1 pixel, or when the file cannot be written.
bool saveSceneScreenshot(Scene* scene, const std::string& pngPath, int widthPx, int heightPx);

/// The same drawing into a new RGBA32 surface (caller frees it with SDL_FreeSurface); null on failure.
SDL_Surface* renderSceneToSurface(Scene* scene, int widthPx, int heightPx);

}  // namespace eng
