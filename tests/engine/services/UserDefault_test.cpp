#include "services/UserDefault.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "core/Log.h"
#include "core/Director.h"
#include "engine/services/FullDiskVfs.h"
#include "engine/services/TempDir.h"
#include "services/FileUtils.h"
#include "services/SqliteMemory.h"

using eng::UserDefault;
using trevalon_test::TempDir;

namespace {

// Binary mode keeps the bytes exact, so two results can be compared to show that a file was left
// untouched. A file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs one query on what the file holds now, as the next start after a kill would find it: a
// copy of the file and its WAL (an open store keeps the file to itself). Answers the first column
// of the first row.
std::string queryOne(const std::string& dbPath, const char* sql) {
    namespace fs = std::filesystem;
    const std::string copy = dbPath + ".peek";
    std::error_code ec;
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(copy + end, ec);
    fs::copy_file(dbPath, copy, ec);
    if (fs::exists(dbPath + "-wal")) fs::copy_file(dbPath + "-wal", copy + "-wal", ec);
    sqlite3* db = nullptr;
    std::string out = "(open failed)";
    if (!ec && sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        out = "(error)";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "(null)";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(copy + end, ec);
    return out;
}

// The directory must exist, or the iterator throws. The order of the result is whatever the file
// system gives, so callers that compare several copies sort them first.
std::vector<std::string> damagedFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0) out.push_back(e.path().string());
    return out;
}

class UserDefaultTest : public ::testing::Test {
protected:
    // The old instance is dropped before the path changes, so that the next getInstance opens in
    // this test's directory. Some tests write a file there before any store is opened, so the
    // directory has to exist by the end of this method. Its non-ASCII name puts path handling to
    // the test as well.
    void SetUp() override {
        UserDefault::destroyInstance();
        eng::FileUtils::getInstance()->setWritablePath(dir.path() + "däta");
        dbPath = eng::FileUtils::getInstance()->getWritablePath() + "settings.db";
    }
    // Runs before the members are destroyed, so the store has closed its files by the time TempDir
    // deletes the directory.
    void TearDown() override { UserDefault::destroyInstance(); }
    // Forces the next reads to come from the file instead of from anything the old instance held.
    // Pointers fetched before this call must not be used after it.
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }

    TempDir dir{"settings"};
    std::string dbPath;
};

TEST_F(UserDefaultTest, EveryTypeRoundTripsAcrossReopen) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getFilePath(), dbPath);
    // Used both as a key and as a value: it comes back whole only if neither is pasted into the
    // SQL text.
    const std::string nasty = "'; DROP TABLE settings; --";
    ud->setBoolForKey("b_true", true);
    ud->setBoolForKey("b_false", false);
    ud->setIntegerForKey("i_min", INT_MIN);
    ud->setIntegerForKey("i_max", INT_MAX);
    ud->setFloatForKey("f", 0.1f);
    ud->setFloatForKey("f_max", FLT_MAX);
    ud->setDoubleForKey("d", 0.1);
    ud->setDoubleForKey("d_tiny", 5e-324);
    ud->setStringForKey("s_empty", "");
    // The explicit length of 13 keeps the embedded zero byte; built from the bare literal, the
    // string would stop after "wert".
    ud->setStringForKey("ключ/鍵", std::string("wert\0mit null", 13));
    ud->setStringForKey(nasty, nasty);
    ud->setIntegerForKey("overwritten", 1);
    ud->setIntegerForKey("overwritten", 2);

    // The first pass reads through the instance that wrote the values, the second through a new
    // one, so a value that was merely cached fails in the second.
    for (bool reopened : {false, true}) {
        UserDefault* u = reopened ? reopen() : ud;
        EXPECT_TRUE(u->getBoolForKey("b_true", false));
        EXPECT_FALSE(u->getBoolForKey("b_false", true));
        EXPECT_EQ(u->getIntegerForKey("i_min"), INT_MIN);
        EXPECT_EQ(u->getIntegerForKey("i_max"), INT_MAX);
        EXPECT_EQ(u->getFloatForKey("f"), 0.1f);
        EXPECT_EQ(u->getFloatForKey("f_max"), FLT_MAX);
        EXPECT_EQ(u->getDoubleForKey("d"), 0.1);
        EXPECT_EQ(u->getDoubleForKey("d_tiny"), 5e-324);
        EXPECT_EQ(u->getStringForKey("s_empty", "default"), "");
        EXPECT_EQ(u->getStringForKey("ключ/鍵"), std::string("wert\0mit null", 13));
        EXPECT_EQ(u->getStringForKey(nasty), nasty);
        EXPECT_EQ(u->getIntegerForKey("overwritten"), 2);
    }
    // Thirteen sets were made, but "overwritten" was set twice and must take a single row, which
    // leaves 12.
    EXPECT_EQ(queryOne(dbPath, "SELECT count(*) FROM settings"), "12");
}

