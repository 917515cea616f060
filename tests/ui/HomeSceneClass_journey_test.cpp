// Whole journeys through the built program, headless, with the input scripts of
// tests/ui/scripts: first launch into the first song and home again, a returning player, coin and
// video unlocks, the list offset kept across a run, and the same progress after a restart. Each
// asserts on the scene dumps the scripts write and on the settings store.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/AutoreleasePool.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "state/LumoDataCodec.h"
#include "support/TrevalonRun.h"

namespace {

namespace fs = std::filesystem;
using trevalon_test::shellQuoted;

int today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
}

// Depth-first search in a dumped tree.
const rapidjson::Value* findNode(const rapidjson::Value& node,
                                 const std::function<bool(const rapidjson::Value&)>& pred) {
    if (!node.IsObject()) return nullptr;
    if (pred(node)) return &node;
    if (!node.HasMember("children")) return nullptr;
    for (const auto& child : node["children"].GetArray()) {
        if (const auto* found = findNode(child, pred)) return found;
    }
    return nullptr;
}
const rapidjson::Value* byName(const rapidjson::Value& root, const std::string& name) {
    return findNode(root, [&](const rapidjson::Value& n) { return name == n["name"].GetString(); });
}
const rapidjson::Value* byClass(const rapidjson::Value& root, const std::string& cls) {
    return findNode(root, [&](const rapidjson::Value& n) { return cls == n["class"].GetString(); });
}
// The song row whose name label reads `song`.
const rapidjson::Value* rowOf(const rapidjson::Value& root, const std::string& song) {
    return findNode(root, [&](const rapidjson::Value& n) {
        if (std::string(n["name"].GetString()) != "bg") return false;
        const auto* name = byName(n, "name");
        return name != nullptr && name->HasMember("text") && song == (*name)["text"].GetString();
    });
}

class HomeJourney : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(TREVALON_BINARY_DIR "/trevalon")) << "build the trevalon target first";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(TREVALON_BINARY_DIR) / "test-data" / (std::string("home journey é ") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }

    /// Writes store values before the program first opens the data directory. A returning
    /// player: past the first game, today's sign-in collected, the rating given (so no prompt
    /// covers the settlement).
    void seedReturningPlayer(const std::function<void(eng::UserDefault*)>& more = {}) {
        seed([&](eng::UserDefault* s) {
            s->setBoolForKey("mIsFirstGame_n", false);
            s->setBoolForKey("mSignInState_n", false);
            s->setIntegerForKey("mCurDay_n", today());
            s->setBoolForKey("IsRate", true);
            if (more) more(s);
        });
    }
    void seed(const std::function<void(eng::UserDefault*)>& fill) {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        const std::string before = files->getWritablePath();
        eng::UserDefault::destroyInstance();
        files->setWritablePath((dir_ / "data").string());
        fill(eng::UserDefault::getInstance());
        eng::UserDefault::destroyInstance();
        files->setWritablePath(before);
        eng::AutoreleasePool::drain();
    }

    /// Runs the program once on the data directory with the scripts played one after another.
    void play(const std::vector<std::string>& scripts) {
        std::string body;
        for (const auto& name : scripts) {
            const std::string text =
                trevalon_test::readWholeFile(std::string(TREVALON_SOURCE_DIR) + "/tests/ui/scripts/" + name);
            ASSERT_FALSE(text.empty()) << "no script " << name;
            body += text + "\n";
        }
        for (size_t at = body.find("$OUT"); at != std::string::npos; at = body.find("$OUT")) {
            body.replace(at, 4, dir_.string());
        }
        const fs::path script = dir_ / "script.txt";
        std::ofstream(script) << body;
        const auto result = trevalon_test::runTrevalon(
            "--headless --size 720x1280 --seed 3 --assets " + shellQuoted(TREVALON_STAGED_ASSETS) +
            " --data " + shellQuoted((dir_ / "data").string()) + " --script " + shellQuoted(script.string()));
        ASSERT_EQ(result.exitCode, 0) << result.output.substr(0, 4000);
    }

    rapidjson::Document& dump(const std::string& name) {
        docs_.emplace_back();
        rapidjson::Document& doc = docs_.back();
        const std::string text = trevalon_test::readWholeFile((dir_ / name).string());
        EXPECT_FALSE(doc.Parse(text.c_str()).HasParseError()) << name;
        return doc;
    }
    static std::string scene(const rapidjson::Document& d) { return d["scene"]["class"].GetString(); }
    static std::string setting(const rapidjson::Document& d, const char* key) {
        return d["settings"].HasMember(key) ? d["settings"][key].GetString() : "";
    }
    static int gold(const rapidjson::Document& d) {
        const std::string text = setting(d, "golds_sec");
        return text.empty() ? 0 : std::stoi(lumoParseData_sum(text));
    }
    /// Field i (0-based) of the stored record of a song ("" when not stored).
    static std::string recordField(const rapidjson::Document& d, int id, int i) {
        std::string text = setting(d, ("song_record_" + std::to_string(id)).c_str());
        for (int k = 0; k < i && !text.empty(); ++k) {
            const size_t semi = text.find(';');
            text = semi == std::string::npos ? "" : text.substr(semi + 1);
        }
        return text.substr(0, text.find(';'));
    }

    fs::path dir_;
    std::deque<rapidjson::Document> docs_;  // references stay valid as dumps are added
};

