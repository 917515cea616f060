// The settings store stops taking writes in the middle of a new player's first game (its disk
// fills up): the game plays on, says that progress is not being saved and why, and once the store
// takes writes again every coin and record on the screen reaches the file, the notice goes, and a
// relaunch finds nothing missing.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/ChildProcess.h"
#include "support/JourneyRun.h"
#include "state/LumoDataCodec.h"

namespace {

namespace fs = std::filesystem;
using namespace trevalon_test;

// A file that is missing or cannot be opened gives an empty string, not an error, so the game log
// can be read for a failure message even if it was never created.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Polls every 20 ms on the steady clock, so a change of the system time cannot stretch or cut the
// wait. It tells only that the file exists, not that its writer has finished with it.
bool waitForFile(const fs::path& p, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!fs::exists(p)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The coins the top bar shows.
int coinsOnScreen(const rapidjson::Value& doc) {
    // -1 stands for "no label found" and so stays distinct from a label that shows 0.
    const rapidjson::Value* label = doc.IsObject() ? findNamed(doc["scene"], "goldLabel") : nullptr;
    return label != nullptr ? std::atoi((*label)["text"].GetString()) : -1;
}

// Null covers an absent name and a value that is not an object alike, so callers can test for
// "nothing there" with one comparison.
const rapidjson::Value* member(const rapidjson::Value& doc, const char* name) {
    return doc.IsObject() && doc.HasMember(name) && doc[name].IsObject() ? &doc[name] : nullptr;
}

// A notice that is still in the overlay but has visible set to false counts as not shown, the same
// as one that is absent.
bool noticeShown(const rapidjson::Value& doc) {
    const rapidjson::Value* overlay = member(doc, "overlay");
    const rapidjson::Value* notice = overlay ? findNamed(*overlay, "saveFailNotice") : nullptr;
    return notice != nullptr && (*notice)["visible"].GetBool();
}

// The coins in the store's file, read as another program would once the game has ended.
int coinsInFile(const std::string& db) {
    sqlite3* c = nullptr;
    int value = -1;
    // Read-only mode keeps this check from creating the file: a missing database fails to open and
    // the result stays -1.
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The column holds encoded text, so it has to pass through the codec before atoi can read
        // a number from it.
        if (sqlite3_prepare_v2(c, "SELECT value FROM settings WHERE key='golds_sec'", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value = std::atoi(lumoParseData_sum(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).c_str());
        // The statement must be finalized before the close, because sqlite3_close refuses a
        // connection with open statements. Finalizing null, after a failed prepare, does nothing.
        sqlite3_finalize(st);
    }
    sqlite3_close(c);
    return value;
}

// One way to stop the store from writing. The test calls setUp, block, unblock and tearDown in
// that order; a setUp that returns false skips the test.
struct Blocker {
    const char* what;
    const char* reason;                          // words of the notice
    std::function<bool(const std::string&)> setUp;  // on the data folder, before the game starts
    std::function<bool()> block, unblock;
    std::function<void()> tearDown;
};

TEST(StoreWriteFailure, TheRoundIsKeptTheNoticeShowsAndEverythingIsSavedOnceTheStoreTakesWrites) {
    std::string dataDir;
    bool mounted = false;
    // The lambdas capture dataDir and mounted by reference, so they see the folder that the loop
    // assigns later. Both variables must be declared before this table and outlive it.
    const Blocker blockers[] = {
        {"disk full", "storage is full",
         [&](const std::string& dir) {
             mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=8m") == 0;
             return mounted;
         },
         [&] {
             // Fill what is left of the small disk.
             std::ofstream filler(dataDir + "/filler", std::ios::binary);
             // 1024 blocks of 64 KiB make 64 MiB, well above the 8 MiB disk, so the loop ends on a
             // failed write after at most about 128 blocks. The flush after each block brings the
             // failure out at once.
             const std::string block(64 * 1024, 'x');
             for (int i = 0; i < 1024 && filler.write(block.data(), block.size()); ++i) filler.flush();
             return !fs::exists(dataDir + "/filler") || fs::space(dataDir).available < 64 * 1024;
         },
         [&] { return fs::remove(dataDir + "/filler"); },
         [&] {
             if (mounted) ::umount(dataDir.c_str());
             mounted = false;
         }},
    };
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.what);
        JourneyRun journey(std::string("store blocked, ") + b.what);
        dataDir = journey.data();
        fs::create_directories(dataDir);
        if (!b.setUp(dataDir)) {
            GTEST_SKIP() << "cannot mount a small tmpfs for the data folder (" << std::strerror(errno)
                         << "); run as root";
        }
        // Runs tearDown on every way out of this turn of the loop, including the early return of a
        // failed ASSERT. Being declared after journey and before game, it unmounts once game is
        // destroyed and while journey still exists.
        struct Cleanup {
            const std::function<void()>& done;
            ~Cleanup() { done(); }
        } cleanup{b.tearDown};
        std::string text = readBytes(fs::path(TREVALON_SOURCE_DIR) / "tests/journeys/store_blocked.script");
        for (auto at = text.find("@OUT@"); at != std::string::npos; at = text.find("@OUT@", at))
            text.replace(at, 5, journey.out());
        const std::string script = journey.out() + "/../store_blocked.script";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game starts.
        std::ofstream(script) << text;

        ChildProcess game;
        // The shell takes the game binary as $0 and the rest as "$@", and exec replaces the shell
        // with the game, so the exit code checked below is the game's own.
        ASSERT_TRUE(game.start("/bin/sh",
                               {"-c", "exec \"$0\" \"$@\" > \"" + journey.out() + "/../game.log\" 2>&1",
                                trevalonBinary(), "--headless", "--assets", TREVALON_STAGED_ASSETS, "--data",
                                dataDir, "--size", "360x640", "--seed", "7", "--day", "3", "--script", script}));
        ASSERT_TRUE(waitForFile(journey.out() + "/started.json", 60)) << readBytes(journey.out() + "/../game.log");
        ASSERT_TRUE(b.block());
        // The result is kept and asserted only after the unblock and the wait, so a timeout here
        // still lets the game run on and the failure message carry its log.
        const bool sawBlocked = waitForFile(journey.out() + "/blocked.json", 120);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // its picture, written next
        const bool unblocked = b.unblock();
        const ChildResult run = game.wait(120);
        const std::string log = readBytes(journey.out() + "/../game.log");
        ASSERT_TRUE(sawBlocked && unblocked) << log;
        ASSERT_EQ(run.exitCode, 0) << log;

        const auto blocked = journey.dump("blocked.json");
        const auto freed = journey.dump("freed.json");
        ASSERT_NE(findClass(blocked["scene"], "HomeSceneClass"), nullptr) << "the round did not end at home";
        // This count is the yardstick for every later check. It must be above 0, or a missing
        // label (-1) or an empty purse could match by accident.
        const int shown = coinsOnScreen(blocked);
        EXPECT_GT(shown, 0);
        // While blocked: told why, the round's coins wait, and the file keeps what it had.
        EXPECT_TRUE(noticeShown(blocked));
        const rapidjson::Value* notice = findNamed(blocked["overlay"], "reason");
        ASSERT_NE(notice, nullptr);
        EXPECT_NE(std::string((*notice)["text"].GetString()).find(b.reason), std::string::npos)
            << (*notice)["text"].GetString();
        const rapidjson::Value* unsaved = member(blocked, "unsaved");
        ASSERT_NE(unsaved, nullptr) << "nothing waits to be written";
        ASSERT_TRUE(unsaved->HasMember("golds_sec"));
        // For example, with 35 coins on screen the waiting value must decode to 35, while the
        // saved count below must be less than 35.
        EXPECT_EQ(std::atoi(lumoParseData_sum((*unsaved)["golds_sec"].GetString()).c_str()), shown);
        EXPECT_LT(coins(blocked), shown) << "coins that never reached the file are listed as saved";

        // Freed: everything written, the notice gone, the file holds what the screen shows.
        EXPECT_FALSE(noticeShown(freed));
        EXPECT_EQ(member(freed, "unsaved"), nullptr);
        EXPECT_EQ(coins(freed), coinsOnScreen(freed));
        EXPECT_EQ(coinsOnScreen(freed), shown);
        EXPECT_EQ(coinsInFile(dataDir + "/settings.db"), shown);
        // Only the names are checked here; the values are compared after the relaunch. The unsaved
        // pointer leads into blocked, so that document must stay alive through both loops.
        for (auto it = unsaved->MemberBegin(); it != unsaved->MemberEnd(); ++it)
            EXPECT_TRUE(freed["settings"].HasMember(it->name)) << it->name.GetString() << " never reached the file";

        // Launched again: nothing is missing.
        const ChildResult again = journey.launch("kept.script", {"--day", "3"});
        ASSERT_EQ(again.exitCode, 0) << again.output;
        const auto kept = journey.dump("kept.json");
        EXPECT_EQ(coinsOnScreen(kept), shown);
        for (auto it = unsaved->MemberBegin(); it != unsaved->MemberEnd(); ++it)
            EXPECT_EQ(setting(kept, it->name.GetString()), setting(freed, it->name.GetString())) << it->name.GetString();
    }
}

}  // namespace
