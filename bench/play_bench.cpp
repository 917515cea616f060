// A whole song played headless with the crosshair under every tile, each frame stepped and then
// drawn as the window draws it (Renderer::renderScene) to SDL's software renderer at 720 x 1280:
// once with the board on a recording stand-in for the play scene (which also times the board's
// own updateOne_fuc), once on the real play scene. Each goes through the song, its completion and
// the coin shower up to the start of endless play, and reports median, p99 and worst in us of
// the step and of the draw, and the share of frames without an operator new (alloc_free_pct) and
// without any C allocation (malloc_free_pct; step_malloc_free_pct for the step alone). The
// software renderer rasterises on the CPU where a phone draws on its GPU, so the draw figures are
// its cost, not the game's; TREVALON_BENCH_DRAW=null draws to a renderer that rasterises nothing. Targets: updateOne_fuc p99 <= 20 us; worst step <= 1 ms; 99 % of
// frames allocation-free. The open() of two marker paths brackets the song for
// `strace -f -e trace=openat` counts.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "backend/sdl/video/SdlRenderer.h"
#include "render/NullRenderer.h"
#include "gameplay/RealTimeSongRun.h"
#include "gameplay/PlaySceneTestWorld.h"
#include "gameplay/TimedBoard.h"

// GCC takes the free() in the replaced delete for a mismatch with the replaced new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};   // operator new
std::atomic<long> g_cAllocations{0};  // every malloc, calloc and realloc (operator new's included)
// TREVALON_ALLOC_TRACE=1 prints where the first allocation of each frame came from.
bool g_trace = false;
bool g_traceAll = false;  // TREVALON_ALLOC_TRACE=all: every allocation, not only each frame's first
bool g_traceC = false;    // TREVALON_ALLOC_TRACE=c: every C allocation not made by operator new
thread_local bool t_inTrace = false;
thread_local bool t_inNew = false;
// Leaves out itself, its caller and the allocation function, so the first frame printed is
// what asked for the memory.
__attribute__((noinline)) void printBacktrace() {
    t_inTrace = true;
    void* frames[14];
    const int n = backtrace(frames, 14);
    if (n > 3) backtrace_symbols_fd(frames + 3, n - 3, 2);
    std::fputs("--\n", stderr);
    t_inTrace = false;
}
__attribute__((noinline)) void traceAllocation() {
    if (!g_trace || g_traceC || t_inTrace) return;
    if (!g_traceAll && g_allocations.load(std::memory_order_relaxed) != 1) return;
    printBacktrace();
}
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

// The C allocator of the whole process (SDL's and the C++ library's own included), counted.
__attribute__((noinline)) static void countC() {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    g_cAllocations.fetch_add(1, std::memory_order_relaxed);
    if (g_traceC && !t_inNew && !t_inTrace) printBacktrace();
}
void* malloc(std::size_t n) {
    countC();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    countC();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    countC();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }  // NOLINT: pairs with the counted malloc
}

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        traceAllocation();
    }
    t_inNew = true;
    void* p = std::malloc(n ? n : 1);
    t_inNew = false;
    if (p) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void marker(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    if (fd >= 0) ::close(fd);
}

// What one song's frames cost, filled by playSong.
struct SongFrames {
    std::vector<double> stepUs, drawUs;
    long quiet = 0, cQuiet = 0, stepCQuiet = 0, frames = 0;
    bool completed = false;
    /// Percent of the frames that count is of.
    double share(long count) const {
        return frames ? 100.0 * static_cast<double>(count) / static_cast<double>(frames) : 0;
    }
};

