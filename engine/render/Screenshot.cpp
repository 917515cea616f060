/*
 * Draws a scene into a surface in memory with SDL's software renderer; saveSceneScreenshot writes
 * that surface as a PNG and frees it whether or not the write worked.
 */
#include "render/Screenshot.h"

#include <SDL.h>

#include "backend/sdl/video/SdlRenderer.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "render/ImageDecoder.h"

namespace eng {

SDL_Surface* renderSceneToSurface(Scene* scene, int widthPx, int heightPx) {
    if (!scene || widthPx < 1 || heightPx < 1 || widthPx > 16384 || heightPx > 16384) {
        ENG_LOGE("screenshot: nothing to draw or a bad size %dx%d", widthPx, heightPx);
        return nullptr;
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    if (!target) {
        ENG_LOGE("screenshot: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(target);
    if (!sw) {
        ENG_LOGE("screenshot: %s", SDL_GetError());
        SDL_FreeSurface(target);
        return nullptr;
    }
    {
        // The block ends the wrapper's life before the surface is handed out.
        SdlRenderer renderer(sw, true);
        renderer.renderScene(scene);
        // SDL may queue draw commands, and presenting flushes them into target, so this must come
        // before the pixels are read.
        SDL_RenderPresent(sw);
    }
    return target;
}

bool saveSceneScreenshot(Scene* scene, const std::string& pngPath, int widthPx, int heightPx) {
    SDL_Surface* s = renderSceneToSurface(scene, widthPx, heightPx);
    if (!s) return false;
    const bool ok = savePng(s, pngPath);
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
