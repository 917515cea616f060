#include "app/StartupChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/AssetManifest.h"
#include "support/TestDataDir.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// --verify-assets checks the manifest as well as the files it lists: a manifest that was cut,
// emptied, lost a line or had a line edited to match a damaged file fails, and so does a file in
// the package that the manifest does not list. An untouched package passes.
TEST(StartupChecks, VerificationTrustsNoDamagedManifestAndNoUnlistedFile) {
    const fs::path root = trevalon_test::testDataDir();
    writeText(root / "data/song_list.csv", "Index,ID\n0,1\n");
    writeText(root / "song/1_all", "{\"chapters\": []}");
    writeText(root / "cv/1.mp3", std::string(3000, 'U'));
    std::string error;
    ASSERT_TRUE(AssetManifest::writeFor(root.string(), &error)) << error;
    const fs::path manifest = root / AssetManifest::fileName();
    const std::string whole = readText(manifest);
    ASSERT_EQ(verifyAssetsCommand(root.string()), 0);

    const std::string songLine = "cv/1.mp3\n";
    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"manifest emptied", [&] { writeText(manifest, ""); }},
        {"manifest missing", [&] { fs::remove(manifest); }},
        {"manifest cut short", [&] { writeText(manifest, whole.substr(0, whole.size() / 2)); }},
        {"a line deleted", [&] {
             const size_t end = whole.find(songLine) + songLine.size();
             const size_t begin = whole.rfind('\n', end - songLine.size()) + 1;
             writeText(manifest, whole.substr(0, begin) + whole.substr(end));
         }},
        {"a line edited to match a cut file", [&] {
             writeText(root / "cv/1.mp3", std::string(1500, 'U'));
             std::string edited = whole;
             const size_t at = edited.find(" 3000 cv/1.mp3");
             ASSERT_NE(at, std::string::npos);
             edited.replace(at, 5, " 1500");
             edited.replace(at - 64, 64, AssetManifest::sha256OfFile((root / "cv/1.mp3").string()));
             writeText(manifest, edited);
         }},
        {"an unlisted file", [&] { writeText(root / "song/99_all", "{}"); }},
    };
    for (const auto& c : cases) {
        c.damage();
        EXPECT_EQ(verifyAssetsCommand(root.string()), 1) << c.what;
        // Back to the untouched package for the next case.
        writeText(manifest, whole);
        writeText(root / "cv/1.mp3", std::string(3000, 'U'));
        fs::remove(root / "song/99_all");
        ASSERT_EQ(verifyAssetsCommand(root.string()), 0) << "after " << c.what;
    }
}

}  // namespace
