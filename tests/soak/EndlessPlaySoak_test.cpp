// An hour of simulated endless play with random input, trips to the background and Back
// presses: the node tree, the live engine objects and the process's memory must stay flat
// (the first and the last ten minutes agree within a few percent) and the store stays whole.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "SoakWorld.h"
#include "app/AppDelegate.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/Ref.h"
#include "render/TextureCache.h"
#include "services/UserDefault.h"

namespace {

long nodesUnder(const eng::Node* node) {
    if (node == nullptr) return 0;
    long n = 1;
    for (const eng::Node* child : node->getChildren()) n += nodesUnder(child);
    return n;
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

double mean(const std::vector<long>& v, size_t from, size_t count) {
    return std::accumulate(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + count), 0.0) /
           static_cast<double>(count);
}

TEST(EndlessPlaySoakTest, AnHourOfPlayLeavesNodesObjectsAndMemoryFlat) {
    constexpr int kMinutes = 60;
    constexpr int kFramesPerMinute = 60 * 60;
    constexpr int kFramesPerSample = 60 * 10;  // every ten seconds of game time
    constexpr int kSamplesPerMinute = kFramesPerMinute / kFramesPerSample;
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("trevalon-soak-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::remove_all(dataDir);
    // Pictures and sounds are large blocks; with a fixed threshold they always come from and go
    // back to the system, so the resident size follows what is alive instead of the allocator's
    // habit of keeping the memory of a freed large block for later ones.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    std::vector<long> nodes, refs, rss, heap;
    int coins = 0, runs = 0, trips = 0, backs = 0;
    {
        soak_test::GameOnFolder game(dataDir, 5u);
        AppDelegate delegate;  // its background and foreground handlers, as the platform calls them
        soak_test::CoinWatcher watcher([&](int total) { coins = total; });
        // Warm-up, outside the hour: the backgrounds the home and play scenes pick at random go
        // into the texture cache (over hours of play every one is shown once and stays cached),
        // then two hours of the same play as the hour load what else the runs, the dialogs, the
        // pause layer and the home scene show for the first time (song discs, font sizes, ...):
        // with half an hour the resident size still steps up by a few MiB at such first showings
        // and then stays flat for hours. Growth in the hour after the warm-up is a leak.
        for (const auto& e : std::filesystem::directory_iterator(std::string(TREVALON_STAGED_ASSETS) + "/sorvak/bg")) {
            if (e.path().extension() != ".jpg") continue;
            ASSERT_NE(eng::TextureCache::getInstance()->addImage("sorvak/bg/" + e.path().filename().string()), nullptr);
        }
        constexpr int kWarmUpFrames = (soak_test::kSanitized ? 20 : 120) * kFramesPerMinute;
        std::mt19937 rng(424242);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int frame = 0; frame < kWarmUpFrames + kMinutes * kFramesPerMinute; ++frame) {
            const float dice = unit(rng);
            if (dice < 0.0004f) {  // about once in 40 s: to the background and back
                game.lift();
                delegate.applicationDidEnterBackground();
                delegate.applicationWillEnterForeground();
                ++trips;
            } else if (dice < 0.0006f) {
                game.lift();
                game.app().key("back");
                ++backs;
            }
            game.playFrame();
            if (frame >= kWarmUpFrames && (frame + 1 - kWarmUpFrames) % kFramesPerSample == 0) {
                eng::AutoreleasePool::drain();
                nodes.push_back(nodesUnder(eng::Director::getInstance()->getRunningScene()));
                refs.push_back(eng::Ref::liveCount());
                rss.push_back(residentKiB());
                heap.push_back(static_cast<long>((mallinfo2().uordblks + mallinfo2().hblkhd) / 1024));
            }
        }
        runs = game.runs();
    }
    ASSERT_EQ(nodes.size(), static_cast<size_t>(kMinutes * kSamplesPerMinute));
    for (size_t i = 0; i < nodes.size(); i += 10 * kSamplesPerMinute) {
        std::printf("minute %zu: nodes %ld, objects %ld, resident %ld KiB, allocated %ld KiB\n", i / kSamplesPerMinute,
                    nodes[i], refs[i], rss[i], heap[i]);
    }

    struct Series {
        const char* name;
        const std::vector<long>& values;
        double tolerance;  // relative; the tree follows the state of the run, memory should not move
    } series[] = {{"nodes", nodes, 0.10}, {"live objects", refs, 0.10}, {"resident KiB", rss, 0.03}};
    for (const Series& s : series) {
        // The address sanitizer holds freed memory in quarantine: resident size says nothing there.
        if (soak_test::kSanitized && &s.values == &rss) continue;
        const size_t window = 10 * kSamplesPerMinute;
        const double first = mean(s.values, 0, window), last = mean(s.values, s.values.size() - window, window);
        std::printf("%s: first ten minutes %.1f, last ten minutes %.1f\n", s.name, first, last);
        EXPECT_LE(last, first * (1.0 + s.tolerance)) << s.name << " grew";
        EXPECT_GE(last, first * (1.0 - s.tolerance)) << s.name << " shrank";
    }
    std::printf("runs %d, background trips %d, Back presses %d, coins %d\n", runs, trips, backs, coins);
    EXPECT_GT(runs, 1);
    EXPECT_GT(trips, 10);
    EXPECT_GT(coins, 0);

    // The store is whole and holds what the game acknowledged.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dataDir + "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(db);
    {
        soak_test::GameOnFolder game(dataDir, 1);
        EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), coins);
    }
    std::filesystem::remove_all(dataDir);
}

}  // namespace
