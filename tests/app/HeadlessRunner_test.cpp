// The headless run of the game: script outcomes reach the desktop toolkit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "platform/DesktopToolkit.h"

namespace {

namespace fs = std::filesystem;

// A fresh data directory of this test alone: no state from an earlier run, and tests running
// in parallel never share a store.
std::string testDataDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir =
        std::string(TREVALON_BINARY_DIR) + "/test-data/" + info->test_suite_name() + "." + info->name() + " ü";
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(HeadlessRunner, VideoCommandsScriptTheToolkit) {
    const fs::path dir = fs::path(testDataDir());
    fs::create_directories(dir);
    struct Case {
        const char* script;
        bool videoLoadedAfter;
    };
    // The toolkit loads a video about a second after start; "unavailable" and "late" drop it.
    const Case cases[] = {
        {"wait 1.5\n", true},
        {"wait 1.5\nvideo canceled\n", true},
        {"wait 1.5\nvideo unavailable\n", false},
        {"wait 1.5\nvideo late 5\n", false},
    };
    for (const auto& c : cases) {
        DesktopToolkit::getInstance()->reset();
        std::ofstream(dir / "script.txt") << c.script;
        AppOptions options;
        options.headless = true;
        options.assetDir = TREVALON_STAGED_ASSETS;
        options.dataDir = (dir / "data").string();
        options.scriptFile = (dir / "script.txt").string();
        ASSERT_EQ(runHeadless(options), 0) << c.script;
        EXPECT_EQ(DesktopToolkit::getInstance()->isVideoLoaded(), c.videoLoadedAfter) << c.script;
    }
}

}  // namespace
