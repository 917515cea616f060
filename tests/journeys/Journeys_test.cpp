// The game as a person plays it, end to end through the built binary: each journey is a script
// in this folder played launch after launch on one data folder, with assertions on the dumped
// scene trees and the store. Each journey also runs once in a real window (Xvfb), whose dumps
// must match the headless ones byte for byte and whose pictures must be close to them.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/JourneyRun.h"
#include "support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace trevalon_test;

std::string sceneClass(const rapidjson::Value& doc) {
    return doc.IsObject() && doc["scene"].IsObject() ? doc["scene"]["class"].GetString() : "";
}

// One launch of a journey: its script and the extra arguments (a day of the month).
struct Launch {
    std::string script;
    std::vector<std::string> args;
};

// Plays the launches headless into `headless`, then the same launches in a window on a fresh
// data folder: every dump identical, every picture close. Skipped (visibly) without Xvfb.
void expectTheWindowShowsTheSame(const JourneyRun& headless, const std::string& label,
                                 const std::vector<Launch>& launches) {
    XvfbDisplay x;
    std::string reason;
    if (!x.start(1280, 1024, &reason)) GTEST_SKIP() << "no windowed twin of " << label << ": " << reason;
    JourneyRun window(label + " window");
    for (const Launch& l : launches) {
        const ChildResult run = window.launch(l.script, l.args, x.windowEnv());
        ASSERT_EQ(run.exitCode, 0) << l.script << " in a window\n" << run.output;
    }
    ASSERT_EQ(window.outputs(), headless.outputs());
    for (const std::string& name : headless.outputs()) {
        SCOPED_TRACE(name);
        if (name.ends_with(".json")) {
            EXPECT_EQ(window.dumpText(name), headless.dumpText(name)) << "the window's run parted from the headless one";
        } else if (name.ends_with(".png")) {
            std::string why;
            EXPECT_TRUE(picturesClose(headless.out() + "/" + name, window.out() + "/" + name, &why)) << why;
        }
    }
}

void play(JourneyRun& journey, const std::vector<Launch>& launches) {
    for (const Launch& l : launches) {
        const ChildResult run = journey.launch(l.script, l.args);
        ASSERT_EQ(run.exitCode, 0) << l.script << "\n" << run.output;
        ASSERT_FALSE(run.timedOut) << l.script;
    }
}

const std::vector<Launch> kFirstLaunch = {{"first_launch.script", {"--day", "3"}}};

TEST(Journeys, ANewPlayersFirstLaunchPlaysTheFirstSongToTheSettlementAndHome) {
    JourneyRun journey("first launch");
    play(journey, kFirstLaunch);

    // The splash opened the catalogue's first song by itself.
    const auto song = journey.dump("song.json");
    EXPECT_EQ(sceneClass(song), "GameSceneClass");
    EXPECT_EQ(setting(song, "curr_play_song"), "1");
    EXPECT_EQ(setting(song, "mIsFirstGame_n"), "");
    // Mid-run: the board is up and the score moves.
    const auto run = journey.dump("run.json");
    ASSERT_NE(findNamed(run["scene"], "blocksLayer"), nullptr);
    const auto* score = findNamed(run["scene"], "scoredLable_n");
    ASSERT_NE(score, nullptr);
    EXPECT_GT(std::stoi((*score)["text"].GetString()), 0) << "the aimed crosshair shot tiles";
    // The settlement over the play scene, three stars lit, the record written.
    const auto settlement = journey.dump("settlement.json");
    EXPECT_EQ(sceneClass(settlement), "GameSceneClass");
    EXPECT_NE(findNamed(settlement["scene"], "overPrompt"), nullptr);
    EXPECT_EQ(setting(settlement, "mIsFirstGame_n"), "false");
    const std::string record = setting(settlement, "song_record_1");
    EXPECT_NE(record.rfind("0;", 0), std::string::npos) << record;
    // Home, with the coins of the run and the settlement, and the three stars counted.
    const auto home = journey.dump("home.json");
    EXPECT_EQ(sceneClass(home), "HomeSceneClass");
    EXPECT_EQ(setting(home, "mSaveGetStarCount"), "3");
    EXPECT_GT(coins(home), coins(settlement));
    EXPECT_EQ(setting(home, "song_record_1"), record) << "home keeps the settled record";

    expectTheWindowShowsTheSame(journey, "first launch", kFirstLaunch);
}

// One seed and one script: the same hits, score, coins and store, run after run.
TEST(Journeys, OneSeedAndOneScriptGiveTheSameRunEveryTime) {
    JourneyRun first("determinism 1"), second("determinism 2");
    play(first, kFirstLaunch);
    play(second, kFirstLaunch);
    ASSERT_EQ(first.outputs(), second.outputs());
    for (const std::string& name : first.outputs()) {
        if (!name.ends_with(".json")) continue;
        SCOPED_TRACE(name);
        EXPECT_FALSE(first.dumpText(name).empty());
        EXPECT_EQ(first.dumpText(name), second.dumpText(name));
    }
    // Another seed deals other tiles: the same script no longer gives the same run.
    JourneyRun other("determinism other seed");
    ASSERT_EQ(other.launch("first_launch.script", {"--day", "3", "--seed", "8"}).exitCode, 0);
    EXPECT_NE(other.dumpText("run.json"), first.dumpText("run.json"));
}

}  // namespace
