// The game killed at random moments while it plays and collects coins: every restart must read
// back at least the coins it had acknowledged before the kill, and the store must stay whole.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "SoakWorld.h"
#include "services/UserDefault.h"

namespace {

struct Message {
    int kind;  // 0: coins read at start, 1: coins acknowledged (stored) after a collection
    int coins;
};

// Child: starts the game on dataDir, reports the coins it read, then plays (see SoakWorld.h)
// and reports the coins the play scene has announced, once the frame that announced them is
// over (as a player sees them: the frame is drawn after its step). Never returns.
[[noreturn]] void playAndReport(const std::string& dataDir, int fd, uint32_t seed) {
    soak_test::GameOnFolder game(dataDir, seed);
    auto send = [fd](int kind, int coins) {
        Message m{kind, coins};
        if (::write(fd, &m, sizeof m) != sizeof m) ::_exit(1);
    };
    send(0, GameDataClass::getInstance()->getGoldNum_n());
    int announced = -1, sent = -1;
    soak_test::CoinWatcher watcher([&](int total) { announced = total; });
    for (;;) {  // until killed
        game.playFrame();
        if (announced != sent) send(1, sent = announced);
    }
}

std::string integrityOf(const std::string& db) {
    sqlite3* h = nullptr;
    std::string result = "(open failed)";
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return result;
}

TEST(GameKillTest, CoinsAcknowledgedBeforeAKillAreThereAfterTheRestart) {
    constexpr int kKills = soak_test::kSanitized ? 15 : 200;  // a start costs ~6 s under ASan
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("trevalon-kill-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::remove_all(dataDir);
    std::mt19937 rng(20261224);
    int acknowledged = 0, killedWhileCollecting = 0, maxSeen = 0;
    long long coinsSeen = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            playAndReport(dataDir, fds[1], static_cast<uint32_t>(round + 1));
        }
        ::close(fds[1]);

        // Kill now and then during the start, otherwise after a random number of coins plus a
        // random pause, so kills land between and inside the writes.
        const bool early = std::uniform_int_distribution<int>(0, 9)(rng) == 0;
        const int waitCoins = std::uniform_int_distribution<int>(1, 12)(rng);
        int startCoins = -1, lastAck = -1, coinsThisRun = 0;
        auto take = [&](const Message& m) {
            if (m.kind == 0) {
                startCoins = m.coins;
            } else {
                lastAck = m.coins;
                ++coinsThisRun;
            }
        };
        Message m{};
        if (early) {
            ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 100000)(rng)));
        } else {
            while (coinsThisRun < waitCoins) {
                pollfd p{fds[0], POLLIN, 0};
                if (::poll(&p, 1, 30000) != 1 || ::read(fds[0], &m, sizeof m) != sizeof m) break;
                take(m);
            }
            // A headless frame takes microseconds: a few milliseconds is many coins later.
            ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3000)(rng)));
        }
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended by itself: " << status;
        while (::read(fds[0], &m, sizeof m) == sizeof m) take(m);
        ::close(fds[0]);

        if (startCoins >= 0) {
            // What this start read back: at least every coin acknowledged before the last kill.
            EXPECT_GE(startCoins, acknowledged) << "coins lost across a kill";
        }
        if (lastAck >= 0) acknowledged = lastAck;
        killedWhileCollecting += coinsThisRun > 0;
        coinsSeen += coinsThisRun;
        maxSeen = std::max(maxSeen, acknowledged);
        ASSERT_EQ(integrityOf(dataDir + "settings.db"), "ok");
        if (HasFailure()) break;
    }
    // One more start reads the final count.
    {
        soak_test::GameOnFolder game(dataDir, 1);
        EXPECT_GE(GameDataClass::getInstance()->getGoldNum_n(), acknowledged);
    }
    for (const auto& e : std::filesystem::directory_iterator(dataDir))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    std::printf("kills %d, killed while collecting %d, coins acknowledged %lld, final acknowledged total %d\n", kKills,
                killedWhileCollecting, coinsSeen, acknowledged);
    EXPECT_GT(killedWhileCollecting, kKills * 3 / 4) << "most kills must land while coins are being collected";
    std::filesystem::remove_all(dataDir);
}

}  // namespace
