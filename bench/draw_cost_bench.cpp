// What the play scene's big pictures cost to draw, one call at a time, on SDL's software
// renderer at 720 x 1280 into a surface of the pixel format an X11 window has (RGB888;
// TREVALON_BENCH_FORMAT=RGBA32 for the other one). The nodes are the real play scene's, as
// built and animated by the game: the background ("mLoadingLogo"), a hit flash half faded in,
// a background cross-fade half way (the old and the new one), and the first-touch guide's
// overlay (its own picture, without the hand and texts on it). Each figure is the median over
// rounds of the draw alone (the frame is cleared and flushed before the clock starts), in us,
// and as a multiple of one clear of the whole surface timed in the same rounds ("x_clear"),
// which tells machines and loads apart. Under callgrind, --toggle-collect='*drawCase*' counts
// the draws only. TREVALON_BENCH_SHOTS=DIR also saves the whole frames of those moments there as
// PNG (and frames through the song: drift pictures crossing the window's edge, the growing
// flashes at its end), to compare the look of two builds frame by frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "backend/sdl/video/SdlRenderer.h"
#include "gameplay/PlaySceneTestWorld.h"
#include "render/ImageDecoder.h"
#include "render/Sprite.h"
#include "render/Texture2D.h"

namespace {

using Clock = std::chrono::steady_clock;

Uint32 benchFormat() {
    const char* f = std::getenv("TREVALON_BENCH_FORMAT");
    return f != nullptr && std::string(f) == "RGBA32" ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB888;
}

struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, benchFormat());
    // The renderer knows the surface, as a window's renderer knows the window's.
    eng::SdlRenderer* renderer = new eng::SdlRenderer(surface);
    SDL_Renderer* sdl = renderer->getSdlRenderer();
    ~Target() {
        delete renderer;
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

// With TREVALON_BENCH_SHOTS set, the scene drawn whole and saved as DIR/name.png.
void shot(Target& t, eng::Node* scene, const std::string& name) {
    const char* dir = std::getenv("TREVALON_BENCH_SHOTS");
    if (dir == nullptr || *dir == '\0') return;
    t.renderer->renderScene(scene);
    SDL_RenderFlush(t.sdl);
    eng::savePng(t.surface, std::string(dir) + "/" + name + ".png");
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// What each child of `parent` costs with its own children, the dearest first (to stderr).
void partsOfTheFrame(const char* moment, Target& t, eng::Node* parent) {
    std::vector<std::pair<double, std::string>> parts;
    for (eng::Node* child : parent->getChildren()) {
        if (!child->isVisible()) continue;
        std::vector<double> us;
        for (int i = 0; i < 15; ++i) us.push_back(drawCase(t, {child}, true));
        parts.emplace_back(median(us), child->getName().empty() ? "(unnamed, z " + std::to_string(child->getLocalZOrder()) + ")"
                                                                : std::string(child->getName()));
    }
    std::sort(parts.rbegin(), parts.rend());
    std::fprintf(stderr, "%s, each part of the frame alone (us):\n", moment);
    for (const auto& [us, name] : parts) std::fprintf(stderr, "  %8.0f  %s\n", us, name.c_str());
}

void BM_PlaySceneDraws(benchmark::State& state) {
    Target target;
    playscene_test::PlaySceneWorld world;
    GameSceneClass* scene = world.scene();
    if (scene == nullptr) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    struct Case {
        const char* name;
        std::vector<eng::Node*> nodes;
        std::vector<double> us;
    };
    std::vector<Case> cases;
    std::vector<double> clears;
    // Each moment is drawn whole for two frames first, as play draws it, so what a renderer
    // readies on the frames that show a picture is ready; then its pictures are timed alone,
    // a clear of the surface between rounds.
    auto reach = [&](float seconds) {
        world.app().step(seconds);
        for (int i = 0; i < 2; ++i) {
            target.renderer->renderScene(scene);
            SDL_RenderFlush(target.sdl);
        }
    };
    auto time = [&](std::vector<Case> now) {
        for (Case& c : now)
            for (eng::Node* n : c.nodes) n->retain();
        for (int round = 0; round < 40; ++round) {
            clears.push_back(clearOnce(target));
            for (Case& c : now) {
                // A fade shows each picture at another opacity every frame: so do the rounds.
                for (eng::Node* n : c.nodes)
                    if (n->getOpacity() > 0 && n->getOpacity() < 255)
                        n->setOpacity(static_cast<uint8_t>(n->getOpacity() + (round % 2 == 0 ? 1 : -1)));
                c.us.push_back(drawCase(target, c.nodes, false));
            }
        }
        for (Case& c : now) cases.push_back(c);
        for (const Case& c : now)
            for (eng::Node* n : c.nodes)
                if (auto* sprite = dynamic_cast<eng::Sprite*>(n); sprite != nullptr && sprite->getTexture() != nullptr)
                    std::fprintf(stderr, "%s: %s, %dx%d pixels, shown at %.0fx%.0f points, opacity %d\n", c.name,
                                 sprite->getTexture()->getPath().c_str(), sprite->getTexture()->getPixelsWide(),
                                 sprite->getTexture()->getPixelsHigh(),
                                 sprite->getContentSize().width * sprite->getScaleX(),
                                 sprite->getContentSize().height * sprite->getScaleY(), sprite->getDisplayedOpacity());
    };
    for (auto _ : state) {
        reach(0.5f);  // the opening fades are over
        eng::Node* background = scene->getChildByName("mLoadingLogo");
        eng::Node* guide = scene->getChildByName("mGuideBg");
        if (background == nullptr || guide == nullptr) {
            state.SkipWithError("a node of the play scene is missing");
            return;
        }
        shot(target, scene, "guide");
        time({{"background", {background}, {}}, {"guide_overlay", {guide}, {}}});
        partsOfTheFrame("the play scene before the first touch", target, scene);
        scene->addBgTxAtc(true);
        reach(0.05f);  // the flash's fade-in is half way
        eng::Node* flash = scene->getChildByName("touchPrompt11");
        if (flash == nullptr) {
            state.SkipWithError("no hit flash");
            return;
        }
        shot(target, scene, "hit_flash");
        time({{"hit_flash", {flash}, {}}});
        // A cross-fade half way: the old background fades out over 0.5 s while the next fades in.
        scene->changeNewBg(nullptr);
        reach(0.25f);
        eng::Node* oldBg = scene->getChildByName("oldBg");
        eng::Node* newBg = scene->getChildByName("newBg");
        if (oldBg == nullptr || newBg == nullptr) {
            state.SkipWithError("no cross-fade");
            return;
        }
        shot(target, scene, "cross_fade");
        time({{"cross_fade", {oldBg, newBg}, {}}});
        // Ten seconds into the song, a finger under the tiles.
        {
            board_test::Finger finger(world.app(), scene->getBoard());
            finger.down();
            for (int i = 0; i < 600; ++i) {
                const float x = playscene_test::aimX(scene->getBoard());
                if (x >= 0) finger.aimAt(x);
                world.app().stepFrames(1);
                if (i >= 570) shot(target, scene, "song_" + std::to_string(i));
            }
            target.renderer->renderScene(scene);
            partsOfTheFrame("ten seconds into the song", target, scene);
            std::vector<double> whole;
            for (int i = 0; i < 15; ++i) {
                const auto t0 = Clock::now();
                target.renderer->renderScene(scene);
                SDL_RenderFlush(target.sdl);
                whole.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            }
            state.counters["whole_frame_mid_song_us"] = median(whole);
            // The end of the song, where the dearest frames of a run are (TREVALON_BENCH_END_FRAME
            // moves the moment looked at, in frames from the first touch).
            const char* at = std::getenv("TREVALON_BENCH_END_FRAME");
            const int end = at != nullptr ? std::atoi(at) : 4860;
            for (int i = 600; i < end; ++i) {
                const float x = playscene_test::aimX(scene->getBoard());
                if (x >= 0) finger.aimAt(x);
                world.app().stepFrames(1);
                if (i % 150 == 0 || i + 12 >= end) {
                    shot(target, scene, "song_" + std::to_string(i));
                } else {
                    target.renderer->renderScene(scene);
                }
            }
            partsOfTheFrame("the end of the song", target, scene);
            partsOfTheFrame("the end of the song, on the board", target, scene->getBoard());
            finger.up();
        }
    }
    state.counters["scaled_copies"] = target.renderer->getScaledPictures().getCopyCount();
    const double clear = median(clears);
    state.counters["clear_us"] = clear;
    for (Case& c : cases) {
        const double m = median(c.us);
        state.counters[std::string(c.name) + "_us"] = m;
        state.counters[std::string(c.name) + "_x_clear"] = clear > 0 ? m / clear : 0;
    }
    state.SetLabel(benchFormat() == SDL_PIXELFORMAT_RGB888 ? "software renderer, RGB888 720x1280"
                                                           : "software renderer, RGBA32 720x1280");
    for (Case& c : cases)
        for (eng::Node* n : c.nodes) n->release();
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_PlaySceneDraws)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