TEST_F(UserDefaultTest, MissingKeysGiveDefaultsAndDeleteRemoves) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_FALSE(ud->hasKey("gone"));
    EXPECT_TRUE(ud->getBoolForKey("gone", true));
    EXPECT_EQ(ud->getIntegerForKey("gone", -4), -4);
    EXPECT_EQ(ud->getDoubleForKey("gone", 2.5), 2.5);
    EXPECT_EQ(ud->getStringForKey("gone", "x"), "x");
    ud->setIntegerForKey("gone", 3);
    EXPECT_TRUE(ud->hasKey("gone"));
    ud->deleteValueForKey("gone");
    EXPECT_FALSE(ud->hasKey("gone"));
    EXPECT_EQ(ud->getIntegerForKey("gone", 9), 9);
}

TEST_F(UserDefaultTest, ReadsAreLenientAboutTheStoredType) {
    UserDefault* ud = UserDefault::getInstance();
    // Each row gives a stored text and what the typed getters make of it. Integers are cut toward
    // zero (3.7 gives 3, -2.5 gives -2) and held at INT_MAX when too large. The whole text must
    // parse: "12abc" gives the default, not 12.
    struct Case {
        std::string stored;
        bool asBool;  // with default false
        int asInt;    // with default -99
        double asDouble;  // with default -99
    } cases[] = {
        {"1", true, 1, 1.0},
        {"0", false, 0, 0.0},
        {"true", true, 1, 1.0},
        {"false", false, 0, 0.0},
        {"3.7", true, 3, 3.7},
        {"-2.5", true, -2, -2.5},
        {"1e3", true, 1000, 1000.0},
        {"99999999999", true, INT_MAX, 99999999999.0},
        {"abc", false, -99, -99.0},
        {"12abc", false, -99, -99.0},
        {"", false, -99, -99.0},
    };
    for (const auto& c : cases) {
        ud->setStringForKey("k", c.stored);
        EXPECT_EQ(ud->getBoolForKey("k", false), c.asBool) << '"' << c.stored << '"';
        EXPECT_EQ(ud->getIntegerForKey("k", -99), c.asInt) << '"' << c.stored << '"';
        EXPECT_DOUBLE_EQ(ud->getDoubleForKey("k", -99), c.asDouble) << '"' << c.stored << '"';
        EXPECT_EQ(ud->getStringForKey("k"), c.stored);
    }
    // In the table the default is false, which looks the same as a text read as false. A default
    // of true tells the two apart.
    ud->setStringForKey("yes", "abc");
    EXPECT_TRUE(ud->getBoolForKey("yes", true)) << "unparsable text keeps the default";
    ud->setIntegerForKey("n", 42);
    EXPECT_EQ(ud->getStringForKey("n"), "42");
    ud->setBoolForKey("t", true);
    EXPECT_EQ(ud->getIntegerForKey("t"), 1);
}

