#include "backend/sdl/video/SdlApplication.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "backend/sdl/video/SdlRenderer.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/Scene.h"

namespace eng {
namespace {

// Window coordinates are points of the desktop; the renderer may have more pixels (HiDPI).
Vec2 toDesign(SDL_Window* window, SDL_Renderer* renderer, int x, int y) {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    const float sx = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(ph) / wh : 1.0f;
    return Director::getInstance()->convertFrameToDesign(Vec2(x * sx, y * sy));
}

void syncFrameSize(SDL_Renderer* renderer) {
    int pw = 0, ph = 0;
    if (SDL_GetRendererOutputSize(renderer, &pw, &ph) == 0 && pw > 0 && ph > 0) {
        Director* d = Director::getInstance();
        if (d->getFrameSize() != Size(static_cast<float>(pw), static_cast<float>(ph)))
            d->setFrameSize(static_cast<float>(pw), static_cast<float>(ph));
    }
}

struct Lifecycle {
    const SdlAppConfig& config;
    bool background = false;
    void toBackground() {
        if (background) return;
        background = true;
        if (config.onBackground) config.onBackground();
    }
    void toForeground() {
        if (!background) return;
        background = false;
        if (config.onForeground) config.onForeground();
    }
};

void handleEvent(const SDL_Event& e, SDL_Window* window, SDL_Renderer* renderer, Lifecycle& life, bool& mouseDown) {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    switch (e.type) {
        case SDL_QUIT:
            Director::getInstance()->end();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                mouseDown = true;
                events->dispatchTouchBegan(0, toDesign(window, renderer, e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown && (e.motion.state & SDL_BUTTON_LMASK))
                events->dispatchTouchMoved(0, toDesign(window, renderer, e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                events->dispatchTouchEnded(0, toDesign(window, renderer, e.button.x, e.button.y));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const bool pressed = e.type == SDL_KEYDOWN;
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE || k == SDLK_AC_BACK)
                events->dispatchKey(KeyCode::KEY_BACK, pressed);
            else if (k == SDLK_F1 || k == SDLK_MENU || k == SDLK_APPLICATION)
                events->dispatchKey(KeyCode::KEY_MENU, pressed);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // A finger held while the window goes away would never be released.
                    if (mouseDown) {
                        mouseDown = false;
                        events->dispatchTouchCancelled(0, Vec2::ZERO);
                    }
                    life.toBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    life.toForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    syncFrameSize(renderer);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            life.toBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            life.toForeground();
            break;
        default:
            break;
    }
}

}  // namespace

int runSdlApplication(const SdlAppConfig& config, std::function<bool()> onLaunch) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ENG_LOGE("window: SDL video cannot start (%s)", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(1, config.width), std::max(1, config.height),
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        ENG_LOGE("window: cannot be made (%s)", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    SDL_Renderer* sdl = config.softwareRenderer ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        ENG_LOGE("window: no renderer (%s)", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    int code = 0;
    {
        SdlRenderer renderer(sdl, true);
        syncFrameSize(sdl);
        // Making the renderer may hide and show the window again; those are not the player's doing.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
        if (onLaunch && !onLaunch()) {
            ENG_LOGE("window: start-up failed");
            code = 1;
        }
        Director* director = Director::getInstance();
        Lifecycle life{config};
        bool mouseDown = false;
        const uint64_t freq = SDL_GetPerformanceFrequency();
        uint64_t last = SDL_GetPerformanceCounter();
        int frames = 0;
        while (code == 0 && !director->isEnded() && (config.maxFrames <= 0 || frames < config.maxFrames)) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handleEvent(e, window, sdl, life, mouseDown);
            if (director->isEnded()) break;
            const uint64_t now = SDL_GetPerformanceCounter();
            if (!director->isAnimationRunning()) {
                // In the background: keep answering the window, but no game time passes.
                last = now;
                SDL_Delay(static_cast<Uint32>(director->getAnimationInterval() * 1000.0f));
                continue;
            }
            const float dt = static_cast<float>(now - last) / static_cast<float>(freq);
            last = now;
            director->step(dt);
            renderer.renderScene(director->getRunningScene());
            SDL_RenderPresent(sdl);
            ++frames;
            // Sleep off the rest of the frame interval.
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
            const double wait = director->getAnimationInterval() - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }  // the renderer (and its textures) go before the window
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return code;
}

}  // namespace eng
