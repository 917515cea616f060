// Command line of the trevalon binary.
#include <gtest/gtest.h>

#include "app/AppOptions.h"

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
                                 "--seed", "4294967295", "--script", "s.txt", "--song-cdn", "http://127.0.0.1:9/",
                                 "--web-time-url", "http://127.0.0.1:9/t"},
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

    EXPECT_FALSE(o.verifyAssets);

    ASSERT_TRUE(parseAppOptions({"--help"}, &o, &error));
    EXPECT_TRUE(o.help);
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
    };
    for (const auto& args : bad) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(parseAppOptions(args, &o, &error)) << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
