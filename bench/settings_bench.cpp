// Settings store: latency of one committed set (WAL, synchronous=NORMAL), median and p99.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "services/FileUtils.h"
#include "services/UserDefault.h"

namespace {

// mkdtemp replaces the X's inside tmpl itself, so the string must be writable and afterwards holds
// the created path; the result is empty if no folder could be made.
std::string freshDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "trevalon-settings-bench-XXXXXX").string();
    return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// Sorts the caller's samples in place and picks percentiles by index: of 1,000 samples the median
// is element 500, p99 element 990 and p99.9 element 999.
void reportLatency(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    // The WAL is checkpointed into the main file about every 1000 commits: that is the tail.
    state.counters["p999_us"] = us[std::min(us.size() - 1, us.size() * 999 / 1000)];
}

template <class Set>
void runSets(benchmark::State& state, Set set) {
    std::string dir = freshDir();
    // An instance left by an earlier benchmark is dropped before the path changes, so the one
    // fetched below is created with the fresh folder already set.
    eng::UserDefault::destroyInstance();
    eng::FileUtils::getInstance()->setWritablePath(dir);
    eng::UserDefault* ud = eng::UserDefault::getInstance();
    std::vector<double> us;
    us.reserve(1 << 16);
    int i = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        set(ud, i++);
        // The clock stops before push_back, so growth of the vector never enters a sample.
        auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    reportLatency(state, us);
    // The store goes before its folder is deleted, so nothing is still using the files there.
    eng::UserDefault::destroyInstance();
    std::filesystem::remove_all(dir);
}

void BM_SetInteger(benchmark::State& state) {
    // Forty keys are rewritten in turn, with a new value each round: set 40 stores 40 over the 0
    // in k0.
    runSets(state, [](eng::UserDefault* ud, int i) { ud->setIntegerForKey("k" + std::to_string(i % 40), i); });
}
BENCHMARK(BM_SetInteger);

// The protected coin value is a short Base64 string.
void BM_SetString(benchmark::State& state) {
    runSets(state, [](eng::UserDefault* ud, int i) { ud->setStringForKey("golds_sec", "MTIz" + std::to_string(i)); });
}
BENCHMARK(BM_SetString);

// The first sets after the store opens, as a run's coin shower meets them: each one lengthens
// the WAL (it is emptied when the store closes or is checkpointed), where a long-open store
// writes over frames the WAL already holds.
void BM_SetStringAfterOpen(benchmark::State& state) {
    std::string dir = freshDir();
    eng::UserDefault::destroyInstance();
    eng::FileUtils::getInstance()->setWritablePath(dir);
    std::vector<double> us;
    us.reserve(1 << 16);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::UserDefault::destroyInstance();
        eng::UserDefault* ud = eng::UserDefault::getInstance();
        state.ResumeTiming();
        for (int k = 0; k < 100; ++k) {
            auto t0 = std::chrono::steady_clock::now();
            ud->setStringForKey("golds_sec", "MTIz" + std::to_string(i++));
            auto t1 = std::chrono::steady_clock::now();
            us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
    }
    reportLatency(state, us);
    eng::UserDefault::destroyInstance();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SetStringAfterOpen);

void BM_GetInteger(benchmark::State& state) {
    std::string dir = freshDir();
    eng::UserDefault::destroyInstance();
    eng::FileUtils::getInstance()->setWritablePath(dir);
    eng::UserDefault* ud = eng::UserDefault::getInstance();
    // All 40 keys exist before timing starts, so each read finds its key.
    for (int k = 0; k < 40; ++k) ud->setIntegerForKey("k" + std::to_string(k), k);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ud->getIntegerForKey("k" + std::to_string(i++ % 40)));
    eng::UserDefault::destroyInstance();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GetInteger);

}  // namespace
