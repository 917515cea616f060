#pragma once
// One desktop window with its SDL renderer: the place the running scene is drawn, presented and
// photographed. Input is not handled here (see SdlApplication.h and SdlInput.h).
#include <memory>
#include <string>

#include "backend/sdl/video/SdlRendererChoice.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {

class Scene;
class SdlRenderer;

/// Whether a display is named for a window at all (DISPLAY or WAYLAND_DISPLAY set, or a video
/// driver asked for in SDL_VIDEODRIVER), without starting SDL. False with a one-line reason.
/// Whether that display answers, the window's opening tells (SdlWindow::open).
bool sdlDisplayNamed(std::string* reason);

/// The window size a player gets when none is asked for: portrait 9:16, about 85 % of the usable
/// height of the first display, never larger than the usable area (pixels). Falls back to
/// 450 x 800 when the display cannot be asked.
void sdlDefaultWindowSize(int* width, int* height);

class SdlWindow {
  public:
    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Opens a resizable, centred window of width x height pixels (0 x 0: sdlDefaultWindowSize)
    /// with the renderer `renderer` asks for (see SdlRendererChoice.h); the log says which one
    /// runs and why. Starts SDL video (stopped again by close). False (nothing left open) on
    /// failure, with the reason in problem(); lackedDisplay() then tells whether there was no
    /// display to open it on (SDL video does not start, no screen, or only a driver that shows
    /// nothing), as opposed to a window or renderer SDL could not make (logged).
    bool open(const std::string& title, int width, int height,
              RendererRequest renderer = RendererRequest::AUTOMATIC);
    const std::string& problem() const { return problem_; }
    bool lackedDisplay() const { return lackedDisplay_; }
    /// True when the window draws with SDL's software renderer.
    bool isSoftware() const { return software_; }
    bool isOpen() const { return window_ != nullptr; }

    /// Gives the Director the renderer's output size (pixels) when it changed; true when it did.
    bool syncFrameSize();
    /// Draws scene (nothing but the clear colour for nullptr) and presents it.
    void present(Scene* scene);
    /// Draws scene into the window's back buffer, reads the pixels back and writes them as a
    /// PNG at pngPath (the picture is presented too). False (logged) when nothing is open, the
    /// pixels cannot be read or the file cannot be written.
    bool screenshot(Scene* scene, const std::string& pngPath);

    /// The SDL objects (owned by this window; nullptr until open succeeds).
    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* sdlRenderer() const;
    /// The engine's renderer on the window (owned by it; nullptr until open succeeds).
    SdlRenderer* renderer() const { return renderer_.get(); }

  private:
    void close();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool startedVideo_ = false;
    bool software_ = false;
    bool lackedDisplay_ = false;
    std::string problem_;
};

}  // namespace eng