TEST_F(UserDefaultTest, UsesWalAndFlushCheckpointsIt) {
    UserDefault* ud = UserDefault::getInstance();
    for (int i = 0; i < 20; ++i) ud->setIntegerForKey("k" + std::to_string(i), i);
    // This second connection closes while the store still has its own open. SQLite removes the log
    // when the last connection closes, so the -wal file is still there for the checks below.
    EXPECT_EQ(queryOne(dbPath, "PRAGMA journal_mode"), "wal");
    ASSERT_TRUE(std::filesystem::exists(dbPath + "-wal"));
    EXPECT_GT(std::filesystem::file_size(dbPath + "-wal"), 0u);
    ud->flush();
    // A checkpoint can copy the log into the main file and leave its size as it was; a size of
    // zero shows that flush also truncates it.
    EXPECT_EQ(std::filesystem::file_size(dbPath + "-wal"), 0u);
    EXPECT_EQ(ud->getIntegerForKey("k19"), 19);

    auto all = ud->allValues();
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(all.front(), (std::pair<std::string, std::string>{"k0", "0"}));
    EXPECT_EQ(all[1].first, "k1");
    EXPECT_EQ(all[2].first, "k10");  // sorted by key text
}

// A file that is no database, fails its integrity check, or cannot be opened at all is moved
// aside (kept for inspection) and a fresh store takes its place.
TEST_F(UserDefaultTest, DamagedStoreIsMovedAsideAndReplaced) {
    enum class Damage { Garbage, CorruptPage, TruncatedHeader };
    for (Damage damage : {Damage::Garbage, Damage::CorruptPage, Damage::TruncatedHeader}) {
        SCOPED_TRACE(static_cast<int>(damage));
        UserDefault::destroyInstance();
        // Each round starts from an empty directory. Copies left by the round before would spoil
        // the count of one below, and an old -wal or -shm file must not be paired with the new
        // main file.
        for (const auto& f : damagedFiles(dir.path() + "däta")) std::filesystem::remove_all(f);
        std::filesystem::remove_all(dbPath);
        std::filesystem::remove(dbPath + "-wal");
        std::filesystem::remove(dbPath + "-shm");

        std::string before;
        if (damage == Damage::Garbage) {
            std::ofstream(dbPath, std::ios::binary) << std::string(5000, 'x');
        } else {
            UserDefault* ud = UserDefault::getInstance();
            for (int i = 0; i < 300; ++i) ud->setStringForKey("key" + std::to_string(i), std::string(300, 'a' + i % 26));
            UserDefault::destroyInstance();  // closing checkpoints everything into the main file
            std::fstream f(dbPath, std::ios::in | std::ios::out | std::ios::binary);
            if (damage == Damage::CorruptPage) {
                f.seekp(4096 * 3);  // an interior page of the table's b-tree
                f << std::string(4096, '\x7f');
            } else {
                f.seekp(0);
                // Overwrites the first 15 bytes, so a single digit of SQLite's own header text
                // changes and the rest of the file stays intact.
                f << "SQLite format 2";  // a header another program would not write
            }
        }
        // Taken after the damage is done and the stream is closed, so it holds the exact bytes the
        // set-aside copy must have.
        before = readAll(dbPath);

        // Drops the warnings of earlier rounds, so that the search below can succeed only on a
        // line logged for this damage.
        eng::clearRecentLogLines();
        UserDefault* ud = UserDefault::getInstance();
        ud->setIntegerForKey("fresh", 5);
        EXPECT_EQ(ud->getIntegerForKey("fresh"), 5);
        EXPECT_FALSE(ud->hasKey("key1"));
        EXPECT_EQ(reopen()->getIntegerForKey("fresh"), 5);
        EXPECT_EQ(queryOne(dbPath, "PRAGMA integrity_check"), "ok");

        auto moved = damagedFiles(dir.path() + "däta");
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(readAll(moved[0]), before);
        bool warned = false;
        for (const auto& line : eng::recentLogLines()) warned |= line.rfind("W ", 0) == 0 && line.find("damaged") != std::string::npos;
        EXPECT_TRUE(warned);
    }
}

