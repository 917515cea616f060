// An hour of simulated endless play with random input, trips to the background and Back
// presses: the node tree, the live engine objects and the process's memory must stay flat
// (the first and the last ten minutes agree within a few percent) and the store stays whole.
#include <gtest/gtest.h>
#include <sqlite3.h>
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
    std::vector<long> nodes, refs, rss;
    int coins = 0, runs = 0, trips = 0, backs = 0;
    {
        soak_test::GameOnFolder game(dataDir, 1, 5u);
        AppDelegate delegate;  // its background and foreground handlers, as the platform calls them
        soak_test::CoinPayingScene scene;
        scene.onCoin = [&](int total) { coins = total; };
        {
            // Warm-up, outside the hour: one clean run through the song, the coin shower and into
            // endless play, so every picture and sound of a run has been loaded once and growth
            // in the hour can only be a leak.
            SongManagerClass::getInstance()->loadSong_fuc(1, false);
            board_test::BoardHost host;
            host.build();
            host.board->setCurrScene(&scene);
            game.app().stepFrames(1);
            board_test::Finger finger(game.app(), host.board);
            finger.down();
            for (int f = 0; f < 60 * 900 && (!host.board->getIsEndless() || host.board->getIsRewardPending()); ++f) {
                const float x = board_test::nextTileX(host.board);
                if (x >= 0) finger.aimAt(x);
                game.app().stepFrames(1);
            }
            ASSERT_TRUE(host.board->getIsEndless()) << "the warm-up run never reached endless play";
            finger.up();
        }
        std::mt19937 rng(424242);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        int frame = 0;
        while (frame < kMinutes * kFramesPerMinute) {
            SongManagerClass::getInstance()->loadSong_fuc(1, false);
            board_test::BoardHost host;
            host.build();
            host.board->setCurrScene(&scene);
            game.app().stepFrames(1);
            board_test::Finger finger(game.app(), host.board);
            finger.down();
            ++runs;
            int lookingAway = 0;  // frames left of a spell without looking at the tiles
            for (; frame < kMinutes * kFramesPerMinute && host.gameOverStars.empty(); ++frame) {
                const float dice = unit(rng);
                if (dice < 0.0004f) {  // about once in 40 s: to the background and back
                    delegate.applicationDidEnterBackground();
                    delegate.applicationWillEnterForeground();
                    finger.up();
                    game.app().stepFrames(1);
                    finger.down();
                    ++trips;
                } else if (dice < 0.0006f) {
                    game.app().key("back");
                    ++backs;
                } else if (dice < 0.0016f && lookingAway == 0) {
                    lookingAway = 30 + static_cast<int>(unit(rng) * 150);  // half a second to three away
                } else if (lookingAway > 0) {
                    --lookingAway;
                    if (lookingAway % 20 == 0) finger.aimAt(unit(rng) * 720.0f);  // the finger wanders
                } else {
                    const float x = board_test::nextTileX(host.board);
                    if (x >= 0) finger.aimAt(x + (unit(rng) - 0.5f) * 60.0f);
                }
                game.app().stepFrames(1);
                if ((frame + 1) % kFramesPerSample == 0) {
                    eng::AutoreleasePool::drain();
                    scene.calls.clear();  // the stand-in scene's own record is not the game's memory
                    scene.calls.shrink_to_fit();
                    nodes.push_back(nodesUnder(eng::Director::getInstance()->getRunningScene()));
                    refs.push_back(eng::Ref::liveCount());
                    rss.push_back(residentKiB());
                }
            }
            finger.up();
        }
        songs_test::SongTestWorld::dropSingletons();
    }
    eng::UserDefault::destroyInstance();
    ASSERT_EQ(nodes.size(), static_cast<size_t>(kMinutes * kSamplesPerMinute));

    struct Series {
        const char* name;
        const std::vector<long>& values;
        double tolerance;  // relative; the tree follows the state of the run, memory should not move
    } series[] = {{"nodes", nodes, 0.10}, {"live objects", refs, 0.10}, {"resident KiB", rss, 0.03}};
    for (const Series& s : series) {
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
        eng::testing::HeadlessApp app(TREVALON_STAGED_ASSETS, dataDir, 1);
        songs_test::SongTestWorld::dropSingletons();
        EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), coins);
        songs_test::SongTestWorld::dropSingletons();
    }
    eng::UserDefault::destroyInstance();
    std::filesystem::remove_all(dataDir);
}

}  // namespace
