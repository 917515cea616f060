#include "backend/sdl/video/SdlApplication.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "backend/sdl/video/SdlWindow.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/Scene.h"

namespace eng {
namespace {

// Window coordinates are points of the desktop; the renderer may have more pixels (HiDPI).
Vec2 toDesign(SDL_Window* window, SDL_Renderer* renderer, int x, int y) {
    // Mouse events arrive in window points, while the Director's frame size is kept in renderer
    // pixels, so the ratio is applied first. With a 450-wide window and a 900-pixel output, sx is
    // 2 and x = 100 becomes pixel 200.
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    const float sx = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(ph) / wh : 1.0f;
    return Director::getInstance()->convertFrameToDesign(Vec2(x * sx, y * sy));
}

// Touches carry SDL's event time (milliseconds of SDL_GetTicks), so a tap is dated when SDL saw
// it, not when the frame handles it; the dispatcher's input clock reads the same ticks. The
// event's stamp is the 32-bit tick count, which wraps after 49 days: it is read as an age, so the
// wrap cannot throw it off.
double inputClockNow() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }
double eventTime(const SDL_Event& e) {
    const Uint64 now = SDL_GetTicks64();
    const Uint32 age = static_cast<Uint32>(now) - e.common.timestamp;
    return static_cast<double>(now - age) / 1000.0;
}

// syncFrameSize returns true only when the Director's frame size really changed, so a repeated
// size event does not run the callback again.
void resized(SdlWindow& window, const std::function<void()>& onResize) {
    if (window.syncFrameSize() && onResize) onResize();
}

// Several events can report the same change, such as minimised and then hidden. The flag lets only
// the first through, so the two callbacks strictly alternate, starting with onBackground.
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

void handleEvent(const SDL_Event& e, SdlWindow& sdlWindow, Lifecycle& life, bool& mouseDown) {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    SDL_Window* window = sdlWindow.sdlWindow();
    SDL_Renderer* renderer = sdlWindow.sdlRenderer();
    switch (e.type) {
        case SDL_QUIT:
            Director::getInstance()->end();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                mouseDown = true;
                events->dispatchTouchBegan(0, toDesign(window, renderer, e.button.x, e.button.y), eventTime(e));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown && (e.motion.state & SDL_BUTTON_LMASK))
                events->dispatchTouchMoved(0, toDesign(window, renderer, e.motion.x, e.motion.y), eventTime(e));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                events->dispatchTouchEnded(0, toDesign(window, renderer, e.button.x, e.button.y), eventTime(e));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const bool pressed = e.type == SDL_KEYDOWN;
            const SDL_Keycode k = e.key.keysym.sym;
            // Backspace too: a keyboard's "back" for people who have no habit of Escape.
            if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK)
                events->dispatchKey(KeyCode::KEY_BACK, pressed);
            else if (k == SDLK_F1 || k == SDLK_MENU || k == SDLK_APPLICATION)
                events->dispatchKey(KeyCode::KEY_MENU, pressed);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // A desktop player leaves the game by minimising it or by turning to another
                // window: both are the app going to the background.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_FOCUS_LOST:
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
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    life.toForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    resized(sdlWindow, life.config.onResize);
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

void pumpScriptedWindowEvents(SdlWindow& window, const std::function<void()>& onResize) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) Director::getInstance()->end();
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized(window, onResize);
    }
}

int runSdlApplication(const SdlAppConfig& config, std::function<bool()> onLaunch) {
    int width = config.width, height = config.height;
    if (width <= 0 || height <= 0) sdlDefaultWindowSize(&width, &height);
    SdlWindow window;
    if (!window.open(config.title, width, height, config.softwareRenderer)) return 1;
    int code = 0;
    if (onLaunch && !onLaunch()) {
        ENG_LOGE("window: start-up failed");
        code = 1;
    }
    Director* director = Director::getInstance();
    director->getEventDispatcher()->setInputClock(inputClockNow);
    Lifecycle life{config};
    bool mouseDown = false;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t last = SDL_GetPerformanceCounter();
    int frames = 0;
    while (code == 0 && !director->isEnded() && (config.maxFrames <= 0 || frames < config.maxFrames)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handleEvent(e, window, life, mouseDown);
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
        window.present(director->getRunningScene());
        ++frames;
        // Sleep off the rest of the frame interval.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
        const double wait = director->getAnimationInterval() - spent;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    director->getEventDispatcher()->setInputClock(nullptr);
    return code;
}

}  // namespace eng
