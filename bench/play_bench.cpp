// A whole song played with the crosshair under every tile, each frame stepped and then drawn.
// Four benchmarks:
//  - BM_PlayWholeSong: the board alone on a recording stand-in for the play scene (also times
//    the board's own updateOne_fuc);
//  - BM_PlayWholeSongOnThePlayScene: the real play scene (HUD, stars, coin flights, hit flashes),
//    twice in one session (the second run as a player's next run);
//  - BM_PlaySceneInAWindow: the real play scene paced at 60 frames a second as the window's loop
//    paces it, with the CPU time of the whole process (every thread) over the song;
//  - BM_SettlementAndCoinFlights: the screens after a run (the settlement, its coins flying to
//    the top bar, the coin offer's payout on home), their frames' allocations counted.
// Each goes through the song, its completion and the coin shower up to the start of endless
// play. Drawing: by default through a real window's renderer on a virtual display of its own
// (Xvfb) - the renderer the game picks there and the window's pixel format, both named in the
// label - with the time of the draw (the scene walked and rasterised, SDL_RenderFlush) and of
// the present apart; without Xvfb, SDL's software renderer on an RGB888 surface, as labelled.
// TREVALON_BENCH_DRAW=null draws to a renderer that rasterises nothing: its figures are named
// null_draw_*, a walk of the scene tree building vertices, not a draw.
// Figures: step (Director::step) median, p99, worst and its frame, in us; the median step of
// frames with a hit (the score rose) and of quiet frames (no hit), and their ratio; the shares
// of frames with no operator new (no_new_pct) and with no allocation of any kind, C or C++
// (no_alloc_pct; step_no_alloc_pct for the step alone) - malloc, calloc and realloc are counted
// for the whole process, SDL's and the C++ library's included. Targets (play scene, first run,
// null renderer): step p99 <= 15 us, worst <= 500 us, hit median <= 2 x quiet median,
// no_alloc_pct >= 99.5; in a window: frame draw (draw + present) median <= 4 ms, p99 <= 12 ms,
// CPU over the song <= 100 % of a core. Each is printed to stderr beside its figure.
// The open() of two marker paths brackets the song for `strace -f -e trace=openat` counts.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "backend/sdl/video/SdlRenderer.h"
#include "backend/sdl/video/SdlWindow.h"
#include "render/NullRenderer.h"
#include "gameplay/GameOverClass.h"
#include "gameplay/RealTimeSongRun.h"
#include "gameplay/PlaySceneTestWorld.h"
#include "gameplay/TimedBoard.h"
#include "hud/RewardCoinsClass.h"
#include "kit/MySprite.h"
#include "ui/HomeSceneClass.h"
#include "ui/SignInDialogClass.h"
#include "support/XvfbDisplay.h"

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

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// What one song's frames cost, filled by playSong.
struct SongFrames {
    std::vector<double> stepUs, drawUs, presentUs;
    std::vector<double> hitStepUs, quietStepUs;
    std::vector<char> kind;  // per frame: 'h' a hit, 'c' a coin landed, '.' neither
    long noNew = 0, noAlloc = 0, stepNoAlloc = 0, frames = 0;
    bool completed = false;
    double cpuPct = 0;  // paced runs: CPU time of the process over the wall time of the song
    /// Percent of the frames that count is of.
    double share(long count) const {
        return frames ? 100.0 * static_cast<double>(count) / static_cast<double>(frames) : 0;
    }
};

// Where frames are drawn (see the top of the file). Outlive the world's textures with it: the
// director is reset before it goes.
struct DrawTarget {
    const bool null = [] {
        const char* mode = std::getenv("TREVALON_BENCH_DRAW");
        return mode != nullptr && std::string(mode) == "null";
    }();
    trevalon_test::XvfbDisplay display;
    std::unique_ptr<eng::SdlWindow> window;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    eng::Renderer* renderer = nullptr;
    bool ownRenderer = false;
    std::string label;

