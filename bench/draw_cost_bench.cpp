// What the play scene's big pictures cost to draw, one call at a time, on SDL's software
// renderer at 720 x 1280 into a surface of the pixel format an X11 window has (RGB888;
// TREVALON_BENCH_FORMAT=RGBA32 for the other one). The nodes are the real play scene's, as
// built and animated by the game: the background ("mLoadingLogo"), a hit flash half faded in,
// a background cross-fade half way (the old and the new one), and the first-touch guide's
// overlay (its own picture, without the hand and texts on it). Each figure is the median over
// rounds of the draw alone (the frame is cleared and flushed before the clock starts), in us,
// and as a multiple of one clear of the whole surface timed in the same rounds ("x_clear"),
// which tells machines and loads apart. Under callgrind, --toggle-collect='*drawCase*' counts
// the draws only.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "backend/sdl/video/SdlRenderer.h"
#include "gameplay/PlaySceneTestWorld.h"

namespace {

using Clock = std::chrono::steady_clock;

Uint32 benchFormat() {
    const char* f = std::getenv("TREVALON_BENCH_FORMAT");
    return f != nullptr && std::string(f) == "RGBA32" ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB888;
}

struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, benchFormat());
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    eng::SdlRenderer* renderer = new eng::SdlRenderer(sdl, false);
    ~Target() {
        delete renderer;
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
};

// Draws the nodes (each alone, or with its children when `withChildren`) and waits for SDL to
// finish; the clock runs only around this.
__attribute__((noinline)) double drawCase(Target& t, const std::vector<eng::Node*>& nodes, bool withChildren) {
    t.renderer->beginFrame(eng::Color4B(0, 0, 0, 255));
    SDL_RenderFlush(t.sdl);
    const auto t0 = Clock::now();
    for (eng::Node* n : nodes) {
        if (withChildren) {
            n->visit(t.renderer, n->getParent() != nullptr ? n->getParent()->getNodeToWorldTransform()
                                                           : eng::AffineTransform::IDENTITY);
        } else {
            n->draw(t.renderer, n->getNodeToWorldTransform());
        }
    }
    t.renderer->endFrame();
    SDL_RenderFlush(t.sdl);
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

__attribute__((noinline)) double clearOnce(Target& t) {
    const auto t0 = Clock::now();
    SDL_SetRenderDrawColor(t.sdl, 0, 0, 0, 255);
    SDL_RenderClear(t.sdl);
    SDL_RenderFlush(t.sdl);
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PlaySceneDraws(benchmark::State& state) {
    Target target;
    playscene_test::PlaySceneWorld world;
    GameSceneClass* scene = world.scene();
    if (scene == nullptr) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    world.app().step(0.5f);  // the opening fades are over
    // Each frame the game draws is drawn once first, so whatever a renderer readies on its first
    // frames is ready, as it is in play.
    target.renderer->renderScene(scene);
    SDL_RenderFlush(target.sdl);

    eng::Node* background = scene->getChildByName("mLoadingLogo");
    eng::Node* guide = scene->getChildByName("mGuideBg");
    scene->addBgTxAtc(true);
    world.app().step(0.05f);  // the flash's fade-in is half way
    eng::Node* flash = scene->getChildByName("touchPrompt11");
    if (background == nullptr || guide == nullptr || flash == nullptr) {
        state.SkipWithError("a node of the play scene is missing");
        return;
    }
    flash->retain();
    background->retain();
    guide->retain();
    target.renderer->renderScene(scene);
    SDL_RenderFlush(target.sdl);
    // A cross-fade half way: the old background fades out over 0.5 s while the next fades in.
    scene->changeNewBg(nullptr);
    world.app().step(0.25f);
    target.renderer->renderScene(scene);
    SDL_RenderFlush(target.sdl);
    eng::Node* oldBg = scene->getChildByName("oldBg");
    eng::Node* newBg = scene->getChildByName("newBg");
    if (oldBg == nullptr || newBg == nullptr) {
        state.SkipWithError("no cross-fade");
        return;
    }

    struct Case {
        const char* name;
        std::vector<eng::Node*> nodes;
        std::vector<double> us;
    };
    std::vector<Case> cases = {{"hit_flash", {flash}, {}},
                               {"background", {background}, {}},
                               {"cross_fade", {oldBg, newBg}, {}},
                               {"guide_overlay", {guide}, {}}};
    std::vector<double> clears;
    for (auto _ : state) {
        for (int round = 0; round < 40; ++round) {
            clears.push_back(clearOnce(target));
            for (Case& c : cases) c.us.push_back(drawCase(target, c.nodes, false));
        }
    }
    const double clear = median(clears);
    state.counters["clear_us"] = clear;
    for (Case& c : cases) {
        const double m = median(c.us);
        state.counters[std::string(c.name) + "_us"] = m;
        state.counters[std::string(c.name) + "_x_clear"] = clear > 0 ? m / clear : 0;
    }
    state.SetLabel(benchFormat() == SDL_PIXELFORMAT_RGB888 ? "software renderer, RGB888 720x1280"
                                                           : "software renderer, RGBA32 720x1280");
    flash->release();
    background->release();
    guide->release();
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_PlaySceneDraws)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
