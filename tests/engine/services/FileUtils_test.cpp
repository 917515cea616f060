/*
 * Exercises the eng::FileUtils singleton on real files in two temporary directories, one used as
 * asset root and one as writable path. The fixture sets both roots and clears the decode hook
 * before each of its tests, because they share one instance. Tests mostly place files with
 * writeRaw, which bypasses the class under test, and then ask the singleton for them by relative
 * name. The last test needs no fixture: it changes environment variables and a scoped guard puts
 * them back.
 */
#include "services/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/Log.h"
#include "engine/services/TempDir.h"

using eng::FileUtils;
using trevalon_test::TempDir;

namespace {

// Parent folders are made first, since an ofstream does not create them and its failure would go
// unreported here. Binary mode keeps the bytes exactly as given.
void writeRaw(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fu = FileUtils::getInstance();
        // Drops search paths left by an earlier test before the two roots are set; the lookup test
        // expects exactly those two, asset root first.
        fu->setSearchPaths({});
        fu->setAssetRoot(assets.path());
        fu->setWritablePath(writable.path());
        // An empty function removes the hook. Keys registered with setEnableDataCrypto are not
        // undone here, so the tests use different extensions.
        fu->setDataDecodeFun({});
    }
    // A test's hook may capture its local variables by reference, so it must not stay installed
    // for later reads.
    void TearDown() override { fu->setDataDecodeFun({}); }

    // Names outside ASCII put every path built from these roots through UTF-8. Tests append
    // relative names directly, so path() has to end in a slash.
    TempDir assets{"assets-ü"};
    TempDir writable{"data-ж"};
    FileUtils* fu = nullptr;
};

TEST_F(FileUtilsTest, LooksUpAssetRootFirstThenWritableDirectory) {
    writeRaw(assets.path() + "data/both.txt", "asset");
    writeRaw(writable.path() + "data/both.txt", "writable");
    writeRaw(writable.path() + "mp3/12 песня.mp3", "downloaded");
    // A directory named like a file must not be found as one.
    std::filesystem::create_directories(assets.path() + "only_a_dir.txt");

    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{assets.path(), writable.path()}));
    // An empty expectedFull means "not found" and also gives the answer expected from isFileExist.
    // The absolute name reaches the writable copy that the asset copy hides.
    struct Case {
        std::string name;
        std::string expectedFull;
    } cases[] = {
        {"data/both.txt", assets.path() + "data/both.txt"},
        {"mp3/12 песня.mp3", writable.path() + "mp3/12 песня.mp3"},
        {writable.path() + "data/both.txt", writable.path() + "data/both.txt"},
        {"data/missing.txt", ""},
        {"only_a_dir.txt", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fu->fullPathForFilename(c.name), c.expectedFull) << c.name;
        EXPECT_EQ(fu->isFileExist(c.name), !c.expectedFull.empty()) << c.name;
    }
    EXPECT_EQ(fu->getStringFromFile("data/both.txt"), "asset");
    // Only the writable directory has an mp3 folder, so directory lookup must go past the asset
    // root too.
    EXPECT_TRUE(fu->isDirectoryExist("mp3"));
    EXPECT_FALSE(fu->isDirectoryExist("data/both.txt"));
}

TEST_F(FileUtilsTest, ReadsWholeFilesExactlyAndFailsSoftly) {
    // The explicit length of 9 is needed because of the NUL; without it the string would end after
    // "a".
    const std::string bytes("a\0b\xff\r\nend", 9);
    writeRaw(assets.path() + "über/ファイル.bin", bytes);
    writeRaw(assets.path() + "empty.txt", "");

    auto data = fu->getDataFromFile("über/ファイル.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(fu->getStringFromFile("über/ファイル.bin"), bytes);
    // An empty file gives the same result as a missing one, so callers cannot tell them apart by
    // the data.
    EXPECT_TRUE(fu->getDataFromFile("empty.txt").empty());

    eng::clearRecentLogLines();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(fu->getDataFromFile("nope.bin").empty());
        EXPECT_EQ(fu->getStringFromFile("nope.txt"), "");
    }
    size_t logged = 0;
    // Each matching line adds 1. Six failed reads of two names, nope.bin and nope.txt, must leave
    // two lines.
    for (const auto& line : eng::recentLogLines()) logged += line.find("nope.") != std::string::npos;
    EXPECT_EQ(logged, 2u) << "one warning per missing name, however often it is asked for";
}