    DrawTarget() {
        if (null) {
            renderer = new eng::NullRenderer();
            ownRenderer = true;
            label = "null renderer (no rasterising): null_draw_* is a walk of the scene tree";
            return;
        }
        std::string reason;
        if (display.start(800, 1400, &reason)) {
            ::setenv("DISPLAY", display.name().c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            window = std::make_unique<eng::SdlWindow>();
            if (window->open("play_bench", 720, 1280)) {
                sdl = window->sdlRenderer();
                renderer = window->renderer();
                SDL_RendererInfo info{};
                SDL_GetRendererInfo(sdl, &info);
                label = std::string("window on Xvfb: renderer ") + info.name + ", window pixel format " +
                        SDL_GetPixelFormatName(SDL_GetWindowPixelFormat(window->sdlWindow()));
                return;
            }
            window.reset();
            reason = "the window did not open";
        }
        surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
        auto* own = new eng::SdlRenderer(surface);  // knows its pixels, as a window's renderer does
        sdl = own->getSdlRenderer();
        renderer = own;
        ownRenderer = true;
        label = "no window (" + reason + "): SDL's software renderer on an RGB888 surface";
    }
    ~DrawTarget() {
        if (ownRenderer) delete renderer;
        window.reset();
        if (surface) SDL_FreeSurface(surface);
    }
    /// The frame drawn (the scene walked, and rasterised before this returns).
    void draw(eng::Scene* scene) {
        renderer->renderScene(scene);
        if (sdl) SDL_RenderFlush(sdl);
    }
    /// The frame shown (windows only).
    void present() {
        if (window) SDL_RenderPresent(sdl);
    }
};

// One frame: Director::step and the draw, with the allocations made in them counted (the present
// is timed, not counted: it is the window system's).
struct FrameCost {
    double stepUs = 0, drawUs = 0, presentUs = 0;
    long news = 0;              // operator new
    long cAllocations = 0;      // malloc, calloc and realloc, operator new's included
    long stepCAllocations = 0;  // the same in the step alone
};
// `input` (a touch, say) is handled first, inside the count, as the window's loop handles its
// events before the step.
FrameCost countedFrame(DrawTarget& target, long frameIndex, const std::function<void()>& input = {}) {
    eng::Director* director = eng::Director::getInstance();
    FrameCost cost;
    g_allocations = 0;
    g_cAllocations = 0;
    g_counting = true;
    if (input) input();
    const auto t0 = Clock::now();
    director->step(1.0f / 60.0f);
    const auto t1 = Clock::now();
    cost.stepCAllocations = g_cAllocations.load();
    target.draw(director->getRunningScene());
    const auto t2 = Clock::now();
    g_counting = false;
    target.present();
    const auto t3 = Clock::now();
    cost.stepUs = micros(t1 - t0);
    cost.drawUs = micros(t2 - t1);
    cost.presentUs = micros(t3 - t2);
    cost.news = g_allocations.load();
    cost.cAllocations = g_cAllocations.load();
    if (g_trace && (g_traceC ? cost.cAllocations > cost.news : cost.news != 0))
        std::fprintf(stderr, "== frame %ld: %ld allocations\n", frameIndex, cost.news);
    return cost;
}

// Plays the board's song to the start of endless play, the finger under every next tile, each
// frame stepped and drawn to the target. With followCoins the finger goes after the lowest coin
// of the shower that ends the song. With paced, frames follow a 60 Hz clock as in the window's loop.
SongFrames playSong(eng::testing::HeadlessApp& app, BlocksLayerClass* board, DrawTarget& target, bool followCoins,
                    bool paced = false) {
    SongFrames out;
    board_test::Finger finger(app, board);
    out.stepUs.reserve(60 * 600);
    out.drawUs.reserve(60 * 600);
    out.presentUs.reserve(60 * 600);
    out.hitStepUs.reserve(60 * 600);
    out.quietStepUs.reserve(60 * 600);
    marker("/tmp/trevalon-play-bench-song-begin");
    finger.down();
    // TREVALON_BENCH_FRAMES caps the frames (for looking into a run that does not complete).
    const char* cap = std::getenv("TREVALON_BENCH_FRAMES");
    const int maxFrames = cap ? std::atoi(cap) : 60 * 600;
    const auto songStart = Clock::now();
    const double cpuStart = cpuSeconds();
    auto nextFrame = songStart;
    for (int i = 0; i < maxFrames; ++i) {
        if (board->getIsEndless() && !board->getIsRewardPending()) {
            out.completed = true;
            break;
        }
        const float x = followCoins ? playscene_test::aimX(board) : board_test::nextTileX(board);
        if (x >= 0) finger.aimAt(x);
        const int scoreBefore = board->getCurScore();
        const int coinsBefore = GameDataClass::getInstance()->getGoldNum_n();
        const FrameCost cost = countedFrame(target, out.frames);
        out.kind.push_back(board->getCurScore() != scoreBefore                         ? 'h'
                           : GameDataClass::getInstance()->getGoldNum_n() != coinsBefore ? 'c'
                                                                                         : '.');
        out.stepUs.push_back(cost.stepUs);
        out.drawUs.push_back(cost.drawUs);
        out.presentUs.push_back(cost.presentUs);
        (board->getCurScore() != scoreBefore ? out.hitStepUs : out.quietStepUs).push_back(cost.stepUs);
        out.noNew += cost.news == 0 ? 1 : 0;
        out.noAlloc += cost.cAllocations == 0 ? 1 : 0;
        out.stepNoAlloc += cost.stepCAllocations == 0 ? 1 : 0;
        ++out.frames;
        if (paced) {
            nextFrame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(nextFrame);
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - songStart).count();
    out.cpuPct = wall > 0 ? 100.0 * (cpuSeconds() - cpuStart) / wall : 0;
    marker("/tmp/trevalon-play-bench-song-end");
    // The five slowest frames, for finding what makes them slow.
    std::vector<size_t> order(out.stepUs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::partial_sort(order.begin(), order.begin() + std::min<size_t>(5, order.size()), order.end(),
                      [&](size_t a, size_t b) { return out.stepUs[a] > out.stepUs[b]; });
    for (size_t k = 0; k < std::min<size_t>(5, order.size()); ++k)
        std::fprintf(stderr, "slow frame %zu: step %.0f us, draw %.0f us\n", order[k], out.stepUs[order[k]],
                     out.drawUs[order[k]]);
    // What the steps over the 99th percentile were doing: a hit, a coin landing, or neither.
    const double stepP99 = board_test::percentile(out.stepUs, 0.99);
    int over[3] = {0, 0, 0}, of[3] = {0, 0, 0};
    for (size_t i = 0; i < out.stepUs.size(); ++i) {
        const int k = out.kind[i] == 'h' ? 0 : out.kind[i] == 'c' ? 1 : 2;
        ++of[k];
        over[k] += out.stepUs[i] > stepP99 ? 1 : 0;
    }
    std::fprintf(stderr, "steps over p99 (%.1f us): %d of %d hits, %d of %d coin landings, %d of %d other frames\n",
                 stepP99, over[0], of[0], over[1], of[1], over[2], of[2]);
    // And where the dearest draws fall: the frames over the 99th percentile, in runs.
    const double p99 = board_test::percentile(out.drawUs, 0.99);
    std::fprintf(stderr, "draws over p99 (%.0f us) at frames:", p99);
    for (size_t i = 0; i < out.drawUs.size(); ++i) {
        if (out.drawUs[i] <= p99 || (i > 0 && out.drawUs[i - 1] > p99)) continue;
        size_t j = i;
        while (j + 1 < out.drawUs.size() && out.drawUs[j + 1] > p99) ++j;
        std::fprintf(stderr, " %zu-%zu", i, j);
    }
    std::fprintf(stderr, "\n");
    finger.up();
    return out;
}

double pct(const std::vector<double>& v, double share) { return board_test::percentile(v, share); }

// Prints a figure beside its target; `atMost` false for a lower bound.
void checkTarget(const char* what, double value, double target, bool atMost, const char* unit) {
    const bool met = atMost ? value <= target : value >= target;
    std::fprintf(stderr, "  %-44s %10.2f %-3s (target %s %.2f): %s\n", what, value, unit, atMost ? "<=" : ">=", target,
                 met ? "met" : "NOT met");
}

void report(benchmark::State& state, const SongFrames& f, const DrawTarget& target) {
    state.SetLabel(target.label);
    state.counters["frames"] = static_cast<double>(f.frames);
    state.counters["completed"] = f.completed ? 1 : 0;
    state.counters["step_med_us"] = pct(f.stepUs, 0.5);
    state.counters["step_p99_us"] = pct(f.stepUs, 0.99);
    state.counters["step_max_us"] = pct(f.stepUs, 1.0);
    state.counters["step_max_frame"] =
        static_cast<double>(std::max_element(f.stepUs.begin(), f.stepUs.end()) - f.stepUs.begin());
    const double hit = pct(f.hitStepUs, 0.5), quiet = pct(f.quietStepUs, 0.5);
    state.counters["hit_frames"] = static_cast<double>(f.hitStepUs.size());
    state.counters["hit_step_med_us"] = hit;
    state.counters["quiet_step_med_us"] = quiet;
    state.counters["hit_over_quiet"] = quiet > 0 ? hit / quiet : 0;
    const std::string draw = target.null ? "null_draw_" : "draw_";
    state.counters[draw + "med_us"] = pct(f.drawUs, 0.5);
    state.counters[draw + "p99_us"] = pct(f.drawUs, 0.99);
    std::vector<double> whole(f.drawUs.size());
    for (size_t i = 0; i < whole.size(); ++i) whole[i] = f.drawUs[i] + f.presentUs[i];
    if (target.window) {
        state.counters["present_med_us"] = pct(f.presentUs, 0.5);
        state.counters["frame_draw_med_us"] = pct(whole, 0.5);
        state.counters["frame_draw_p99_us"] = pct(whole, 0.99);
    }
    // The player waits for step and draw together: the worst draw and the worst whole frame.
    size_t worstDraw = 0, worstWhole = 0;
    for (size_t i = 0; i < f.drawUs.size(); ++i) {
        if (f.drawUs[i] > f.drawUs[worstDraw]) worstDraw = i;
        if (f.stepUs[i] + whole[i] > f.stepUs[worstWhole] + whole[worstWhole]) worstWhole = i;
    }
    if (!f.drawUs.empty()) {
        state.counters[draw + "max_us"] = f.drawUs[worstDraw];
        state.counters[draw + "max_frame"] = static_cast<double>(worstDraw);
        state.counters["frame_max_us"] = f.stepUs[worstWhole] + whole[worstWhole];
        state.counters["frame_max_frame"] = static_cast<double>(worstWhole);
    }
    state.counters["no_new_pct"] = f.share(f.noNew);
    state.counters["no_alloc_pct"] = f.share(f.noAlloc);
    state.counters["step_no_alloc_pct"] = f.share(f.stepNoAlloc);
}

// The play scene's targets beside its figures (first run of a session).
void checkPlaySceneTargets(const SongFrames& f, const DrawTarget& target) {
    std::fprintf(stderr, "play scene, first run (%s):\n", target.label.c_str());
    checkTarget("Director::step p99", pct(f.stepUs, 0.99), 15, true, "us");
    checkTarget("Director::step worst", pct(f.stepUs, 1.0), 500, true, "us");
    const double quiet = pct(f.quietStepUs, 0.5);
    checkTarget("hit frame median / quiet frame median", quiet > 0 ? pct(f.hitStepUs, 0.5) / quiet : 0, 2, true, "x");
    checkTarget(target.null ? "frames with no allocation (null renderer)" : "frames with no allocation (drawing too)",
                f.share(f.noAlloc), 99.5, false, "%");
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
        const SongFrames f = playSong(world.app(), host.board, target, false);
        report(state, f, target);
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
        const SongFrames first = playSong(world.app(), scene->getBoard(), target, true);
        report(state, first, target);
        checkPlaySceneTargets(first, target);
        // The same song again in the same session, as a player starting the next run: what the
        // first run's busiest moments (the coin shower) made is recycled now.
        SongRecordManagerClass::getInstance()->setIsGamePlaying(false);  // the run is left, as going home does
        SongRecordManagerClass::getInstance()->startGamePlay_fuc(playscene_test::kSong, false, true, false);
        world.app().stepFrames(2);
        auto* again = dynamic_cast<GameSceneClass*>(eng::Director::getInstance()->getRunningScene());
        if (again != nullptr && again != scene && again->getBoard() != nullptr) {
            world.app().step(0.5f);
            const SongFrames second = playSong(world.app(), again->getBoard(), target, true);
            state.counters["second_run_completed"] = second.completed ? 1 : 0;
            state.counters["second_run_no_new_pct"] = second.share(second.noNew);
            state.counters["second_run_no_alloc_pct"] = second.share(second.noAlloc);
        }
        eng::Director::getInstance()->reset();
    }
}
BENCHMARK(BM_PlayWholeSongOnThePlayScene)->Iterations(1)->Unit(benchmark::kMillisecond);

// The real play scene at the window loop's pace: one frame every 1/60 s, sleeping the rest.
void BM_PlaySceneInAWindow(benchmark::State& state) {
    readTraceSetting();
    for (auto _ : state) {
        DrawTarget target;
        if (target.null) {
            state.SkipWithError("a paced run draws for real (unset TREVALON_BENCH_DRAW)");
            return;
        }
        playscene_test::PlaySceneWorld world;
        auto* scene = dynamic_cast<GameSceneClass*>(eng::Director::getInstance()->getRunningScene());
        if (scene == nullptr || scene->getBoard() == nullptr) {
            state.SkipWithError("the play scene did not start");
            return;
        }
        world.app().step(0.5f);
        const SongFrames f = playSong(world.app(), scene->getBoard(), target, true, true);
        report(state, f, target);
        state.counters["cpu_pct"] = f.cpuPct;
        std::vector<double> whole(f.drawUs.size());
        for (size_t i = 0; i < whole.size(); ++i) whole[i] = f.drawUs[i] + f.presentUs[i];
        std::fprintf(stderr, "play scene at 60 Hz (%s):\n", target.label.c_str());
        checkTarget("frame draw (draw + present) median", pct(whole, 0.5) / 1000.0, 4, true, "ms");
        checkTarget("frame draw (draw + present) p99", pct(whole, 0.99) / 1000.0, 12, true, "ms");
        checkTarget("CPU over the song, every thread", f.cpuPct, 100, true, "%");
        eng::Director::getInstance()->reset();
    }
}
BENCHMARK(BM_PlaySceneInAWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The frames of one stretch of screens outside play, counted.
struct StretchFrames {
    long frames = 0, noAlloc = 0, allocations = 0, news = 0;
    std::vector<double> stepUs;
    void add(const FrameCost& c) {
        ++frames;
        noAlloc += c.cAllocations == 0 ? 1 : 0;
        allocations += c.cAllocations;
        news += c.news;
        stepUs.push_back(c.stepUs);
    }
};

void reportStretch(benchmark::State& state, const char* name, const StretchFrames& f) {
    const std::string n = name;
    state.counters[n + "_frames"] = static_cast<double>(f.frames);
    state.counters[n + "_no_alloc_pct"] =
        f.frames ? 100.0 * static_cast<double>(f.noAlloc) / static_cast<double>(f.frames) : 0;
    state.counters[n + "_allocations"] = static_cast<double>(f.allocations);
    state.counters[n + "_news"] = static_cast<double>(f.news);
    state.counters[n + "_step_max_us"] = pct(f.stepUs, 1.0);
    std::fprintf(stderr, "  %-26s %5ld frames, %5ld with an allocation, %7ld allocations (%ld operator new), worst step %.0f us\n",
                 name, f.frames, f.frames - f.noAlloc, f.allocations, f.news, pct(f.stepUs, 1.0));
}

// Counted frames until done() holds (checked before each frame) or maxFrames; the press and
// release of `tap` (when given) are the first two frames' input. A frame that changes the
// running scene is left out: it builds the next screen.
StretchFrames countUntil(DrawTarget& target, long* frameIndex, const std::function<bool()>& done, int maxFrames,
                         eng::testing::HeadlessApp* app = nullptr, eng::Vec2 tap = eng::Vec2()) {
    StretchFrames out;
    out.stepUs.reserve(static_cast<size_t>(maxFrames));
    for (int i = 0; i < maxFrames && !done(); ++i) {
        std::function<void()> input;
        if (app != nullptr && i == 0) input = [&] { app->press(tap.x, tap.y); };
        if (app != nullptr && i == 1) input = [&] { app->release(tap.x, tap.y); };
        eng::Scene* before = eng::Director::getInstance()->getRunningScene();
        const FrameCost c = countedFrame(target, (*frameIndex)++, input);
        if (eng::Director::getInstance()->getRunningScene() == before) out.add(c);
    }
    return out;
}

// After a run: the settlement (confetti, crowns, buttons popping in), its "average reward" coins
// flying to the top bar, then on home the coin offer's rewarded video paying 200 coins, its coins
// flying to the top bar's count. Each stretch's frames with their allocations (C and C++); the
// presses' own handling counts in their frames. The screens' opening frames (the settlement's
// made outside a frame, home's left out) are not counted.
void BM_SettlementAndCoinFlights(benchmark::State& state) {
    readTraceSetting();
    for (auto _ : state) {
        DrawTarget target;
        playscene_test::Player player;
        player.coins = 1000;
        playscene_test::PlaySceneWorld world(player);
        GameSceneClass* scene = world.scene();
        if (scene == nullptr || scene->getBoard() == nullptr) {
            state.SkipWithError("the play scene did not start");
            return;
        }
        world.endRun(10, 2);
        auto* settlement = dynamic_cast<GameOverClass*>(scene->getChildByName("overPrompt"));
        if (settlement == nullptr) {
            state.SkipWithError("no settlement");
            return;
        }
        long frame = 0;
        // The plain reward's button pops in 2.2 s after the settlement opens.
        const StretchFrames shown = countUntil(target, &frame, [] { return false; }, 60 * 28 / 10);
        eng::Node* collect = playscene_test::findNamed(settlement, "goldReceiveSp");
        const eng::Vec2 at = collect != nullptr ? playscene_test::worldCentre(collect) : eng::Vec2();
        const StretchFrames payout = countUntil(
            target, &frame, [] { return dynamic_cast<HomeSceneClass*>(eng::Director::getInstance()->getRunningScene()) != nullptr; },
            60 * 6, &world.app(), at);
        const bool home = dynamic_cast<HomeSceneClass*>(eng::Director::getInstance()->getRunningScene()) != nullptr;
        world.app().step(2.0f);
        // The coin offer, as the top bar's coin button opens it.
        eng::Scene* homeScene = eng::Director::getInstance()->getRunningScene();
        auto* offer = RewardCoinsClass::create();
        homeScene->addChild(offer, 110, std::string("coins"));
        world.app().step(1.0f);
        world.app().video("viewed");
        const eng::Vec2 get = offer->getGetButton() != nullptr ? playscene_test::worldCentre(offer->getGetButton()) : eng::Vec2();
        const StretchFrames offerFlight = countUntil(
            target, &frame, [homeScene] { return homeScene->getChildByName("coins") == nullptr; }, 60 * 8, &world.app(), get);
        std::fprintf(stderr, "screens outside play (%s):\n", target.label.c_str());
        reportStretch(state, "settlement", shown);
        reportStretch(state, "payout", payout);
        reportStretch(state, "offer_payout", offerFlight);
        state.counters["reached_home"] = home ? 1 : 0;
        state.counters["coins"] = GameDataClass::getInstance()->getGoldNum_n();
        state.SetLabel(target.label);
        eng::Director::getInstance()->reset();
    }
}
BENCHMARK(BM_SettlementAndCoinFlights)->Iterations(1)->Unit(benchmark::kMillisecond);

// The daily bonus as a session meets it first: home opened straight after the start, the day's
// reward waiting, collected; four seconds from the tap on its button (the coins paid, flown to
// the top bar, the dialog closing), before any other payout of the session.
void BM_DailyBonusFirstPayout(benchmark::State& state) {
    readTraceSetting();
    for (auto _ : state) {
        DrawTarget target;
        playscene_test::PlaySceneWorld world;
        GameDataClass::getInstance()->setBannterAdsVisible_fuc(false);
        eng::Director::getInstance()->replaceScene(HomeSceneClass::create());
        world.app().step(2.0f);
        eng::Scene* home = eng::Director::getInstance()->getRunningScene();
        if (dynamic_cast<HomeSceneClass*>(home) == nullptr) {
            state.SkipWithError("home did not open");
            return;
        }
        GameDataClass::getInstance()->setSignInState_fuc(true);
        auto* signIn = SignInDialogClass::create();
        home->addChild(signIn, 99, std::string("SignInDialogClass"));
        world.app().step(0.5f);
        eng::Node* panel = signIn->getChildByName("bg1");
        eng::Node* button = panel != nullptr ? panel->getChildByName("mGetBtn") : nullptr;
        if (button == nullptr) {
            state.SkipWithError("the daily bonus has no collect button");
            return;
        }
        long frame = 0;
        const StretchFrames payout =
            countUntil(target, &frame, [] { return false; }, 60 * 4, &world.app(), playscene_test::worldCentre(button));
        std::fprintf(stderr, "the daily bonus, collected (%s):\n", target.label.c_str());
        reportStretch(state, "daily_bonus_payout", payout);
        state.counters["collected"] = signIn->isCollecting() ? 1 : 0;
        state.SetLabel(target.label);
        eng::Director::getInstance()->reset();
    }
}
BENCHMARK(BM_DailyBonusFirstPayout)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
