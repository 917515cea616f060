#include "data/AssetManifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "DataTestDir.h"

namespace {

TEST(AssetManifestTest, ListsEveryFileAndFindsEachKindOfDamage) {
    datatest::DataTestDir dir;
    dir.write("data/song_list.csv", "Index,ID\n0,1\n");
    dir.write("cv/1.mp3", std::string(5000, '\x55'));
    dir.write("sorvak/a b.png", "picture");
    std::string error;
    ASSERT_TRUE(AssetManifest::writeFor(dir.path(), &error)) << error;

    AssetManifest manifest;
    ASSERT_TRUE(manifest.load(dir.path(), &error)) << error;
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_EQ(manifest.entries().size(), 3u);
    EXPECT_EQ(manifest.entries()[0].path, "cv/1.mp3");
    // SHA-256 of "picture", as `sha256sum` prints it.
    EXPECT_EQ(manifest.entries()[2].sha256, "2cea274d0bedc39ec4ab6ba9e59ec889e3ed6fb56a1cf088a64d9b383378dc97");
    EXPECT_EQ(manifest.expectedSize("cv/1.mp3"), 5000);
    EXPECT_EQ(manifest.expectedSize("cv/2.mp3"), -1);
    EXPECT_TRUE(manifest.findDamage(true).empty());

    // A file that is a link out of the tree (an installed font, linked to the system's own) is
    // listed and checked under its own name.
    datatest::DataTestDir system;
    const std::string font = system.write("fonts/font.ttf", "glyphs");
    std::filesystem::create_directories(dir.path() + "fonts");
    std::filesystem::create_symlink(font, dir.path() + "fonts/font.ttf");
    ASSERT_TRUE(AssetManifest::writeFor(dir.path(), &error)) << error;
    ASSERT_TRUE(manifest.load(dir.path(), &error)) << error;
    EXPECT_EQ(manifest.expectedSize("fonts/font.ttf"), 6);
    EXPECT_TRUE(manifest.findDamage(true).empty());

    dir.write("cv/1.mp3", std::string(2500, '\x55'));      // half a song
    dir.write("sorvak/a b.png", "pictura");                // same size, other bytes
    dir.remove("data/song_list.csv");
    EXPECT_EQ(manifest.findDamage(false), (std::vector<std::string>{"cv/1.mp3: 2500 bytes, 5000 expected",
                                                                    "data/song_list.csv: missing"}));
    EXPECT_EQ(manifest.findDamage(true), (std::vector<std::string>{"cv/1.mp3: 2500 bytes, 5000 expected",
                                                                   "data/song_list.csv: missing",
                                                                   "sorvak/a b.png: content differs from the packaged file"}));
}

// A list whose digest holds but whose lines do not read (no writer of ours makes one) is refused
// whole, naming the line, as is a list without its digest line.
TEST(AssetManifestTest, AManifestThatDoesNotReadListsNothing) {
    datatest::DataTestDir dir;
    const std::string hash(64, 'a');
    const std::string lines = hash + " 12 data/a.csv\nnot a line\n" + hash + " 7 data/c d.csv\n";
    dir.write("manifest.txt", lines + "manifest " + AssetManifest::sha256OfBytes(lines) + " 3\n");
    AssetManifest manifest;
    std::string error;
    EXPECT_FALSE(manifest.load(dir.path(), &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_TRUE(manifest.entries().empty());
    EXPECT_EQ(manifest.expectedSize("data/a.csv"), -1);

    dir.write("manifest.txt", hash + " 12 data/a.csv\n");
    EXPECT_FALSE(manifest.load(dir.path(), &error));
    EXPECT_NE(error.find("no digest line"), std::string::npos) << error;

    AssetManifest none;
    EXPECT_FALSE(none.load(dir.path() + "nowhere", &error));
    EXPECT_TRUE(none.entries().empty());
}

}  // namespace