// The open store keeps its file to itself from the first access: another program's read or
// write is refused at once, and the store's own sets reach the file without waiting for anyone.
TEST_F(UserDefaultTest, AnotherProgramIsRefusedTheOpenStoreAndItsSetsStillReachTheFile) {
    UserDefault* ud = UserDefault::getInstance();
    ASSERT_TRUE(ud->isPersistent());
    EXPECT_FALSE(std::filesystem::exists(dbPath + "-shm")) << "the WAL's index is kept in a shared file";
    sqlite3* other = nullptr;  // another process's connection
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &other), SQLITE_OK);
    for (const char* sql : {"BEGIN IMMEDIATE", "SELECT count(*) FROM settings"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_BUSY);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        EXPECT_TRUE(ud->setStringForKey("golds_sec", std::string("NTU0") + sql[0]));
        EXPECT_FALSE(ud->hasUnsavedValues());
        EXPECT_EQ(ud->getSaveProblem(), UserDefault::SaveProblem::None);
    }
    sqlite3_close(other);
    EXPECT_EQ(queryOne(dbPath, "SELECT value FROM settings WHERE key='golds_sec'"), "NTU0S");
    // Closed, the file is anyone's again.
    UserDefault::destroyInstance();
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
}

// A set that cannot reach the file (the disk full) is not dropped: it reads back, says why it
// waits, is never listed as saved, and is written once the file takes it again: by the frames'
// retry, by the next set, or when the store closes.
TEST_F(UserDefaultTest, ASetThatCannotBeWrittenIsKeptAndWrittenOnceTheFileTakesIt) {
    trevalon_test::FullDiskVfs disk;
    const struct {
        const char* what;
        UserDefault::SaveProblem problem;
        std::function<void(bool)> block;
    } cases[] = {
        {"disk full", UserDefault::SaveProblem::DiskFull, [&](bool on) { disk.setFull(on); }},
    };
    auto inFile = [&](const char* key) {
        return queryOne(dbPath, (std::string("SELECT value FROM settings WHERE key='") + key + "'").c_str());
    };
    auto frames = [](float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) eng::Director::getInstance()->step(1.0f / 60);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefault* ud = reopen();
        ASSERT_TRUE(ud->setStringForKey("golds_sec", "NDYy"));
        ud->deleteValueForKey("best_tiles");
        c.block(true);
        EXPECT_FALSE(ud->setStringForKey("golds_sec", "NTU0")) << "a set that did not reach the file";
        EXPECT_FALSE(ud->setIntegerForKey("best_tiles", 40));
        EXPECT_EQ(ud->getStringForKey("golds_sec"), "NTU0");
        EXPECT_EQ(ud->getIntegerForKey("best_tiles"), 40);
        EXPECT_TRUE(ud->hasUnsavedValues());
        EXPECT_EQ(ud->getSaveProblem(), c.problem);
        using Pairs = std::vector<std::pair<std::string, std::string>>;
        EXPECT_EQ(ud->unsavedValues(), (Pairs{{"best_tiles", "40"}, {"golds_sec", "NTU0"}}));
        EXPECT_EQ(inFile("golds_sec"), "NDYy");
        for (const auto& [key, value] : ud->allValues()) {
            EXPECT_NE(key, "best_tiles") << "listed as saved";
            if (key == "golds_sec") {
                EXPECT_EQ(value, "NDYy") << "listed as saved";
            }
        }
        frames(2.5f);  // retried, still blocked
        EXPECT_TRUE(ud->hasUnsavedValues());

        c.block(false);
        frames(UserDefault::kRetrySeconds + 0.1f);
        EXPECT_FALSE(ud->hasUnsavedValues());
        EXPECT_EQ(ud->getSaveProblem(), UserDefault::SaveProblem::None);
        EXPECT_EQ(inFile("golds_sec"), "NTU0");
        EXPECT_EQ(inFile("best_tiles"), "40");

        // Freed between two sets: the next set writes both.
        c.block(true);
        EXPECT_FALSE(ud->setStringForKey("golds_sec", "NjAw"));
        c.block(false);
        EXPECT_TRUE(ud->setIntegerForKey("best_tiles", 41));
        EXPECT_EQ(inFile("golds_sec"), "NjAw");
        EXPECT_EQ(inFile("best_tiles"), "41");

        // Freed just before the store closes: written as it closes.
        c.block(true);
        EXPECT_FALSE(ud->setStringForKey("golds_sec", "OTk5"));
        c.block(false);
        UserDefault::destroyInstance();
        EXPECT_EQ(inFile("golds_sec"), "OTk5");
    }
}

