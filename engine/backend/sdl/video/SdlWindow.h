#pragma once
// One desktop window with its SDL renderer: the place the running scene is drawn, presented and
// photographed. Input is not handled here (see SdlApplication.h and SdlInput.h).
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace eng {

class Scene;
class SdlRenderer;

/// Whether a window can be opened at all (SDL video starts and finds a screen; it is stopped
/// again). False with a one-line reason in *reason when there is no display to draw on.
bool sdlVideoAvailable(std::string* reason);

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

    /// Opens a resizable, centred window of width x height pixels (at least 1 x 1) with a GPU
    /// renderer, or SDL's software one when `software` or when no GPU renderer can be made.
    /// Starts SDL video (stopped again by close). False (logged, nothing left open) on failure.
    bool open(const std::string& title, int width, int height, bool software);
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

  private:
    void close();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool startedVideo_ = false;
};

}  // namespace eng