TEST_F(HomeJourney, NewPlayerGoesStraightIntoTheFirstSongThenHomeAndAgain) {
    // Only the rating is seeded: its prompt would cover the settlement's buttons.
    seed([](eng::UserDefault* s) { s->setBoolForKey("IsRate", true); });
    play({"new_player_loop.script"});

    const auto& first = dump("first_song.json");
    EXPECT_EQ(scene(first), "GameSceneClass");
    EXPECT_EQ(setting(first, "curr_play_song"), "1");

    const auto& home = dump("home.json");
    ASSERT_EQ(scene(home), "HomeSceneClass");
    EXPECT_EQ(setting(home, "mIsFirstGame_n"), "false");
    EXPECT_GT(std::stoi(recordField(home, 1, 1)), 0);    // a best score
    EXPECT_EQ(recordField(home, 1, 6), "1");             // played once
    EXPECT_EQ(setting(home, "mSaveGetStarCount"), "3");  // the settlement counted the three stars
    const int goldAtHome = gold(home);
    EXPECT_GT(goldAtHome, 0);

    const auto& signedIn = dump("signed_in.json");
    EXPECT_EQ(setting(signedIn, "mSignInState_n"), "false");
    EXPECT_GT(gold(signedIn), goldAtHome);

    const auto& again = dump("home_again.json");
    ASSERT_EQ(scene(again), "HomeSceneClass");
    EXPECT_EQ(recordField(again, 1, 6), "2");  // played twice
    EXPECT_GE(gold(again), gold(signedIn));
}

TEST_F(HomeJourney, ReturningPlayerLandsOnHome) {
    seedReturningPlayer();
    play({"returning_player.script"});
    const auto& home = dump("home.json");
    ASSERT_EQ(scene(home), "HomeSceneClass");
    EXPECT_EQ(byClass(home["scene"], "GameSceneClass"), nullptr);
    EXPECT_NE(byName(home["scene"], "mLevelLayer_n"), nullptr);
    // Nothing was played.
    EXPECT_EQ(setting(home, "song_record_1"), "");
}

TEST_F(HomeJourney, CoinUnlockSpendsTheExactPriceOrOpensTheOffer) {
    for (const int coins : {200, 199}) {
        SCOPED_TRACE(coins);
        fs::remove_all(dir_ / "data");
        fs::create_directories(dir_ / "data");
        seedReturningPlayer([&](eng::UserDefault* s) {
            s->setStringForKey("golds_sec", lumoSaveData_old(std::to_string(coins)));
        });
        play({"coin_unlock.script"});
        const auto& after = dump("after_tap.json");
        if (coins == 200) {
            EXPECT_EQ(scene(after), "GameSceneClass");
            EXPECT_EQ(gold(after), 0);
            EXPECT_EQ(recordField(after, 4, 5), "0");  // unlocked
            EXPECT_EQ(setting(after, "curr_play_song"), "4");
        } else {
            EXPECT_EQ(scene(after), "HomeSceneClass");
            EXPECT_EQ(gold(after), 199);
            EXPECT_EQ(setting(after, "song_record_4"), "");
            EXPECT_NE(byClass(after["scene"], "RewardCoinsClass"), nullptr);
        }
    }
}