// Sets made during a frame's step are read back at once and reach the file together, in one
// commit, when the step ends (before the frame is drawn); one that cannot be written there waits
// and is retried like any other.
TEST_F(UserDefaultTest, SetsMadeDuringAStepAreCommittedTogetherWhenItEnds) {
    trevalon_test::FullDiskVfs disk;
    UserDefault* ud = reopen();
    ASSERT_TRUE(ud->setIntegerForKey("golds", 10));
    ASSERT_TRUE(ud->setIntegerForKey("best_tiles", 3));
    auto inFile = [&](const char* key) {
        return queryOne(dbPath, (std::string("SELECT value FROM settings WHERE key='") + key + "'").c_str());
    };
    auto walSize = [&] { return std::filesystem::file_size(dbPath + "-wal"); };
    auto stepDoing = [](std::function<void()> work) {
        eng::Director::getInstance()->addStepHook("test.work", [&work](float) { work(); });
        eng::Director::getInstance()->step(1.0f / 60);
        eng::Director::getInstance()->removeStepHook("test.work");
    };

    const auto walBefore = walSize();
    stepDoing([&] {
        EXPECT_TRUE(ud->setIntegerForKey("golds", 11));
        EXPECT_TRUE(ud->setIntegerForKey("golds", ud->getIntegerForKey("golds") + 1));
        ud->deleteValueForKey("best_tiles");
        EXPECT_EQ(ud->getIntegerForKey("golds"), 12);
        EXPECT_FALSE(ud->hasKey("best_tiles"));
        EXPECT_EQ(inFile("golds"), "10") << "in the file before the step ended";
    });
    EXPECT_EQ(inFile("golds"), "12");
    EXPECT_EQ(inFile("best_tiles"), "(error)") << "the delete reached the file";
    EXPECT_FALSE(ud->hasUnsavedValues());
    // One commit: the table's page and its key index's page (the delete) each reach the WAL
    // once; three commits would have written four pages.
    EXPECT_EQ(walSize() - walBefore, 2 * (4096u + 24u));

    disk.setFull(true);
    stepDoing([&] { ud->setIntegerForKey("golds", 13); });
    EXPECT_TRUE(ud->hasUnsavedValues());
    EXPECT_EQ(ud->getSaveProblem(), UserDefault::SaveProblem::DiskFull);
    EXPECT_EQ(ud->getIntegerForKey("golds"), 13);
    stepDoing([&] { EXPECT_FALSE(ud->setIntegerForKey("golds", 14)) << "values wait already"; });
    EXPECT_EQ(inFile("golds"), "12");
    disk.setFull(false);
    for (float t = 0; t < UserDefault::kRetrySeconds + 0.1f; t += 1.0f / 60) eng::Director::getInstance()->step(1.0f / 60);
    EXPECT_FALSE(ud->hasUnsavedValues());
    EXPECT_EQ(inFile("golds"), "14");

    // Held when the store closes inside a step: written as it closes.
    stepDoing([&] {
        ud->setIntegerForKey("golds", 15);
        UserDefault::destroyInstance();
    });
    EXPECT_EQ(inFile("golds"), "15");
}

