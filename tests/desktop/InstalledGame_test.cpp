// The installed game: `cmake --install` of this build tree under a fresh prefix, then the
// installed binary run from there (and from the same tree moved elsewhere) without --assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestDataDir.h"

namespace fs = std::filesystem;
using trevalon_test::runChild;

namespace {

// Width and height from a PNG's header; {0, 0} when the file is no PNG.
std::pair<int, int> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() != sizeof head || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
    auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    return {be32(16), be32(20)};
}

std::vector<std::string> filesUnder(const fs::path& root) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root)) names.push_back(fs::relative(e.path(), root).string());
    return names;
}

}  // namespace

TEST(InstalledGame, LaysOutLikeAnyDesktopGameAndRunsFromWhereverTheTreeIs) {
    const std::string dir = trevalon_test::testDataDir();
    const fs::path prefix = dir + "/a prefix";
    const auto install = runChild(TREVALON_CMAKE_COMMAND,
                                  {"--install", TREVALON_BINARY_DIR, "--prefix", prefix.string(), "--component", "game"});
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const std::string id = TREVALON_PACKAGE_NAME;
    for (const char* file : {"games/trevalon", "share/games/trevalon/data/song_list.csv", "share/man/man6/trevalon.6.gz",
                             "share/doc/trevalon/copyright", "share/doc/trevalon/changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/applications" / (id + ".desktop")));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/metainfo" / (id + ".metainfo.xml")));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string side = std::to_string(size);
        const fs::path icon = prefix / "share/icons/hicolor" / (side + "x" + side) / "apps/trevalon.png";
        EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
    }
    // The staged tree as staged, its manifest with it; the fonts link to the font package's file.
    const fs::path assets = prefix / "share/games/trevalon";
    EXPECT_EQ(filesUnder(assets).size(), filesUnder(TREVALON_STAGED_ASSETS).size());
    for (const char* font : {"sorvak/font/jianti.ttf", "sorvak/font/ruda-regular-webfont.woff.ttf"}) {
        ASSERT_TRUE(fs::is_symlink(assets / font)) << font;
        EXPECT_TRUE(fs::read_symlink(assets / font).is_absolute()) << font;
        EXPECT_EQ(fs::file_size(assets / font), fs::file_size(fs::path(TREVALON_STAGED_ASSETS) / font)) << font;
    }
    // Only the game: no content tool, no content server, no test.
    for (const std::string& name : filesUnder(prefix))
        EXPECT_EQ(name.find("trevalon_"), std::string::npos) << name;
    EXPECT_FALSE(fs::exists(prefix / "bin"));

    // Moved as a whole (an unpacked package lands anywhere), it still finds its own assets.
    const fs::path moved = dir + "/elsewhere/tree";
    fs::create_directories(moved.parent_path());
    fs::rename(prefix, moved);
    const std::string game = (moved / "games/trevalon").string();
    const auto verify = runChild(game, {"--verify-assets"});
    EXPECT_EQ(verify.exitCode, 0) << verify.output;
    EXPECT_EQ(verify.output.rfind("0 of ", 0), 0u) << verify.output;
    const auto start = runChild(game, {"--headless", "--data", dir + "/data"}, {}, 60.0);
    EXPECT_EQ(start.exitCode, 0) << start.output;
    EXPECT_TRUE(fs::exists(dir + "/data/settings.db"));
    // --assets still wins over the installed tree.
    const auto other = runChild(game, {"--headless", "--assets", dir + "/no assets", "--data", dir + "/data"}, {}, 60.0);
    EXPECT_EQ(other.exitCode, 2) << other.output;
    EXPECT_NE(other.output.find("--assets '" + dir + "/no assets'"), std::string::npos) << other.output;

    // Without the assets beside it, the binary names where it looked.
    fs::remove_all(moved / "share/games");
    const auto lost = runChild(game, {"--headless", "--data", dir + "/data"}, {}, 60.0);
    EXPECT_EQ(lost.exitCode, 2) << lost.output;
    EXPECT_NE(lost.output.find("'" + (moved / "share/games/trevalon").string() + "' does not exist"), std::string::npos)
        << lost.output;
}