// Where frames are drawn: SDL's software renderer on a 720 x 1280 surface, or with
// TREVALON_BENCH_DRAW=null a renderer that takes the geometry and rasterises nothing (what is left
// of a frame on the CPU when a GPU draws it). Outlive the world's textures with it: the director
// is reset before it goes.
struct DrawTarget {
    const bool null = [] {
        const char* mode = std::getenv("TREVALON_BENCH_DRAW");
        return mode != nullptr && std::string(mode) == "null";
    }();
    SDL_Surface* surface = null ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = null ? nullptr : SDL_CreateSoftwareRenderer(surface);
    eng::Renderer* renderer = null ? static_cast<eng::Renderer*>(new eng::NullRenderer())
                                   : static_cast<eng::Renderer*>(new eng::SdlRenderer(sdl, false));
    ~DrawTarget() {
        delete renderer;
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

// Plays the board's song to the start of endless play, the finger under every next tile, each
// frame stepped and drawn to the renderer.
// With followCoins the finger goes after the lowest coin of the shower that ends the song.
SongFrames playSong(eng::testing::HeadlessApp& app, BlocksLayerClass* board, eng::Renderer* renderer,
                    bool followCoins) {
    SongFrames out;
    board_test::Finger finger(app, board);
    eng::Director* director = eng::Director::getInstance();
    out.stepUs.reserve(60 * 600);
    out.drawUs.reserve(60 * 600);
    marker("/tmp/trevalon-play-bench-song-begin");
    finger.down();
    // TREVALON_BENCH_FRAMES caps the frames (for looking into a run that does not complete).
    const char* cap = std::getenv("TREVALON_BENCH_FRAMES");
    const int maxFrames = cap ? std::atoi(cap) : 60 * 600;
    for (int i = 0; i < maxFrames; ++i) {
        if (board->getIsEndless() && !board->getIsRewardPending()) {
            out.completed = true;
            break;
        }
        const float x = followCoins ? playscene_test::aimX(board) : board_test::nextTileX(board);
        if (x >= 0) finger.aimAt(x);
        g_allocations = 0;
        g_cAllocations = 0;
        g_counting = true;
        const auto t0 = Clock::now();
        director->step(1.0f / 60.0f);
        const auto t1 = Clock::now();
        const long stepC = g_cAllocations.load();
        // As the window draws: a whole frame with its canvas, rasterised by SDL's software path.
        renderer->renderScene(director->getRunningScene());
        const auto t2 = Clock::now();
        g_counting = false;
        out.stepUs.push_back(micros(t1 - t0));
        out.drawUs.push_back(micros(t2 - t1));
        out.quiet += g_allocations == 0 ? 1 : 0;
        out.cQuiet += g_cAllocations == 0 ? 1 : 0;
        out.stepCQuiet += stepC == 0 ? 1 : 0;
        if (g_trace && (g_traceC ? g_cAllocations > g_allocations : g_allocations != 0))
            std::fprintf(stderr, "== frame %ld: %ld allocations\n", out.frames, g_allocations.load());
        ++out.frames;
    }
    marker("/tmp/trevalon-play-bench-song-end");
    // The five slowest frames, for finding what makes them slow.
    std::vector<size_t> order(out.stepUs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::partial_sort(order.begin(), order.begin() + std::min<size_t>(5, order.size()), order.end(),
                      [&](size_t a, size_t b) { return out.stepUs[a] > out.stepUs[b]; });
    for (size_t k = 0; k < std::min<size_t>(5, order.size()); ++k)
        std::fprintf(stderr, "slow frame %zu: step %.0f us, draw %.0f us\n", order[k], out.stepUs[order[k]],
                     out.drawUs[order[k]]);
    finger.up();
    return out;
}

void report(benchmark::State& state, const SongFrames& f) {
    state.counters["frames"] = static_cast<double>(f.frames);
    state.counters["completed"] = f.completed ? 1 : 0;
    state.counters["step_med_us"] = board_test::percentile(f.stepUs, 0.5);
    state.counters["step_p99_us"] = board_test::percentile(f.stepUs, 0.99);
    state.counters["step_max_us"] = board_test::percentile(f.stepUs, 1.0);
    state.counters["step_max_frame"] =
        static_cast<double>(std::max_element(f.stepUs.begin(), f.stepUs.end()) - f.stepUs.begin());
    state.counters["draw_med_us"] = board_test::percentile(f.drawUs, 0.5);
    state.counters["draw_p99_us"] = board_test::percentile(f.drawUs, 0.99);
    // The player waits for step and draw together: the worst draw and the worst whole frame.
    size_t worstDraw = 0, worstWhole = 0;
    for (size_t i = 0; i < f.drawUs.size(); ++i) {
        if (f.drawUs[i] > f.drawUs[worstDraw]) worstDraw = i;
        if (f.stepUs[i] + f.drawUs[i] > f.stepUs[worstWhole] + f.drawUs[worstWhole]) worstWhole = i;
    }
    if (!f.drawUs.empty()) {
        state.counters["draw_max_us"] = f.drawUs[worstDraw];
        state.counters["draw_max_frame"] = static_cast<double>(worstDraw);
        state.counters["frame_max_us"] = f.stepUs[worstWhole] + f.drawUs[worstWhole];
        state.counters["frame_max_frame"] = static_cast<double>(worstWhole);
    }
    state.counters["alloc_free_pct"] = f.share(f.quiet);
    state.counters["malloc_free_pct"] = f.share(f.cQuiet);
    state.counters["step_malloc_free_pct"] = f.share(f.stepCQuiet);
}

void readTraceSetting() {
    const char* trace = std::getenv("TREVALON_ALLOC_TRACE");
    g_trace = trace != nullptr;
    g_traceAll = trace != nullptr && std::string(trace) == "all";
    g_traceC = trace != nullptr && std::string(trace) == "c";
}

// The board alone, with a recording stand-in for the play scene; also times updateOne_fuc.
void BM_PlayWholeSong(benchmark::State& state) {
    readTraceSetting();
    for (auto _ : state) {
        DrawTarget target;
        board_test::StagedBoardWorld world(1, false);
        const int song = board_test::shortestShippedSong().first;
        SongManagerClass::getInstance()->loadSong_fuc(song, false);
        board_test::BoardHost host;
        board_test::TimedBoard* board = board_test::TimedBoard::create();
        board->updateUs.reserve(60 * 600);
        host.scene.recording = false;
        host.build(board);
        const SongFrames f = playSong(world.app(), host.board, target.renderer, false);
        report(state, f);
        state.counters["update_med_us"] = board_test::percentile(board->updateUs, 0.5);
        state.counters["update_p99_us"] = board_test::percentile(board->updateUs, 0.99);
        state.counters["update_max_us"] = board_test::percentile(board->updateUs, 1.0);
        eng::Director::getInstance()->reset();
    }
}
BENCHMARK(BM_PlayWholeSong)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same song on the real play scene (HUD, stars, coin flights, hit flashes) started as the
// game starts a run, for a returning player.
void BM_PlayWholeSongOnThePlayScene(benchmark::State& state) {
    readTraceSetting();
    for (auto _ : state) {
        DrawTarget target;
        playscene_test::PlaySceneWorld world;
        auto* scene = dynamic_cast<GameSceneClass*>(eng::Director::getInstance()->getRunningScene());
        if (scene == nullptr || scene->getBoard() == nullptr) {
            state.SkipWithError("the play scene did not start");
            return;
        }
        world.app().step(0.5f);  // the scene takes touches after its opening
        report(state, playSong(world.app(), scene->getBoard(), target.renderer, true));
        // The same song again in the same session, as a player starting the next run: what the
        // first run's busiest moments (the coin shower) made is recycled now.
        SongRecordManagerClass::getInstance()->setIsGamePlaying(false);  // the run is left, as going home does
        SongRecordManagerClass::getInstance()->startGamePlay_fuc(playscene_test::kSong, false, true, false);
        world.app().stepFrames(2);
        auto* again = dynamic_cast<GameSceneClass*>(eng::Director::getInstance()->getRunningScene());
        if (again != nullptr && again != scene && again->getBoard() != nullptr) {
            world.app().step(0.5f);
            const SongFrames second = playSong(world.app(), again->getBoard(), target.renderer, true);
            state.counters["second_run_completed"] = second.completed ? 1 : 0;
            state.counters["second_run_alloc_free_pct"] = second.share(second.quiet);
        }
        eng::Director::getInstance()->reset();
    }
}
BENCHMARK(BM_PlayWholeSongOnThePlayScene)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