TEST_F(UserDefaultTest, HealthyOrLockedStoreIsNeverMovedAside) {
    UserDefault::getInstance()->setIntegerForKey("a", 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(reopen()->getIntegerForKey("a"), 1);
    EXPECT_TRUE(damagedFiles(dir.path() + "däta").empty());

    // Locked by another process is not damaged: this run goes on without it, the file stays.
    UserDefault::destroyInstance();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &other), SQLITE_OK);
    // Opening alone does not touch the file; these statements take the lock. SQLite connections
    // lock each other out within one process too, so no second process is needed.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    UserDefault* locked = UserDefault::getInstance();
    EXPECT_FALSE(locked->isPersistent()) << "a caller can tell that nothing reaches the file";
    EXPECT_FALSE(locked->getOpenProblem().empty());
    EXPECT_FALSE(locked->setIntegerForKey("b", 2)) << "a set that is not kept is not acknowledged";
    EXPECT_EQ(locked->getIntegerForKey("b"), 2);  // kept in memory for this run only
    EXPECT_TRUE(damagedFiles(dir.path() + "däta").empty());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the COMMIT keeps the file lock, so the connection must be closed
    // before the store can open again.
    sqlite3_close(other);
    EXPECT_EQ(reopen()->getIntegerForKey("a"), 1);
}

// Opening with every descriptor taken: the store is not damage, so it is retried, and when the
// shortage lasts it is left alone and the run says it cannot keep settings.
TEST_F(UserDefaultTest, DescriptorStarvedOpenNeverMovesTheStoreAside) {
    UserDefault::getInstance()->setIntegerForKey("coins", 1234);
    // Closing moves the logged changes into the main file, so the bytes read next are the complete
    // store.
    UserDefault::destroyInstance();
    const std::string before = readAll(dbPath);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    for (bool releasedSoon : {false, true}) {
        SCOPED_TRACE(releasedSoon);
        rlimit low = saved;
        // A low limit lets the loop below use up the descriptors after a hundred or so opens.
        low.rlim_cur = 128;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        std::vector<int> taken;
        // Clears the list after closing, so the second call at the end of a round does nothing if
        // the helper thread has already released them. Closing the same numbers twice could hit
        // files opened since.
        auto releaseAll = [&] {
            for (int fd : taken) ::close(fd);
            taken.clear();
        };
        // The helper thread starts before the descriptors run out (thread start-up and the
        // sanitizers' runtime may need one), then gives them back 60 ms after the open began.
        std::atomic<bool> starved{false};
        std::thread giver;
        if (releasedSoon) giver = std::thread([&] {
            while (!starved) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            releaseAll();
        });
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
        EXPECT_GT(taken.size(), 0u);  // (no ASSERT: the helper thread must be joined below)
        // Set once the list is complete. The helper waits for this before it touches the list, so
        // the two threads do not use it at the same time.
        starved = true;
        UserDefault* ud = UserDefault::getInstance();
        if (giver.joinable()) giver.join();
        // The results are stored first and checked after the descriptors and the limit are
        // restored, because the checks below open files themselves.
        const bool persistent = ud->isPersistent();
        const bool setKept = ud->setIntegerForKey("later", 1);
        UserDefault::destroyInstance();
        releaseAll();
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);

        EXPECT_EQ(persistent, releasedSoon);
        EXPECT_EQ(setKept, releasedSoon);
        EXPECT_TRUE(damagedFiles(dir.path() + "däta").empty());
        // Compared just in the starved round: in the other one the store opens after all and
        // writes "later" into the file.
        if (!releasedSoon) {
            EXPECT_EQ(readAll(dbPath), before) << "the file is not touched";
        }
        EXPECT_EQ(reopen()->getIntegerForKey("coins"), 1234);
        UserDefault::destroyInstance();
    }
}

TEST_F(UserDefaultTest, SomethingElseInThePlaceOfTheFileIsLeftAlone) {
    // The directory is not empty, so its content shows whether anything was deleted or moved.
    std::filesystem::create_directories(dbPath + "/inside");
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_FALSE(ud->isPersistent());
    EXPECT_TRUE(std::filesystem::is_directory(dbPath + "/inside"));
    EXPECT_TRUE(damagedFiles(dir.path() + "däta").empty());
}

