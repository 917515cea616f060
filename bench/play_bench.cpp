// A whole song played on the headless world with the crosshair under every tile, each frame
// drawn to SDL's software renderer: Director::step, the draw and the board's own frame update
// (updateOne_fuc) timed per frame over the song, its completion and the coin shower, up to the
// start of endless play. Reports median, p99 and worst in us, and the share of frames without a
// heap allocation. Targets: updateOne_fuc p99 <= 20 us; worst step <= 1 ms; 99 % of frames
// allocation-free. The open() of two marker paths brackets the song for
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
#include "gameplay/RealTimeSongRun.h"
#include "gameplay/TimedBoard.h"

// GCC takes the free() in the replaced delete for a mismatch with the replaced new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
// TREVALON_ALLOC_TRACE=1 prints where the first allocation of each frame came from.
bool g_trace = false;
bool g_traceAll = false;  // TREVALON_ALLOC_TRACE=all: every allocation, not only each frame's first
thread_local bool t_inTrace = false;
void traceAllocation() {
    if (!g_trace || t_inTrace) return;
    if (!g_traceAll && g_allocations.load(std::memory_order_relaxed) != 1) return;
    t_inTrace = true;
    void* frames[12];
    const int n = backtrace(frames, 12);
    backtrace_symbols_fd(frames + 2, n - 2, 2);
    std::fputs("--\n", stderr);
    t_inTrace = false;
}
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        traceAllocation();
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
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

void BM_PlayWholeSong(benchmark::State& state) {
    const char* trace = std::getenv("TREVALON_ALLOC_TRACE");
    g_trace = trace != nullptr;
    g_traceAll = trace != nullptr && std::string(trace) == "all";
    for (auto _ : state) {
        board_test::StagedBoardWorld world(1, false);
        const int song = board_test::shortestShippedSong().first;
        SongManagerClass::getInstance()->loadSong_fuc(song, false);
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
        auto* renderer = new eng::SdlRenderer(sdl, false);
        board_test::BoardHost host;
        board_test::TimedBoard* board = board_test::TimedBoard::create();
        host.build(board);
        board_test::Finger finger(world.app(), host.board);
        eng::Director* director = eng::Director::getInstance();
        std::vector<double> stepUs, drawUs;
        long quiet = 0, frames = 0;
        size_t worstFrame = 0;
        marker("/tmp/trevalon-play-bench-song-begin");
        finger.down();
        bool completed = false;
        for (int i = 0; i < 60 * 600; ++i) {
            if (host.board->getIsEndless() && !host.board->getIsRewardPending()) {
                completed = true;
                break;
            }
            const float x = board_test::nextTileX(host.board);
            if (x >= 0) finger.aimAt(x);
            g_allocations = 0;
            g_counting = true;
            const auto t0 = Clock::now();
            director->step(1.0f / 60.0f);
            const auto t1 = Clock::now();
            director->drawScene(renderer);
            const auto t2 = Clock::now();
            g_counting = false;
            stepUs.push_back(micros(t1 - t0));
            drawUs.push_back(micros(t2 - t1));
            if (stepUs.back() > stepUs[worstFrame]) worstFrame = stepUs.size() - 1;
            quiet += g_allocations == 0 ? 1 : 0;
            ++frames;
        }
        marker("/tmp/trevalon-play-bench-song-end");
        // The five slowest frames, for finding what makes them slow.
        std::vector<size_t> order(stepUs.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::partial_sort(order.begin(), order.begin() + std::min<size_t>(5, order.size()), order.end(),
                          [&](size_t a, size_t b) { return stepUs[a] > stepUs[b]; });
        for (size_t k = 0; k < std::min<size_t>(5, order.size()); ++k)
            std::fprintf(stderr, "slow frame %zu: step %.0f us, draw %.0f us\n", order[k], stepUs[order[k]], drawUs[order[k]]);
        finger.up();
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["completed"] = completed ? 1 : 0;
        state.counters["step_med_us"] = board_test::percentile(stepUs, 0.5);
        state.counters["step_p99_us"] = board_test::percentile(stepUs, 0.99);
        state.counters["step_max_us"] = board_test::percentile(stepUs, 1.0);
        state.counters["step_max_frame"] = static_cast<double>(worstFrame);
        state.counters["draw_med_us"] = board_test::percentile(drawUs, 0.5);
        state.counters["draw_p99_us"] = board_test::percentile(drawUs, 0.99);
        // The player waits for step and draw together: the worst draw and the worst whole frame.
        size_t worstDraw = 0, worstWhole = 0;
        for (size_t f = 0; f < drawUs.size(); ++f) {
            if (drawUs[f] > drawUs[worstDraw]) worstDraw = f;
            if (stepUs[f] + drawUs[f] > stepUs[worstWhole] + drawUs[worstWhole]) worstWhole = f;
        }
        if (!drawUs.empty()) {
            state.counters["draw_max_us"] = drawUs[worstDraw];
            state.counters["draw_max_frame"] = static_cast<double>(worstDraw);
            state.counters["frame_max_us"] = stepUs[worstWhole] + drawUs[worstWhole];
            state.counters["frame_max_frame"] = static_cast<double>(worstWhole);
        }
        state.counters["update_med_us"] = board_test::percentile(board->updateUs, 0.5);
        state.counters["update_p99_us"] = board_test::percentile(board->updateUs, 0.99);
        state.counters["update_max_us"] = board_test::percentile(board->updateUs, 1.0);
        state.counters["alloc_free_pct"] = frames ? 100.0 * static_cast<double>(quiet) / static_cast<double>(frames) : 0;
        eng::Director::getInstance()->reset();
        delete renderer;
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(target);
    }
}
BENCHMARK(BM_PlayWholeSong)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