TEST_F(FileUtilsTest, DecodeHookRunsOnlyForRegisteredExtensionOfTheFullPath) {
    fu->setEnableDataCrypto("tpng", 0x11);
    fu->setEnableDataCrypto("tpng", 0x5A3C7E91);  // a later key replaces the first
    fu->setEnableDataCrypto("tjson", 7);
    std::vector<std::pair<std::string, uint32_t>> calls;
    // Drops the last two bytes, like a trailer strip.
    fu->setDataDecodeFun([&](const std::string& path, unsigned char* buf, uint32_t* len, uint32_t key) {
        calls.emplace_back(path, key);
        // The hook shortens data through len: "abcdef" goes from 6 bytes to 4 and becomes "#bcd".
        // The checks keep a very short input from wrapping the unsigned length or writing to an
        // empty buffer.
        if (*len >= 2) *len -= 2;
        if (*len > 0) buf[0] = '#';
    });

    struct Case {
        std::string name;
        std::optional<uint32_t> key;  // the key the hook must see, or no call
        std::string result;
    } cases[] = {
        {"pic/ä.tpng", 0x5A3C7E91u, "#bcd"},
        {"pic/a.tjson", 7u, "#bcd"},
        {"pic/a.TPNG", std::nullopt, "abcdef"},
        {"pic/a.tpng.txt", std::nullopt, "abcdef"},
        {"pic.tpng/noext", std::nullopt, "abcdef"},  // the last '.' is in a folder name
        {"pic/trailingdot.", std::nullopt, "abcdef"},
        {"pic/noextension", std::nullopt, "abcdef"},
    };
    // The extension is matched with its case and is what follows the last dot of the file name, so
    // "a.TPNG" and "a.tpng.txt" are read unchanged.
    for (const auto& c : cases) {
        writeRaw(assets.path() + c.name, "abcdef");
        calls.clear();
        EXPECT_EQ(fu->getStringFromFile(c.name), c.result) << c.name;
        if (c.key) {
            // Fatal, because calls[0] below needs an entry.
            ASSERT_EQ(calls.size(), 1u) << c.name;
            EXPECT_EQ(calls[0].first, assets.path() + c.name);
            EXPECT_EQ(calls[0].second, *c.key);
        } else {
            EXPECT_TRUE(calls.empty()) << c.name;
        }
    }

    // Files from the writable directory (downloads) pass through the same hook.
    writeRaw(writable.path() + "dl/x.tpng", "xyz");
    // Three bytes shrink to one, which the hook then overwrites.
    EXPECT_EQ(fu->getStringFromFile("dl/x.tpng"), "#");

    // Without a hook the table alone changes nothing.
    fu->setDataDecodeFun({});
    // The file still holds "abcdef", since the hook changed only the bytes in memory.
    EXPECT_EQ(fu->getStringFromFile("pic/ä.tpng"), "abcdef");
}

TEST_F(FileUtilsTest, DecodeHookCannotGrowTheBuffer) {
    fu->setEnableDataCrypto("tgrow", 1);
    // Reports 103 bytes for a buffer of 3; the read must still return just the 3 real ones.
    fu->setDataDecodeFun([](const std::string&, unsigned char*, uint32_t* len, uint32_t) { *len += 100; });
    writeRaw(assets.path() + "g.tgrow", "abc");
    EXPECT_EQ(fu->getStringFromFile("g.tgrow"), "abc");
}

TEST_F(FileUtilsTest, WritesFilesAtomicallyAndCreatesPrivateDirectories) {
    std::string dir = writable.path() + "a/б/c";
    ASSERT_TRUE(fu->createDirectory(dir));
    EXPECT_TRUE(fu->createDirectory(dir));  // existing is fine
    struct stat st {};
    ASSERT_EQ(::stat((writable.path() + "a").c_str(), &st), 0);
    // The mask leaves only the permission bits. "a" is the outermost of three new levels, so
    // parents made on the way must be private too.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(fu->createDirectory("rel/dir"));  // relative names go under the writable directory
    EXPECT_TRUE(std::filesystem::is_directory(writable.path() + "rel/dir"));

    std::string file = dir + "/ñ.json";
    ASSERT_TRUE(fu->writeStringToFile("first", file));
    ASSERT_TRUE(fu->writeStringToFile("second", file));
    EXPECT_EQ(fu->getStringFromFile(file), "second");
    size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) entries += e.exists();
    EXPECT_EQ(entries, 1u) << "no temporary file may stay behind";

    // Writing does not create missing parent folders, and the failed attempt leaves none behind.
    EXPECT_FALSE(fu->writeStringToFile("x", writable.path() + "missing/dir/f.txt"));
    EXPECT_FALSE(std::filesystem::exists(writable.path() + "missing"));
    EXPECT_FALSE(fu->createDirectory(file + "/sub"));  // a file is in the way

    std::string moved = writable.path() + "moved.json";
    EXPECT_TRUE(fu->renameFile(file, moved));
    EXPECT_TRUE(fu->removeFile(moved));
    EXPECT_FALSE(fu->removeFile(moved));
}

TEST_F(FileUtilsTest, SetWritablePathCreatesItPrivatelyAndKeepsItLastInTheSearchPaths) {
    std::string fresh = writable.path() + "new/place";
    fu->setWritablePath(fresh);
    EXPECT_EQ(fu->getWritablePath(), fresh + "/");
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The new writable path replaces the old one instead of being added after it.
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{assets.path(), fresh + "/"}));
}

// Saves one environment variable and restores it on scope exit, even when an assertion ends the
// test early. The name is kept as a pointer, so it must outlive the guard; string literals do.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    void set(const char* v) { v ? ::setenv(name_, v, 1) : ::unsetenv(name_); }

private:
    const char* name_;
    // Empty when the variable was unset, which differs from set to "". The value is copied because
    // a later setenv may invalidate the pointer from getenv.
    std::optional<std::string> old_;
};

TEST(FileUtilsDefaults, WritablePathFollowsXdgRules) {
    ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
    home.set("/home/тест");
    // Only an absolute XDG_DATA_HOME counts; unset, empty and relative values fall back to
    // .local/share under HOME.
    struct Case {
        const char* xdg;
        std::string expected;
    } cases[] = {
        {"/srv/data", "/srv/data/trevalon/"},
        {"/srv/data/", "/srv/data/trevalon/"},
        {nullptr, "/home/тест/.local/share/trevalon/"},
        {"", "/home/тест/.local/share/trevalon/"},
        {"relative/dir", "/home/тест/.local/share/trevalon/"},
    };
    for (const auto& c : cases) {
        xdg.set(c.xdg);
        EXPECT_EQ(FileUtils::defaultWritablePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