TEST_F(UserDefaultTest, OnlyTheNewestDamagedCopiesAreKept) {
    for (int i = 0; i < 6; ++i) {
        UserDefault::destroyInstance();
        // Overwrites the healthy store of the previous round, so every round yields one more
        // damaged file. The rounds may fall within the same second, and the copies must still be
        // told apart by age.
        std::ofstream(dbPath, std::ios::binary | std::ios::trunc) << "damaged copy " << i << std::string(5000, 'x');
        UserDefault* ud = UserDefault::getInstance();
        EXPECT_TRUE(ud->isPersistent());
        EXPECT_TRUE(ud->setIntegerForKey("fresh", i));
    }
    std::vector<std::string> kept;
    // The first 14 characters are "damaged copy " and the digit, which name the round a copy came
    // from.
    for (const auto& f : damagedFiles(dir.path() + "däta")) kept.push_back(readAll(f).substr(0, 14));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"damaged copy 3", "damaged copy 4", "damaged copy 5"}));
}

// The text stored beside each number: long enough to span pages, so a torn write would show.
std::string payloadFor(long long v) {
    // Every character depends on v, so a mix of two values cannot match either of them. For v = 27
    // the text starts "27:" and goes on with 'e', since (27 + 3) % 26 is 4, then 'f', 'g' and so
    // on up to 700 characters.
    std::string s = std::to_string(v) + ":";
    while (s.size() < 700) s += static_cast<char>('a' + (v + static_cast<long long>(s.size())) % 26);
    return s;
}

// Writer process: sets values in a loop and reports each sequence number only after both of its
// sets have returned. Never returns.
[[noreturn]] void runKilledWriter(int reportFd, long long base, int keys) {
    // Opened after the fork, because a SQLite connection must not be carried from the parent into
    // a child.
    UserDefault* ud = UserDefault::getInstance();
    for (long long seq = 0; seq < 2000000; ++seq) {
        long long v = base + seq;
        std::string k = std::to_string(seq % keys);
        // The number and the text are two separate sets, so a kill between them leaves the new
        // number beside the old text. With base 1048576, seq 17 writes 1048593 to "n1" and then to
        // "s1".
        ud->setIntegerForKey("n" + k, static_cast<int>(v));
        ud->setStringForKey("s" + k, payloadFor(v));
        if (::write(reportFd, &seq, sizeof seq) != sizeof seq) break;
    }
    ::_exit(0);
}

// Once the store is in use a set takes no memory from the system: SQLite's freed blocks are
// handed out again (a coin's count is written in the middle of play), and what is written is
// what reads back.
TEST_F(UserDefaultTest, ASetOnceTheStoreIsInUseTakesNoMemoryFromTheSystem) {
    UserDefault* ud = UserDefault::getInstance();
    if (!eng::sqlite_memory::isInstalled()) GTEST_SKIP() << "SQLite was used in this process before the store";
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(ud->setStringForKey("golds_sec", "MTIz" + std::to_string(i)));
    EXPECT_EQ(ud->getStringForKey("golds_sec"), "MTIz19");
    const eng::sqlite_memory::Counts before = eng::sqlite_memory::counts();
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(ud->setStringForKey("golds_sec", "MTIzNA" + std::to_string(i)));
    const eng::sqlite_memory::Counts after = eng::sqlite_memory::counts();
    EXPECT_EQ(after.fromSystem, before.fromSystem);
    EXPECT_GE(after.reused - before.reused, 200);
    EXPECT_EQ(reopen()->getStringForKey("golds_sec"), "MTIzNA199");
}

