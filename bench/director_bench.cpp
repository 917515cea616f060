// One Director::step over a scene of nodes that each run an endless rotate-and-move loop.
#include <benchmark/benchmark.h>

#include "core/Actions.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/Scene.h"

namespace {

void BM_DirectorStepWithActions(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    eng::Scene* scene = eng::Scene::create();
    d->runWithScene(scene);
    for (int i = 0; i < count; ++i) {
        eng::Node* n = eng::Node::create();
        n->setPosition(static_cast<float>(i % 720), static_cast<float>(i / 720));
        scene->addChild(n);
        n->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::RotateBy::create(0.5f, 90.0f), eng::MoveBy::create(0.25f, eng::Vec2(4.0f, 0.0f)),
             eng::MoveBy::create(0.25f, eng::Vec2(-4.0f, 0.0f))})));
    }
    d->step(1.0f / 60.0f);  // drains the pool of the set-up

    for (auto _ : state) d->step(1.0f / 60.0f);

    // Seconds per node per frame (printed with an SI prefix, e.g. "28n" = 28 ns).
    state.counters["per_node_per_frame"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    d->reset();
}
BENCHMARK(BM_DirectorStepWithActions)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Building a scene of nodes that each run an action and a scheduled callback, then replacing it
// (every node leaves the stage, is cleaned up and freed within that one frame).
void BM_ReplaceSceneOfBusyNodes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    for (auto _ : state) {
        state.PauseTiming();
        eng::Scene* scene = eng::Scene::create();
        d->replaceScene(scene);
        for (int i = 0; i < count; ++i) {
            eng::Node* n = eng::Node::create();
            scene->addChild(n);
            n->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 360.0f)));
            n->schedule([](float) {}, 0.5f, "tick");
        }
        d->step(1.0f / 60.0f);
        d->replaceScene(eng::Scene::create());
        state.ResumeTiming();
        d->step(1.0f / 60.0f);
    }
    state.counters["per_node"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    d->reset();
}
BENCHMARK(BM_ReplaceSceneOfBusyNodes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
