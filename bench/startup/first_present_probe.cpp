// Loaded with LD_PRELOAD into a program under the start-up benchmark: writes when the program's
// SDL start-up steps begin and end, and exits once it has presented a given number of frames.
// Nothing of the program is changed, so the game of any commit and a bare SDL program are timed
// the same way.
//
// TREVALON_STARTUP_TRACE=FILE   lines "step begin_ms end_ms" (CLOCK_MONOTONIC, milliseconds) are
//                               appended there; "loaded" marks the end of dynamic loading (before main)
// TREVALON_STARTUP_PRESENTS=N   _exit(0) right after the N-th SDL_RenderPresent (default 1)
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void record(const char* step, double begin, double end) {
    static const int fd = [] {
        const char* path = std::getenv("TREVALON_STARTUP_TRACE");
        return path != nullptr ? ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0600) : -1;
    }();
    if (fd < 0) return;
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%s %.3f %.3f\n", step, begin, end);
    if (n > 0) (void)!::write(fd, line, static_cast<size_t>(n));
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

__attribute__((constructor)) void loaded() {
    const double t = nowMs();
    record("loaded", t, t);
}

// Names an SDL subsystem mask for the trace.
const char* subsystems(Uint32 flags) {
    if (flags & SDL_INIT_VIDEO) return "video";
    if (flags & SDL_INIT_AUDIO) return "audio";
    return "other";
}

}  // namespace

extern "C" {

int SDL_Init(Uint32 flags) {
    static const auto real = next<int (*)(Uint32)>("SDL_Init");
    const double t0 = nowMs();
    const int r = real(flags);
    char step[48];
    std::snprintf(step, sizeof step, "SDL_Init:%s", subsystems(flags));
    record(step, t0, nowMs());
    return r;
}

int SDL_InitSubSystem(Uint32 flags) {
    static const auto real = next<int (*)(Uint32)>("SDL_InitSubSystem");
    const double t0 = nowMs();
    const int r = real(flags);
    char step[48];
    std::snprintf(step, sizeof step, "SDL_InitSubSystem:%s", subsystems(flags));
    record(step, t0, nowMs());
    return r;
}

void SDL_QuitSubSystem(Uint32 flags) {
    static const auto real = next<void (*)(Uint32)>("SDL_QuitSubSystem");
    const double t0 = nowMs();
    real(flags);
    char step[48];
    std::snprintf(step, sizeof step, "SDL_QuitSubSystem:%s", subsystems(flags));
    record(step, t0, nowMs());
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    static const auto real = next<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
    const double t0 = nowMs();
    SDL_Window* r = real(title, x, y, w, h, flags);
    record("SDL_CreateWindow", t0, nowMs());
    return r;
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    static const auto real = next<SDL_Renderer* (*)(SDL_Window*, int, Uint32)>("SDL_CreateRenderer");
    const double t0 = nowMs();
    SDL_Renderer* r = real(window, index, flags);
    SDL_RendererInfo info{};
    char step[64];
    std::snprintf(step, sizeof step, "SDL_CreateRenderer:%s",
                  r != nullptr && SDL_GetRendererInfo(r, &info) == 0 ? info.name : "failed");
    record(step, t0, nowMs());
    return r;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static const auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    static std::atomic<int> presents{0};
    static const int exitAfter = [] {
        const char* n = std::getenv("TREVALON_STARTUP_PRESENTS");
        return n != nullptr && std::atoi(n) > 0 ? std::atoi(n) : 1;
    }();
    const double t0 = nowMs();
    real(renderer);
    const int n = ++presents;
    char step[48];
    std::snprintf(step, sizeof step, "SDL_RenderPresent:%d", n);
    record(step, t0, nowMs());
    if (n >= exitAfter) ::_exit(0);
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    static const auto real = next<int (*)(int, Uint16, int, int)>("Mix_OpenAudio");
    const double t0 = nowMs();
    const int r = real(frequency, format, channels, chunksize);
    record(r == 0 ? "Mix_OpenAudio:opened" : "Mix_OpenAudio:failed", t0, nowMs());
    return r;
}

}  // extern "C"