// Each round starts a writer, kills it, and checks every key against the newest value known to be
// stored. The known values carry over from round to round, so a loss shows even for keys the
// latest writer did not reach.
TEST_F(UserDefaultTest, CommittedSetsSurviveKillAtAnyMoment) {
    constexpr int kKeys = 16;
    constexpr int kKills = 220;
    constexpr long long kStride = 1 << 20;  // a multiple of kKeys: value % kKeys names the key
    std::mt19937 rng(20261223);
    // key -> newest value known to be stored: reported by a writer, or seen committed in flight
    std::map<int, long long> confirmedNumber, confirmedText;
    int killedWhileWriting = 0;
    UserDefault::getInstance()->setIntegerForKey("warm", 1);  // the file exists before the first kill
    // Closed before the first fork, and again at the end of each round, so that no child inherits
    // an open store.
    UserDefault::destroyInstance();

    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        long long base = (round + 1) * kStride;
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runKilledWriter(fds[1], base, kKeys);
        }
        ::close(fds[1]);

        // Kill at a random moment: now and then while it is still opening the store, otherwise
        // a little after its first report (so a busy machine does not shift every kill).
        long long seq = 0, lastSeq = -1;
        // Takes the report held in seq. A report means both sets have returned, so number and text
        // are confirmed together. The key from seq equals the key from the value, as base is a
        // multiple of kKeys.
        auto take = [&] {
            confirmedNumber[static_cast<int>(seq % kKeys)] = base + seq;
            confirmedText[static_cast<int>(seq % kKeys)] = base + seq;
            lastSeq = seq;
        };
        if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) {
            ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 1500)(rng)));
        } else {
            // The time limit keeps a writer that never reports from hanging the test; it is killed
            // all the same.
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 3000) == 1 && ::read(fds[0], &seq, sizeof seq) == sizeof seq) take();
            ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 8000)(rng)));
        }
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        // Waits until the writer is really gone, so its locks are released and no more reports can
        // come. As the parent has closed its own write end, the reads below then stop at end of
        // file.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself";

        while (::read(fds[0], &seq, sizeof seq) == sizeof seq) take();
        ::close(fds[0]);
        killedWhileWriting += lastSeq >= 0;

        // The set after the last report may or may not have committed; nothing else may differ.
        long long inFlight = base + lastSeq + 1;
        // With base 1048576 and a last report of 4, the set in flight is 1048581 on key 5. With no
        // report at all it is the base itself, on key 0.
        UserDefault* ud = UserDefault::getInstance();
        for (int k = 0; k < kKeys; ++k) {
            long long n = ud->getIntegerForKey("n" + std::to_string(k), -1);
            std::string s = ud->getStringForKey("s" + std::to_string(k), "");
            bool inFlightKey = inFlight % kKeys == k;
            // Gives -1 for a key not yet confirmed, the same value the number getter is given as
            // its default, so an unwritten key compares equal.
            auto known = [k](const std::map<int, long long>& m) {
                auto it = m.find(k);
                return it == m.end() ? -1LL : it->second;
            };
            long long wantN = known(confirmedNumber), wantS = known(confirmedText);
            EXPECT_TRUE(n == wantN || (inFlightKey && n == inFlight)) << "key " << k << ": " << n << " want " << wantN;
            bool textOk = (wantS < 0 && s.empty()) || s == payloadFor(wantS) || (inFlightKey && s == payloadFor(inFlight));
            EXPECT_TRUE(textOk) << "key " << k << ": text " << s.substr(0, 20);
            // A value found committed has to be remembered here, since its writer can no longer
            // report it. Otherwise the next round would take it for a wrong value.
            if (inFlightKey && n == inFlight) confirmedNumber[k] = inFlight;
            if (inFlightKey && s == payloadFor(inFlight)) confirmedText[k] = inFlight;
        }
        UserDefault::destroyInstance();
        ASSERT_EQ(queryOne(dbPath, "PRAGMA integrity_check"), "ok");
        if (HasFailure()) break;
    }
    EXPECT_TRUE(damagedFiles(dir.path() + "däta").empty());
    // About nine rounds in ten wait for a first report, some 198 of 220; the bound of 165 leaves
    // room for slow starts.
    EXPECT_GT(killedWhileWriting, kKills * 3 / 4) << "most kills must land while values are being written";
}

}  // namespace
