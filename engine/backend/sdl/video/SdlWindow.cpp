#include "backend/sdl/video/SdlWindow.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "backend/sdl/video/SdlRenderer.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "render/ImageDecoder.h"

namespace eng {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// SDL loads the display and GL libraries itself and unloads them when video stops. Memory those
// libraries keep for good is then reported by the leak checker from an unknown module, which no
// suppression can name; pinning every loaded library keeps them named until the process ends.
int pinLibrary(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
        ::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}
void pinLoadedLibraries() { ::dl_iterate_phdr(pinLibrary, nullptr); }
#else
void pinLoadedLibraries() {}
#endif

// The GL_RENDERER string of an OpenGL renderer ("" for other kinds): its context is current
// right after it was made.
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return "";
    const std::string name = info.name;
    if (name != "opengl" && name != "opengles2" && name != "opengles") return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

bool sdlDisplayNamed(std::string* reason) {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    // Without a display SDL falls back on a driver that draws nowhere, and its probes on the way
    // print their own complaints; a window nobody can see is no window.
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
    *reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

void sdlDefaultWindowSize(int* width, int* height) {
    *width = 450;
    *height = 800;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return;
    SDL_Rect usable{0, 0, 0, 0};
    const bool asked = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!asked) return;
    int h = static_cast<int>(std::lround(usable.h * 0.85));
    int w = static_cast<int>(std::lround(h * 9.0 / 16.0));
    // A display narrower than a 9:16 strip of that height (a portrait monitor, a split screen):
    // the width decides instead, so the window still fits.
    const int maxW = static_cast<int>(std::lround(usable.w * 0.85));
    if (w > maxW) {
        w = maxW;
        h = static_cast<int>(std::lround(w * 16.0 / 9.0));
    }
    *width = std::clamp(w, 1, usable.w);
    *height = std::clamp(h, 1, usable.h);
}

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() { close(); }

SDL_Renderer* SdlWindow::sdlRenderer() const { return renderer_ ? renderer_->getSdlRenderer() : nullptr; }

bool SdlWindow::open(const std::string& title, int width, int height, RendererRequest request) {
    close();
    problem_.clear();
    lackedDisplay_ = false;
    // SDL counts the starts of each subsystem, so this start is matched by the stop in close().
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        problem_ = std::string("SDL video cannot start: ") + SDL_GetError();
        lackedDisplay_ = true;
        return false;
    }
    startedVideo_ = true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (SDL_GetNumVideoDisplays() <= 0) {
        problem_ = "the display has no screen";
    } else if ((asked == nullptr || *asked == '\0') && (driver == "offscreen" || driver == "dummy")) {
        problem_ = "no display answers";
    }
    if (!problem_.empty()) {
        lackedDisplay_ = true;
        close();
        return false;
    }
    if (width <= 0 || height <= 0) sdlDefaultWindowSize(&width, &height);  // video is up: no second start
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, width),
                               std::max(1, height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        problem_ = std::string("the window cannot be made: ") + SDL_GetError();
        ENG_LOGE("window: %s", problem_.c_str());
        close();
        return false;
    }
    std::string why;
    software_ = wantsSoftwareRenderer(request, &why);
    SDL_Renderer* sdl = nullptr;
    if (!software_) {
        sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        const std::string gl = sdl != nullptr ? glRendererName(sdl) : "";
        if (sdl == nullptr) {
            why = std::string("no accelerated renderer (") + SDL_GetError() + ")";
            software_ = true;
        } else if (request == RendererRequest::AUTOMATIC && isSoftwareGlRenderer(gl)) {
            why = "the OpenGL renderer is \"" + gl + "\", a software rasteriser";
            SDL_DestroyRenderer(sdl);
            sdl = nullptr;
            software_ = true;
        } else {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(sdl, &info);
            ENG_LOGI("window: accelerated renderer %s%s%s%s%s", info.name,
                     (info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : " (no vsync)",
                     gl.empty() ? "" : ", OpenGL \"", gl.c_str(), gl.empty() ? "" : "\"");
            if (!why.empty()) ENG_LOGI("window: %s", why.c_str());
        }
    }
    if (software_) {
        // The window's own pixels, not a GL texture standing in for them (SDL's default on
        // X11): a GL pipeline in between is what the software renderer is chosen to avoid.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (sdl) {
            ENG_LOGI("window: SDL's software renderer, drawing into the %s window surface: %s",
                     SDL_GetPixelFormatName(SDL_GetWindowPixelFormat(window_)), why.c_str());
        }
    }
    if (!sdl) {
        problem_ = std::string("no renderer: ") + SDL_GetError();
        ENG_LOGE("window: %s", problem_.c_str());
        close();
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdl, true);
    syncFrameSize();
    // Making the renderer may hide and show the window again; those are not the player's doing.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    return true;
}

void SdlWindow::close() {
    renderer_.reset();  // the renderer (and its textures) go before the window
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (startedVideo_) {
        pinLoadedLibraries();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    startedVideo_ = false;
}

bool SdlWindow::syncFrameSize() {
    int pw = 0, ph = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_->getSdlRenderer(), &pw, &ph) != 0 || pw <= 0 || ph <= 0)
        return false;
    Director* d = Director::getInstance();
    const Size frame(static_cast<float>(pw), static_cast<float>(ph));
    if (d->getFrameSize() == frame) return false;
    d->setFrameSize(frame.width, frame.height);
    return true;
}

void SdlWindow::present(Scene* scene) {
    if (!renderer_) return;
    renderer_->renderScene(scene);
    SDL_RenderPresent(renderer_->getSdlRenderer());
}

bool SdlWindow::screenshot(Scene* scene, const std::string& pngPath) {
    if (!renderer_) {
        ENG_LOGE("window: no window to photograph");
        return false;
    }
    SDL_Renderer* sdl = renderer_->getSdlRenderer();
    int pw = 0, ph = 0;
    if (SDL_GetRendererOutputSize(sdl, &pw, &ph) != 0 || pw <= 0 || ph <= 0) {
        ENG_LOGE("window: no picture size (%s)", SDL_GetError());
        return false;
    }
    renderer_->renderScene(scene);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = picture != nullptr &&
              SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, picture->pixels, picture->pitch) == 0;
    if (!ok) ENG_LOGE("window: cannot read the pixels back (%s)", SDL_GetError());
    SDL_RenderPresent(sdl);
    if (ok) ok = savePng(picture, pngPath);
    if (picture) SDL_FreeSurface(picture);
    return ok;
}

}  // namespace eng
