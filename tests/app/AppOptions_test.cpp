// Command line of the trevalon binary.
#include <gtest/gtest.h>

#include "app/AppOptions.h"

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
}

TEST(AppOptions, EveryOptionIsRead) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(parseAppOptions({"--headless", "--size", "1080x2340", "--assets", "/a b/assets", "--data", "/tmp/d",
                                 "--seed", "4294967295", "--script", "s.txt", "--audio-offset", "-40"},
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
    EXPECT_TRUE(o.audioOffsetGiven);
    EXPECT_EQ(o.audioOffsetMs, -40);

    ASSERT_TRUE(parseAppOptions({"--help"}, &o, &error));
    EXPECT_TRUE(o.help);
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

// A given offset is kept in the settings store and used; a later run without the option uses
// the kept one; with none ever given the engine's default (the device latency) holds.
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
        audio->setAudioOffset(NAN);
        applyAudioOffsetOption(none);
        EXPECT_NEAR(audio->getAudioOffset(), 0.120, 1e-9) << "kept for later runs";
        EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey(eng::AudioEngine::kAudioOffsetKey), 120);
    }
    eng::UserDefault::destroyInstance();
}

}  // namespace
