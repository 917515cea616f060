// Command line of the trevalon binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppOptions.h"
#include "support/ChildProcess.h"
#include "support/TestDataDir.h"

#include <unistd.h>

#include <cmath>
#include <string>

#include "services/AudioEngine.h"
#include "services/UserDefault.h"
#include "testing/HeadlessApp.h"

namespace {

TEST(AppOptions, DefaultsWithoutArguments) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(parseAppOptions({}, &o, &error));
    EXPECT_EQ(o.frameWidth, 288);
    EXPECT_EQ(o.frameHeight, 576);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.seedGiven);
    EXPECT_TRUE(o.assetDir.empty());
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_EQ(o.dayOfMonth, 0);
}

TEST(AppOptions, EveryOptionIsRead) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(parseAppOptions({"--headless", "--size", "1080x2340", "--assets", "/a b/assets", "--data", "/tmp/d",
                                 "--seed", "4294967295", "--script", "s.txt", "--song-cdn", "http://127.0.0.1:9/",
                                 "--web-time-url", "http://127.0.0.1:9/t", "--day", "31", "--audio-offset", "-40"},
                                &o, &error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_EQ(o.frameWidth, 1080);
    EXPECT_EQ(o.frameHeight, 2340);
    EXPECT_EQ(o.assetDir, "/a b/assets");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.songCdnUrl, "http://127.0.0.1:9/");
    EXPECT_EQ(o.webTimeUrl, "http://127.0.0.1:9/t");
    EXPECT_EQ(o.dayOfMonth, 31);

    EXPECT_FALSE(o.verifyAssets);
    EXPECT_TRUE(o.audioOffsetGiven);
    EXPECT_EQ(o.audioOffsetMs, -40);

    EXPECT_TRUE(o.assetDirGiven);

    ASSERT_TRUE(parseAppOptions({"--help"}, &o, &error));
    EXPECT_TRUE(o.help);
    EXPECT_FALSE(o.assetDirGiven);
    ASSERT_TRUE(parseAppOptions({"--version"}, &o, &error));
    EXPECT_TRUE(o.version);
    ASSERT_TRUE(parseAppOptions({"--verify-assets", "--assets", "x"}, &o, &error));
    EXPECT_TRUE(o.verifyAssets);
}

TEST(AppOptions, BadCommandLinesAreRejectedWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--size"},                     // missing value
        {"--size", "288"},              // no 'x'
        {"--size", "0x576"},            // zero side
        {"--size", "-288x576"},         // negative
        {"--size", "288x576px"},        // trailing junk
        {"--size", "99999x576"},        // no real screen
        {"--seed", "-1"},               // out of range
        {"--seed", "4294967296"},       // out of range
        {"--seed", "12abc"},            // trailing junk
        {"--seed", ""},                 // empty
        {"--fullscreen"},               // unknown option
        {"--assets"},                   // missing value
        {"--script"},                   // missing value
        {"--song-cdn"},                 // missing value
        {"--web-time-url"},             // missing value
        {"--day", "0"},                 // no such day
        {"--day", "32"},                // no such day
        {"--audio-offset"},             // missing value
        {"--audio-offset", "2001"},     // no output is that slow
        {"--audio-offset", "12.5"},     // whole milliseconds
    };
    for (const auto& args : bad) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(parseAppOptions(args, &o, &error)) << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