TEST_F(HomeJourney, OneWatchedVideoUnlocksAVideoSong) {
    seedReturningPlayer();
    play({"scroll_then_play.script", "video_unlock.script"});
    const auto& scrolled = dump("scrolled.json");
    const auto* row = rowOf(scrolled["scene"], "Jingle Bells");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(byName(*row, "playAd"), nullptr);
    const auto& after = dump("after_video.json");
    EXPECT_EQ(scene(after), "GameSceneClass");
    EXPECT_EQ(recordField(after, 5, 5), "0");
    EXPECT_EQ(setting(after, "curr_play_song"), "5");
}

TEST_F(HomeJourney, ListOffsetAndLayoutAreKeptAcrossARun) {
    seedReturningPlayer();
    play({"scroll_then_play.script", "play_lose_collect.script"});
    const auto& before = dump("scrolled.json");
    const auto& after = dump("home_after_run.json");
    ASSERT_EQ(scene(after), "HomeSceneClass");
    EXPECT_EQ(recordField(after, 1, 6), "1");  // the run happened
    for (const char* song : {"Amazing Grace", "Jingle Bells", "Greensleeves"}) {
        SCOPED_TRACE(song);
        const auto* was = rowOf(before["scene"], song);
        const auto* is = rowOf(after["scene"], song);
        ASSERT_NE(was, nullptr);
        ASSERT_NE(is, nullptr);
        EXPECT_NEAR((*is)["y"].GetFloat(), (*was)["y"].GetFloat(), 0.5f);
    }
    EXPECT_EQ(rowOf(after["scene"], "Ode to Joy"), nullptr);                           // still scrolled past
    EXPECT_FLOAT_EQ((*byName(after["scene"], "crosshair"))["y"].GetFloat(), 1280.0f);  // collapsed
}

TEST_F(HomeJourney, ARestartShowsTheSameCoinsUnlocksAndBestScores) {
    seedReturningPlayer(
        [](eng::UserDefault* s) { s->setStringForKey("golds_sec", lumoSaveData_old("200")); });
    play({"coin_unlock.script"});
    play({"returning_player.script"});  // a second program on the same data directory
    const auto& first = dump("home.json");
    ASSERT_EQ(scene(first), "HomeSceneClass");
    EXPECT_EQ(gold(first), 0);
    EXPECT_EQ(recordField(first, 4, 5), "0");

    // A run of the unlocked song (now the current one) for a best score, then one more start
    // of the program.
    play({"scroll_then_play.script", "play_lose_collect.script"});
    const auto& played = dump("home_after_run.json");
    ASSERT_EQ(scene(played), "HomeSceneClass");
    EXPECT_EQ(recordField(played, 4, 6), "2");
    const std::string best = recordField(played, 4, 1);
    const int coins = gold(played);
    play({"returning_player.script"});
    const auto& restarted = dump("home.json");
    ASSERT_EQ(scene(restarted), "HomeSceneClass");
    EXPECT_EQ(gold(restarted), coins);
    EXPECT_EQ(recordField(restarted, 4, 1), best);
    EXPECT_EQ(setting(restarted, "song_record_4"), setting(played, "song_record_4"));
    EXPECT_EQ(recordField(restarted, 4, 5), "0");
    // The unlocked song's row offers play, not the price.
    const auto* row = rowOf(restarted["scene"], "Amazing Grace");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(byName(*row, "playBtn"), nullptr);
    EXPECT_EQ(byName(*row, "playCoin"), nullptr);
}

}  // namespace
