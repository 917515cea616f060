// The headless run of the game: script outcomes reach the desktop toolkit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "platform/DesktopToolkit.h"
#include "support/TestDataDir.h"

namespace {

namespace fs = std::filesystem;

using trevalon_test::testDataDir;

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