// The checks that run before anything else, through the real binary: each row a wrong path,
// exit code 2 and one line that names the path exactly once.
TEST(AppOptions, PathsThatCannotServeStopTheBinaryBeforeAnythingRuns) {
    namespace fs = std::filesystem;
    const std::string dir = trevalon_test::testDataDir();
    fs::create_directories(dir + "/empty assets");
    const std::string assets = TREVALON_STAGED_ASSETS;
    const std::string file = dir + "/plain file";
    std::ofstream(file) << "x";
    const std::string binary = dir + "/binary.script";
    std::ofstream(binary, std::ios::binary) << std::string("wait 1\n\0\x01\x02", 10);
    const std::string data = dir + "/data";
    const std::vector<std::string> headless = {"--headless", "--assets", assets, "--data", data};

    const struct {
        std::vector<std::string> args;
        std::string path;   // named once in the message
        std::string words;  // what the message says about it
    } rows[] = {
        {{"--headless", "--assets", dir + "/no such assets", "--data", data}, dir + "/no such assets", "does not exist"},
        {{"--headless", "--assets", dir + "/empty assets", "--data", data}, dir + "/empty assets", "holds no game data"},
        {{"--headless", "--assets", file, "--data", data}, file, "is not a folder"},
        {{"--headless", "--assets", assets, "--data", file + "/sub"}, file + "/sub", "cannot be created"},
        {{"--headless", "--assets", assets, "--data", file}, file, "is not a folder"},
        // An empty name is no folder either, not a way to ask for the profile's own.
        {{"--headless", "--assets", assets, "--data", ""}, "", "names no folder"},
        // /proc takes no new files, not even from root.
        {{"--headless", "--assets", assets, "--data", "/proc"}, "/proc", "cannot be written"},
        {{"--headless", "--assets", assets, "--data", data, "--script", dir}, dir, "is a folder"},
        {{"--headless", "--assets", assets, "--data", data, "--script", binary}, binary, "is not a text file"},
        {{"--headless", "--assets", assets, "--data", data, "--script", dir + "/gone.script"}, dir + "/gone.script",
         "does not exist"},
    };
    const std::string profile = dir + "/profile";  // where a run without --data would keep its data
    for (const auto& row : rows) {
        const auto run =
            trevalon_test::runChild(trevalon_test::trevalonBinary(), row.args, {"XDG_DATA_HOME=" + profile}, 60.0);
        EXPECT_EQ(run.exitCode, 2) << row.path << "\n" << run.output;
        EXPECT_NE(run.output.find(row.words), std::string::npos) << run.output;
        const auto first = run.output.find("'" + row.path + "'");
        EXPECT_NE(first, std::string::npos) << run.output;
        if (!row.path.empty()) {
            EXPECT_EQ(run.output.find(row.path, first + row.path.size()), std::string::npos) << "named twice: " << run.output;
        }
        // Nothing ran: no game log lines, no store made.
        EXPECT_EQ(run.output.find("[trevalon]"), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists(data + "/settings.db")) << "a store was opened";
    EXPECT_FALSE(fs::exists(profile)) << "the profile's data folder was used";

    // A window without a display names the way out.
    const auto noDisplay = trevalon_test::runChild(trevalon_test::trevalonBinary(), {"--assets", assets, "--data", data},
                                                   {"-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER"}, 60.0);
    EXPECT_EQ(noDisplay.exitCode, 2) << noDisplay.output;
    EXPECT_NE(noDisplay.output.find("no display"), std::string::npos) << noDisplay.output;
    EXPECT_NE(noDisplay.output.find("--headless"), std::string::npos) << noDisplay.output;
    EXPECT_EQ(noDisplay.output.find("[trevalon]"), std::string::npos) << noDisplay.output;

    // And the same paths that serve pass the checks: the data folder is made, private.
    const auto fine = trevalon_test::runChild(trevalon_test::trevalonBinary(), headless, {}, 60.0);
    EXPECT_EQ(fine.exitCode, 0) << fine.output;
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
}

// Without --assets the binary looks beside itself: the installed layout first, then (in a build
// tree only) the staged assets next to it, else it names the installed place it did not find.
TEST(AppOptions, TheDefaultAssetsAreFoundFromTheBinarysOwnFolder) {
    namespace fs = std::filesystem;
    const std::string dir = trevalon_test::testDataDir();
    const std::string rel = "../share/games/trevalon";
    const auto make = [&](const std::string& name, bool installed, bool buildTree) {
        const fs::path root = fs::path(dir) / name;
        fs::create_directories(root / "games");
        if (installed) fs::create_directories(root / "share/games/trevalon");
        if (buildTree) {
            std::ofstream(root / "games/CMakeCache.txt") << "";
            fs::create_directories(root / "games/assets");
        }
        return root;
    };
    const struct {
        const char* name;
        bool installed, buildTree;
        const char* expected;  // relative to the tree's root
    } rows[] = {
        {"installed", true, false, "share/games/trevalon"},
        {"build tree", false, true, "games/assets"},
        {"installed over a build tree", true, true, "share/games/trevalon"},
        {"neither", false, false, "share/games/trevalon"},
    };
    for (const auto& row : rows) {
        const fs::path root = make(row.name, row.installed, row.buildTree);
        EXPECT_EQ(defaultAssetDir((root / "games").string(), rel), (root / row.expected).string()) << row.name;
    }
    // An assets folder beside a binary outside a build tree is not taken for the game's.
    const fs::path stray = make("stray assets", false, false);
    fs::create_directories(stray / "games/assets");
    EXPECT_EQ(defaultAssetDir((stray / "games").string(), rel), (stray / "share/games/trevalon").string());
}

TEST(AppOptions, VersionPrintsTheVersionAndNothingRuns) {
    const auto run = trevalon_test::runChild(trevalon_test::trevalonBinary(), {"--version"}, {}, 60.0);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, std::string("trevalon ") + TREVALON_VERSION_NAME + "\n");
}

// A given offset is kept in the settings store and used, and wins for its run even when the
// store changes meanwhile (a calibration); a later run without the option uses the kept one;
// with none ever given the engine's default (the device latency) holds.
TEST(AppOptions, AudioOffsetIsKeptInTheSettingsStoreAndApplied) {
    const std::string dir = ::testing::TempDir() + "trevalon-offset-" + std::to_string(::getpid());
    {
        eng::testing::HeadlessApp app(dir, dir, 1u);
        eng::UserDefault::getInstance()->deleteValueForKey(eng::AudioEngine::kAudioOffsetKey);
        eng::AudioEngine* audio = eng::AudioEngine::getInstance();
        AppOptions none;
        applyAudioOffsetOption(none);
        EXPECT_DOUBLE_EQ(audio->getAudioOffset(), audio->getOutputLatency());

        AppOptions given;
        given.audioOffsetMs = 120;
        given.audioOffsetGiven = true;
        applyAudioOffsetOption(given);
        EXPECT_NEAR(audio->getAudioOffset(), 0.120, 1e-9);
        EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey(eng::AudioEngine::kAudioOffsetKey), 120);
        eng::UserDefault::getInstance()->setIntegerForKey(eng::AudioEngine::kAudioOffsetKey, 45);
        audio->useStoredAudioOffset();
        EXPECT_NEAR(audio->getAudioOffset(), 0.120, 1e-9) << "the option wins for its run";

        eng::AudioEngine::destroyInstance();  // a later run: a new engine, nothing pinned
        audio = eng::AudioEngine::getInstance();
        applyAudioOffsetOption(none);
        EXPECT_NEAR(audio->getAudioOffset(), 0.045, 1e-9) << "what the store kept";
    }
    eng::UserDefault::destroyInstance();
}

}  // namespace

