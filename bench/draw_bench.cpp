// Drawing cost of the node tree against bare SDL: 5,000 textured sprites drawn through
// Scene -> Sprite -> SdlRenderer, and the same quads handed to SDL_RenderGeometry one by one,
// both on SDL's software renderer. "ratio" = tree time / bare time (target: at most 1.3).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "backend/sdl/video/SdlRenderer.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "render/Sprite.h"
#include "render/Texture2D.h"

namespace {

// Draws the same picture in two ways on one software renderer and compares the times. World builds
// a scene of sprites and, from the same positions, a list of ready-made quads; drawTree sends the
// first through the engine's renderer, drawBare the second straight to SDL. Two benchmarks time
// each way alone, and the third alternates them to get the ratio, which means something only while
// both sets cover the same pixels.
constexpr int kSprites = 5000;
constexpr int kSize = 32;

struct World {
    SDL_Surface* target = nullptr;
    SDL_Renderer* sdl = nullptr;
    eng::SdlRenderer* renderer = nullptr;
    eng::Scene* scene = nullptr;
    SDL_Texture* bare = nullptr;
    std::vector<SDL_Vertex> quads;  // 4 per sprite, in output pixels

    World() {
        eng::Director::getInstance()->reset();
        target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(target);
        renderer = new eng::SdlRenderer(sdl, false);
        SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, 240, 180, 60, 220));
        // The engine texture gets its own copy of the picture, so pic can still feed the bare
        // texture and be freed below.
        eng::Texture2D* tex = eng::Texture2D::createWithSurface(SDL_ConvertSurface(pic, pic->format, 0));
        bare = SDL_CreateTextureFromSurface(sdl, pic);
        SDL_SetTextureBlendMode(bare, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(pic);

        scene = eng::Scene::create();
        // This reference keeps the scene alive through the pool drain below; the destructor gives
        // it back.
        scene->retain();
        for (int i = 0; i < kSprites; ++i) {
            // Spreads the sprites while keeping each wholly on the target: x runs from 16 to 703,
            // y from 16 to 1263. Sprite 20 gets x = 740 % 688 + 16 = 68 and y = 1820 % 1248 + 16 =
            // 588.
            const float x = static_cast<float>((i * 37) % (720 - kSize) + kSize / 2);
            const float y = static_cast<float>((i * 91) % (1280 - kSize) + kSize / 2);
            eng::Sprite* s = eng::Sprite::createWithTexture(tex);
            s->setPosition(x, y);
            scene->addChild(s);
            // Scene y grows upwards and SDL's downwards, hence the 1280 - y. Sprite 20 spans x 52
            // to 84 and y 676 (top) to 708 (bottom).
            const float l = x - kSize / 2.0f, r = x + kSize / 2.0f, top = 1280 - (y + kSize / 2.0f),
                        bottom = 1280 - (y - kSize / 2.0f);
            const float px[4] = {l, r, l, r}, py[4] = {bottom, bottom, top, top}, u[4] = {0, 1, 0, 1},
                        v[4] = {1, 1, 0, 0};
            for (int k = 0; k < 4; ++k)
                quads.push_back(SDL_Vertex{{px[k], py[k]}, {255, 255, 255, 255}, {u[k], v[k]}});
        }
        eng::AutoreleasePool::drain();
    }
    // Order matters: the scene and both users of the SDL renderer go before it, and the surface it
    // draws into goes last.
    ~World() {
        scene->release();
        delete renderer;
        SDL_DestroyTexture(bare);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(target);
        eng::Director::getInstance()->reset();
    }
    void drawTree() {
        renderer->renderScene(scene);
        SDL_RenderPresent(sdl);
    }
    void drawBare() {
        // Two triangles sharing the diagonal from bottom right (1) to top left (2).
        static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
        // The tree draws on this same renderer, so clip and draw colour are set anew rather than
        // taken as it left them.
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (int i = 0; i < kSprites; ++i) SDL_RenderGeometry(sdl, bare, &quads[i * 4], 4, kQuad, 6);
        // SDL may queue geometry until the present, so both ways present inside the timed part to
        // include the rasterising.
        SDL_RenderPresent(sdl);
    }
};

double seconds(const std::function<void()>& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_NodeTree(benchmark::State& state) {
    World w;
    for (auto _ : state) w.drawTree();
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_NodeTree)->Unit(benchmark::kMillisecond);

void BM_BareGeometry(benchmark::State& state) {
    World w;
    for (auto _ : state) w.drawBare();
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_BareGeometry)->Unit(benchmark::kMillisecond);

// Both in the same run, interleaved so that machine noise hits them alike.
void BM_TreeOverBareRatio(benchmark::State& state) {
    World w;
    double tree = 0, bare = 0;
    for (auto _ : state) {
        tree += seconds([&] { w.drawTree(); });
        bare += seconds([&] { w.drawBare(); });
    }
    state.counters["tree_ms"] = 1000.0 * tree / static_cast<double>(state.iterations());
    state.counters["bare_ms"] = 1000.0 * bare / static_cast<double>(state.iterations());
    // A ratio of summed times, so one odd frame weighs little; 0 stands for no bare time measured.
    state.counters["ratio"] = bare > 0 ? tree / bare : 0;
}
BENCHMARK(BM_TreeOverBareRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
