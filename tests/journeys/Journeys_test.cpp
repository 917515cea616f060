// The game as a person plays it, end to end through the built binary: each journey is a script
// in this folder played launch after launch on one data folder, with assertions on the dumped
// scene trees and the store. Each journey also runs once in a real window (Xvfb), whose dumps
// must match the headless ones byte for byte and whose pictures must be close to them.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "support/NginxSongServer.h"
#include "support/JourneyRun.h"
#include "support/XWindowEvents.h"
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

// Plays the launches in a window on a fresh data folder (or on a copy of startFrom, the headless
// journey's folder as it was before these launches): every dump it writes is identical to the
// headless one, every picture close. Skipped (visibly) without Xvfb.
// A journey that waits on a server is exact too: its script's realwait hands the answers over
// on frames the script decides. With exact false (a run the wall clock can still change) the
// dumps must agree on the scene and the store only, and the pictures are not compared.
void expectTheWindowShowsTheSame(const JourneyRun& headless, const std::string& label,
                                 const std::vector<Launch>& launches, const std::string& startFrom = "",
                                 bool exact = true) {
    XvfbDisplay x;
    std::string reason;
    if (!x.start(1280, 1024, &reason)) GTEST_SKIP() << "no windowed twin of " << label << ": " << reason;
    JourneyRun window(label + " window");
    if (!startFrom.empty()) fs::copy(startFrom, window.data(), fs::copy_options::recursive);
    for (const Launch& l : launches) {
        const ChildResult run = window.launch(l.script, l.args, x.windowEnv());
        ASSERT_EQ(run.exitCode, 0) << l.script << " in a window\n" << run.output;
    }
    ASSERT_FALSE(window.outputs().empty());
    for (const std::string& name : window.outputs()) {
        SCOPED_TRACE(name);
        if (name.ends_with(".json") && !exact) {
            const auto a = headless.dump(name), b = window.dump(name);
            EXPECT_EQ(sceneClass(b), sceneClass(a));
            EXPECT_EQ(b["settings"], a["settings"]);
        } else if (name.ends_with(".json")) {
            EXPECT_EQ(window.dumpText(name), headless.dumpText(name)) << "the window's run parted from the headless one";
        } else if (name.ends_with(".png") && exact) {
            std::string why;
            EXPECT_TRUE(picturesClose(headless.out() + "/" + name, window.out() + "/" + name, &why)) << why;
        }
    }
}

// A copy of the journey's data folder as it is now, for a windowed twin to start from.
std::string snapshot(const JourneyRun& journey) {
    const std::string copy = journey.data() + " after the first launch";
    fs::remove_all(copy);
    fs::copy(journey.data(), copy, fs::copy_options::recursive);
    fs::remove(copy + "/trevalon.lock");
    return copy;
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
    // The shower ends the first game: the settlement follows, never a revive offer (the run was
    // won), nor the rating prompt over a new player's first result.
    for (const char* name : {"shower.json", "after.json", "settlement.json"}) {
        SCOPED_TRACE(name);
        const auto doc = journey.dump(name);
        EXPECT_EQ(findNamed(doc["scene"], "GameReliveDialogClass"), nullptr);
        EXPECT_EQ(findNamed(doc["scene"], "mEvaluationDialog"), nullptr);
    }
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

// Eight days in a row of a returning player: each first launch of a day opens the daily bonus,
// whose collection pays the day's tile and moves the cycle on, the eighth day starting it again.
// Then the same day once more, quit by Back and "Yes", and a launch that finds everything kept.
TEST(Journeys, EightDaysOfSignInThenQuitAndRelaunchWithEverythingKept) {
    JourneyRun journey("eight days");
    play(journey, kFirstLaunch);
    const std::string afterFirst = snapshot(journey);
    int wallet = coins(journey.dump("home.json"));
    const int pays[] = {50, 100, 150, 200, 300, 600, 1200, 50};
    for (int day = 0; day < 8; ++day) {
        SCOPED_TRACE(::testing::Message() << "day " << day + 1);
        const ChildResult run = journey.launch("sign_in_day.script", {"--day", std::to_string(4 + day)});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto bonus = journey.dump("bonus.json");
        EXPECT_EQ(sceneClass(bonus), "HomeSceneClass");
        EXPECT_NE(findNamed(bonus["scene"], "SignInDialogClass"), nullptr) << "a new day opens the bonus";
        EXPECT_EQ(coins(bonus), wallet);
        const auto collected = journey.dump("collected.json");
        EXPECT_EQ(findNamed(collected["scene"], "SignInDialogClass"), nullptr);
        EXPECT_EQ(coins(collected), wallet + pays[day]);
        EXPECT_EQ(setting(collected, "mCurSignInDay_n"), std::to_string((day + 1) % 7));
        wallet = coins(collected);
    }
    const auto before = journey.dump("collected.json");

    ASSERT_EQ(journey.launch("relaunch_quit.script", {"--day", "11"}).exitCode, 0);
    const auto relaunch = journey.dump("relaunch.json");
    EXPECT_EQ(sceneClass(relaunch), "HomeSceneClass");
    EXPECT_EQ(findNamed(relaunch["scene"], "SignInDialogClass"), nullptr) << "the same day asks no second time";
    EXPECT_NE(findNamed(journey.dump("quit.json")["scene"], "mExitDialog"), nullptr) << "Back asks before quitting";
    EXPECT_FALSE(fs::exists(journey.out() + "/after_quit.json")) << "Yes ended the game";

    ASSERT_EQ(journey.launch("kept.script", {"--day", "11"}).exitCode, 0);
    const auto kept = journey.dump("kept.json");
    EXPECT_EQ(sceneClass(kept), "HomeSceneClass");
    EXPECT_EQ(kept["settings"], before["settings"]) << "the store is the one left at the quit";

    std::vector<Launch> later;
    for (int day = 4; day <= 11; ++day) later.push_back({"sign_in_day.script", {"--day", std::to_string(day)}});
    later.push_back({"relaunch_quit.script", {"--day", "11"}});
    later.push_back({"kept.script", {"--day", "11"}});
    expectTheWindowShowsTheSame(journey, "eight days", later, afterFirst);
}

// A returning player's run lost for real (hearts gone, short of three stars) is revived by a
// watched video and plays on with three hearts; revived twice, the third loss settles at once.
TEST(Journeys, ALostRunIsRevivedByAWatchedVideoUpToTheLimit) {
    JourneyRun journey("revive");
    play(journey, kFirstLaunch);
    const std::string afterFirst = snapshot(journey);
    const std::vector<Launch> launches = {{"revive.script", {"--day", "3"}}};
    play(journey, launches);

    auto hearts = [](const rapidjson::Value& doc) {
        std::string pictures;
        for (int i = 0; i < 3; ++i) {
            const auto* heart = findNamed(doc["scene"], "Life" + std::to_string(i));
            pictures += heart != nullptr ? std::string((*heart)["picture"].GetString()) + " " : "none ";
        }
        return pictures;
    };
    const std::string full = "sorvak/bg/aixin1.png sorvak/bg/aixin1.png sorvak/bg/aixin1.png ";
    const std::string empty = "sorvak/bg/aixin2.png sorvak/bg/aixin2.png sorvak/bg/aixin2.png ";
    auto scoreOf = [](const rapidjson::Value& doc) {
        const auto* label = findNamed(doc["scene"], "scoredLable_n");
        return label != nullptr ? std::stoi((*label)["text"].GetString()) : -1;
    };
    for (const char* name : {"offer.json", "offer2.json"}) {
        SCOPED_TRACE(name);
        const auto offer = journey.dump(name);
        EXPECT_EQ(sceneClass(offer), "GameSceneClass");
        EXPECT_NE(findNamed(offer["scene"], "GameReliveDialogClass"), nullptr) << "the lost run offers the revive";
        EXPECT_EQ(hearts(offer), empty) << "the hearts are gone";
        EXPECT_EQ(findNamed(offer["scene"], "newStar3"), nullptr) << "short of three stars";
    }
    const auto revived = journey.dump("revived.json");
    EXPECT_EQ(findNamed(revived["scene"], "GameReliveDialogClass"), nullptr);
    EXPECT_EQ(findNamed(revived["scene"], "overPrompt"), nullptr) << "no settlement: the run goes on";
    EXPECT_EQ(hearts(revived), full);
    // The next touch plays on: tiles fall to the crosshair and are shot.
    const auto playing = journey.dump("playing.json");
    EXPECT_EQ(hearts(playing), full);
    EXPECT_GT(scoreOf(playing), scoreOf(revived)) << "no tile reached the crosshair after the revive";
    // Both revives used: the next loss settles without an offer.
    const auto settled = journey.dump("settled.json");
    EXPECT_NE(findNamed(settled["scene"], "overPrompt"), nullptr);
    EXPECT_EQ(findNamed(settled["scene"], "GameReliveDialogClass"), nullptr);
    std::ifstream analytics(journey.data() + "/analytics.log");
    const std::string events((std::istreambuf_iterator<char>(analytics)), std::istreambuf_iterator<char>());
    size_t revives = 0;
    for (size_t at = events.find("Player_Click_AD_Revive"); at != std::string::npos;
         at = events.find("Player_Click_AD_Revive", at + 1))
        ++revives;
    EXPECT_EQ(revives, 2u) << events;
    EXPECT_EQ(events.find("NewPlayer_AD_Revive"), std::string::npos) << "a returning player's revives";

    expectTheWindowShowsTheSame(journey, "revive", launches, afterFirst);
}

// A dump written by a game still running, once it is whole (at most `seconds` of waiting).
bool waitForDump(const JourneyRun& journey, const std::string& name, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
        if (journey.dump(name).IsObject()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The settlement left as it shows: a killed game keeps the stars it counted as the run ended, a
// closed window also the coins its home button pays. The next launch opens home with them.
TEST(Journeys, ASettlementLeftByAKillOrAClosedWindowKeepsWhatItSettled) {
    {
        SCOPED_TRACE("killed");
        JourneyRun journey("settlement killed");
        ChildProcess game;
        ASSERT_TRUE(journey.start(game, "settlement_left.script", {"--day", "3"}));
        ASSERT_TRUE(waitForDump(journey, "settlement.json", 120)) << game.wait(1).output;
        const auto settlement = journey.dump("settlement.json");
        ASSERT_NE(findNamed(settlement["scene"], "overPrompt"), nullptr);
        EXPECT_EQ(setting(settlement, "mSaveGetStarCount"), "3") << "counted as the run ended";
        ASSERT_EQ(::kill(game.pid(), SIGKILL), 0);
        EXPECT_EQ(game.wait(30).exitCode, -1) << "the game was not killed";
        ASSERT_EQ(journey.launch("kept.script", {"--day", "3"}).exitCode, 0);
        const auto kept = journey.dump("kept.json");
        EXPECT_EQ(sceneClass(kept), "HomeSceneClass");
        EXPECT_EQ(setting(kept, "mSaveGetStarCount"), "3");
        EXPECT_EQ(setting(kept, "song_record_1"), setting(settlement, "song_record_1"));
    }
    {
        SCOPED_TRACE("window closed");
        XvfbDisplay x;
        std::string reason;
        if (!x.startForXdotool(1280, 1024, &reason)) GTEST_SKIP() << "no window to close: " << reason;
        JourneyRun journey("settlement closed");
        ChildProcess game;
        ASSERT_TRUE(journey.start(game, "settlement_left.script", {"--day", "3"}, x.windowEnv()));
        ASSERT_TRUE(waitForDump(journey, "settlement.json", 120)) << game.wait(1).output;
        const auto settlement = journey.dump("settlement.json");
        ASSERT_NE(findNamed(settlement["scene"], "overPrompt"), nullptr);
        const unsigned long window = findWindow(x.name(), "Trevalon");
        ASSERT_NE(window, 0ul);
        ASSERT_TRUE(sendCloseButton(x.name(), window, &reason)) << reason;
        const ChildResult closed = game.wait(60);
        ASSERT_EQ(closed.exitCode, 0) << closed.output;
        ASSERT_EQ(journey.launch("kept.script", {"--day", "3"}).exitCode, 0);
        const auto kept = journey.dump("kept.json");
        EXPECT_EQ(sceneClass(kept), "HomeSceneClass");
        EXPECT_EQ(setting(kept, "mSaveGetStarCount"), "3");
        EXPECT_EQ(coins(kept), coins(settlement) + 90) << "three crowns pay 90 on the home button";
    }
}

// A returning player unlocks a song with coins (topped up by the free-coins video when short),
// plays it to three stars and sees the new stars fly to the top bar at home.
TEST(Journeys, AReturningPlayerUnlocksASongByCoinsPlaysItToThreeStarsAndSeesTheStarsFly) {
    JourneyRun journey("unlock by coins");
    play(journey, kFirstLaunch);
    const std::string afterFirst = snapshot(journey);
    const std::vector<Launch> later = {{"unlock_by_coins.script", {"--day", "4"}}};
    play(journey, later);

    // 140 coins after the first launch, 50 from the day's bonus: short of the 200 asked.
    const auto short_ = journey.dump("short.json");
    EXPECT_EQ(coins(short_), 190);
    EXPECT_EQ(setting(short_, "song_record_4"), "") << "not unlocked while short";
    const int toppedUp = coins(journey.dump("topped_up.json"));
    EXPECT_GT(toppedUp, 200) << "the free-coins video paid";
    // The unlock takes the price and starts the song.
    const auto unlocked = journey.dump("unlocked.json");
    EXPECT_EQ(sceneClass(unlocked), "GameSceneClass");
    EXPECT_EQ(coins(unlocked), toppedUp - 200);
    EXPECT_EQ(setting(unlocked, "curr_play_song"), "4");
    const std::string record = setting(journey.dump("settlement.json"), "song_record_4");
    EXPECT_EQ(record.substr(record.size() - 4), ";0;1") << record << ": unlocked, played once";
    // The settlement counted the three new stars; home shows them flying into the top bar.
    EXPECT_EQ(setting(journey.dump("settlement.json"), "mSaveGetStarCount"), "6");
    const auto flight = journey.dump("flight.json");
    EXPECT_EQ(sceneClass(flight), "HomeSceneClass");
    ASSERT_NE(findNamed(flight["scene"], "newStar"), nullptr) << "the new-star flight";
    EXPECT_EQ(setting(flight, "mSaveGetStarCount"), "6");
    const auto home = journey.dump("home.json");
    EXPECT_EQ(findNamed(home["scene"], "newStar"), nullptr) << "the flight landed";
    EXPECT_EQ(setting(home, "mSaveGetStarCount"), "6");

    expectTheWindowShowsTheSame(journey, "unlock by coins", later, afterFirst);
}

// Every text of a multi-language label in a dumped tree, in drawing order.
std::vector<std::string> labelTexts(const rapidjson::Value& node) {
    std::vector<std::string> texts;
    if (!node.IsObject()) return texts;
    if (std::string(node["class"].GetString()) == "MultiLangLabelTTF" && node.HasMember("text"))
        texts.push_back(node["text"].GetString());
    for (const auto& child : node["children"].GetArray()) {
        for (std::string& t : labelTexts(child)) texts.push_back(std::move(t));
    }
    return texts;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A language switch from the settings: home speaks it at once, and it is the language of the
// next launch.
TEST(Journeys, ALanguageSwitchSpeaksAtOnceAndIsKeptForTheNextLaunch) {
    JourneyRun journey("language");
    play(journey, kFirstLaunch);
    const std::string afterFirst = snapshot(journey);
    const std::vector<Launch> later = {{"sign_in_day.script", {"--day", "4"}},
                                       {"language.script", {"--day", "4"}},
                                       {"language_kept.script", {"--day", "4"}}};
    play(journey, later);

    const auto before = labelTexts(journey.dump("languages.json")["scene"]);
    EXPECT_TRUE(has(before, "PLAY")) << "English first";
    const auto switched = journey.dump("switched.json");
    EXPECT_EQ(setting(switched, "game_lang"), "4");
    const auto german = labelTexts(switched["scene"]);
    EXPECT_TRUE(has(german, "SPIELEN"));
    EXPECT_TRUE(has(german, "Sprache"));
    EXPECT_FALSE(has(german, "PLAY")) << "no label left in English";
    const auto relaunched = journey.dump("relaunched.json");
    EXPECT_EQ(setting(relaunched, "game_lang"), "4");
    EXPECT_TRUE(has(labelTexts(relaunched["scene"]), "SPIELEN")) << "the next launch starts in German";
    EXPECT_TRUE(has(labelTexts(journey.dump("settings_again.json")["scene"]), "Bewerte uns"));

    expectTheWindowShowsTheSame(journey, "language", later, afterFirst);
}

// A song whose audio is not packaged: its pick opens the download screen, the file comes from
// the song server as deployed (nginx on loopback) into the player's folder, and the run plays it.
TEST(Journeys, ASongNotInThePackageIsDownloadedAndPlayed) {
    // At loopback speed the song could be in before the first picture of the download screen,
    // in a window (whose waits are wall-clock time) as on a fast machine: the server sends it as
    // a slow network would, 1.7 MB in about two seconds.
    NginxSongServerOptions slow;
    slow.rateBytesPerSecond = 800 * 1024;
    NginxSongServer server(slow);
    ASSERT_TRUE(server.ok()) << "the song server did not start\n" << server.log();
    JourneyRun journey("download");
    play(journey, kFirstLaunch);
    const std::string afterFirst = snapshot(journey);
    const std::vector<Launch> later = {
        {"download.script", {"--day", "4", "--song-cdn", server.cdnUrl(), "--web-time-url", server.webTimeUrl()}}};
    play(journey, later);

    const auto downloading = journey.dump("downloading.json");
    EXPECT_NE(findClass(downloading["scene"], "DownLoadLayerClass"), nullptr) << "the download screen is up";
    const auto downloaded = journey.dump("downloaded.json");
    EXPECT_EQ(sceneClass(downloaded), "GameSceneClass");
    EXPECT_EQ(setting(downloaded, "curr_play_song"), "12");
    EXPECT_EQ(findClass(downloaded["scene"], "DownLoadLayerClass"), nullptr);
    EXPECT_EQ(server.requestCount("/mp3/12.mp3"), 1) << server.log();
    ASSERT_TRUE(fs::exists(journey.data() + "/mp3/12.mp3"));
    EXPECT_EQ(fs::file_size(journey.data() + "/mp3/12.mp3"),
              fs::file_size(std::string(TREVALON_BINARY_DIR) + "/content/server/mp3/12.mp3"));
    const auto playing = journey.dump("playing.json");
    const auto* score = findNamed(playing["scene"], "scoredLable_n");
    ASSERT_NE(score, nullptr);
    EXPECT_NE(findNamed(playing["scene"], "blocksLayer"), nullptr);

    expectTheWindowShowsTheSame(journey, "download", later, afterFirst);
}

// A row of the song list in sight, as dumped: its place in the list (0 at the top), the number
// and song name it shows, where its cell's bottom stands (design y), and whether it stands at rest
// in its cell, shown.
struct ListRow {
    int place = -1;
    int number = -1;
    std::string name;
    float bottom = 0.0f;
    bool atRest = false;
};

const rapidjson::Value* rowContainer(const rapidjson::Document& doc) {
    const auto* table = findNamed(doc["scene"], "tableView");
    if (table == nullptr || (*table)["children"].Empty()) return nullptr;
    const auto& view = (*table)["children"][0];
    return view["children"].Empty() ? nullptr : &view["children"][0];
}

// How far the list's rows stand from the list's own bottom (its content offset).
float listOffset(const rapidjson::Document& doc) {
    const auto* table = findNamed(doc["scene"], "tableView");
    const auto* rows = rowContainer(doc);
    return table == nullptr || rows == nullptr ? NAN : (*rows)["y"].GetFloat() - (*table)["y"].GetFloat();
}

// The rows the list's window shows, top first. Every place the offset puts in the window must
// have a cell; a missing one gives an empty list.
std::vector<ListRow> rowsInSight(const rapidjson::Document& doc) {
    const auto* table = findNamed(doc["scene"], "tableView");
    const auto* rows = rowContainer(doc);
    if (table == nullptr || rows == nullptr) return {};
    const float windowBottom = (*table)["y"].GetFloat(), windowTop = windowBottom + (*table)["height"].GetFloat();
    const float top = (*rows)["y"].GetFloat() + (*rows)["height"].GetFloat();
    const float rowHeight = 175.0f;
    std::vector<ListRow> seen;
    for (const auto& cell : (*rows)["children"].GetArray()) {
        const float bottom = cell["y"].GetFloat();
        if (bottom >= windowTop || bottom + rowHeight <= windowBottom) continue;
        ListRow row;
        row.place = static_cast<int>(std::lround((top - bottom - rowHeight) / rowHeight));
        row.bottom = bottom;
        const auto* content = findNamed(cell, "content");
        const auto* bg = content == nullptr ? nullptr : findNamed(*content, "bg");
        if (bg != nullptr && (*bg)["visible"].GetBool()) {
            if (const auto* name = findNamed(*bg, "name")) row.name = (*name)["text"].GetString();
            if (const auto* number = findNamed(*bg, "number")) row.number = std::stoi((*number)["text"].GetString());
        }
        row.atRest = content != nullptr && (*content)["x"].GetFloat() == 360.0f && (*content)["visible"].GetBool();
        seen.push_back(row);
    }
    std::sort(seen.begin(), seen.end(), [](const ListRow& a, const ListRow& b) { return a.place < b.place; });
    // Each place the window shows holds its row, none missing.
    std::vector<int> places, expected;
    for (const ListRow& r : seen) places.push_back(r.place);
    const int count = static_cast<int>(std::lround((*rows)["height"].GetFloat() / rowHeight));
    for (int k = 0; k < count; ++k)
        if (top - rowHeight * static_cast<float>(k + 1) < windowTop && top - rowHeight * static_cast<float>(k) > windowBottom)
            expected.push_back(k);
    if (places != expected) return {};
    return seen;
}

// A returning player plays the last song of the list from its row (a video unlocks it, the song
// server sends it) and leaves the run: home, the list opens where it was left, its rows in place,
// each showing its own song, and the first row in sight that plays (those above it are locked)
// starts its own song.
TEST(Journeys, TheLastSongPlayedFromItsRowBringsTheListBackWithItsRows) {
    NginxSongServerOptions slow;
    slow.rateBytesPerSecond = 800 * 1024;
    NginxSongServer server(slow);
    ASSERT_TRUE(server.ok()) << "the song server did not start\n" << server.log();
    JourneyRun journey("last song");
    play(journey, kFirstLaunch);
    const std::string afterFirst = snapshot(journey);
    const std::vector<Launch> later = {
        {"last_song.script", {"--day", "4", "--song-cdn", server.cdnUrl(), "--web-time-url", server.webTimeUrl()}}};
    play(journey, later);

    // Before the run: the list dragged to its end shows the last song.
    const auto bottom = journey.dump("bottom.json");
    const std::vector<ListRow> before = rowsInSight(bottom);
    ASSERT_FALSE(before.empty());
    const auto last = std::find_if(before.begin(), before.end(), [](const ListRow& r) { return r.number == 13; });
    ASSERT_NE(last, before.end()) << "the last song is in sight";
    const auto downloaded = journey.dump("downloaded.json");
    EXPECT_EQ(sceneClass(downloaded), "GameSceneClass");
    EXPECT_EQ(setting(downloaded, "curr_play_song"), "13");
    EXPECT_EQ(sceneClass(journey.dump("home.json")), "HomeSceneClass");

    // Home again: the list is where it was left and shows its rows, each with its own song.
    const auto list = journey.dump("list.json");
    EXPECT_EQ(sceneClass(list), "HomeSceneClass");
    EXPECT_EQ(listOffset(list), listOffset(bottom)) << "the list came back where it was left";
    const std::vector<ListRow> rows = rowsInSight(list);
    ASSERT_EQ(rows.size(), before.size()) << "the rows in sight";
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(rows[i].place));
        EXPECT_EQ(rows[i].number, before[i].number);
        if (rows[i].place < 13) {  // the last row, "coming soon", has no number
            EXPECT_EQ(rows[i].number, rows[i].place + 1) << "the row shows its own song";
        }
        EXPECT_TRUE(rows[i].atRest) << "the row stands beside its place";
        EXPECT_EQ(rows[i].name, before[i].name);
    }

    // The row under the tap plays its own song.
    const auto picked = std::find_if(rows.begin(), rows.end(), [](const ListRow& r) { return r.bottom < 406 && r.bottom + 175 > 406; });
    ASSERT_NE(picked, rows.end());
    EXPECT_EQ(picked->number, 12);
    const auto run = journey.dump("picked_run.json");
    EXPECT_EQ(sceneClass(run), "GameSceneClass");
    EXPECT_EQ(setting(run, "curr_play_song"), std::to_string(picked->number));

    expectTheWindowShowsTheSame(journey, "last song", later, afterFirst);
}

// The window changes shape under every screen, taller and back, then portrait to landscape and
// back: the running scene is laid out on the new canvas at once (a taller one reaching the
// window's top and bottom edges, a landscape one the whole portrait design centred) and stays as
// it was (the list where it was scrolled to, the settings open, the run stopped where it was and
// then played on, not restarted), and no column of the landscape pictures is raw black.
TEST(Journeys, AWindowChangingShapeKeepsEveryScreenAsItWas) {
    JourneyRun journey("window shapes");
    play(journey, kFirstLaunch);
    const std::string afterFirst = snapshot(journey);
    const std::vector<Launch> later = {{"window_shapes.script", {"--day", "4"}}};
    play(journey, later);

    const auto home = journey.dump("home.json"), homeWide = journey.dump("home_wide.json");
    EXPECT_EQ(sceneClass(homeWide), "HomeSceneClass");
    EXPECT_EQ(homeWide["scene"]["width"].GetFloat(), 960.0f) << "laid out for the widest portrait canvas";
    EXPECT_EQ(labelTexts(homeWide["scene"]), labelTexts(home["scene"]));

    // Where a node stands (x, y, width, height) in a dump; every coordinate NaN when it is missing.
    const auto place = [](const rapidjson::Document& doc, const char* name) {
        const auto* n = findNamed(doc["scene"], name);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        if (n == nullptr) return std::array<float, 4>{nan, nan, nan, nan};
        return std::array<float, 4>{(*n)["x"].GetFloat(), (*n)["y"].GetFloat(), (*n)["width"].GetFloat(),
                                    (*n)["height"].GetFloat()};
    };
    // A taller portrait window (360 x 800: a 720 x 1600 canvas): home is that canvas at once, the
    // top bar and the settings button 25 points below its top edge, the play panel 350 below it,
    // the list reaching down to the same bottom place, taller; then back, as it was.
    const auto homeTall = journey.dump("home_tall.json"), homeShort = journey.dump("home_short.json");
    EXPECT_EQ(sceneClass(homeTall), "HomeSceneClass");
    ASSERT_EQ(homeTall["scene"]["height"].GetFloat(), 1600.0f) << "the taller canvas at once";
    EXPECT_EQ(homeTall["scene"]["width"].GetFloat(), 720.0f);
    EXPECT_EQ(place(homeTall, "mTopBarLayer_n")[1], 1600.0f - 25.0f) << "the top bar at the top edge";
    EXPECT_EQ(place(homeTall, "Set")[1], 1600.0f - 25.0f);
    EXPECT_EQ(place(homeTall, "playBtnParent")[1], 1600.0f - 350.0f) << "PLAY at its place below the top";
    EXPECT_GT(place(homeTall, "tableView")[3], place(home, "tableView")[3] + 200.0f) << "the list takes the room";
    EXPECT_LE(place(homeTall, "tableView")[1], 0.0f) << "and still starts below the bottom edge";
    EXPECT_EQ(labelTexts(homeTall["scene"]), labelTexts(home["scene"])) << "the same home, nothing opened or lost";
    for (const char* name : {"mTopBarLayer_n", "Set", "playBtnParent", "tableView", "Sgin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(place(homeShort, name), place(home, name)) << "back on the first canvas, as it was";
    }
    for (const char* shot : {"home_tall.png", "list_tall.png", "settings_tall.png", "run_tall.png", "pause_tall.png"}) {
        SCOPED_TRACE(shot);
        int width = 0;
        EXPECT_EQ(rawBlackColumns(journey.out() + "/" + shot, &width), std::vector<int>{});
        EXPECT_EQ(width, 360) << "the shot is the whole window";
    }

    const auto list = journey.dump("list.json");
    const auto* rows = findNamed(list["scene"], "tableView");
    ASSERT_NE(rows, nullptr);
    for (const char* name : {"list_short.json"}) {
        SCOPED_TRACE(name);
        const auto later = journey.dump(name);
        const auto* same = findNamed(later["scene"], "tableView");
        ASSERT_NE(same, nullptr);
        EXPECT_TRUE(*same == *rows) << "the list moved or changed its rows";
    }
    // Taller and landscape: the list scrolled to the same rows, the list up under the panel.
    const auto rowTexts = [](const rapidjson::Document& doc) {
        const auto* table = findNamed(doc["scene"], "tableView");
        return table != nullptr ? labelTexts(*table) : std::vector<std::string>{};
    };
    for (const char* name : {"list_tall.json", "list_wide.json", "list_back.json"}) {
        SCOPED_TRACE(name);
        const auto later = journey.dump(name);
        const auto shown = rowTexts(later), before = rowTexts(list);
        ASSERT_FALSE(before.empty());
        for (const std::string& text : before)
            EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text << ": a row in sight went";
        EXPECT_EQ(place(later, "mTopBarLayer_n")[1], later["scene"]["height"].GetFloat() - 25.0f);
    }
    // Back from landscape: the rows built again for the portrait width, in their places.
    const auto back = journey.dump("list_back.json");
    EXPECT_EQ(place(back, "tableView"), place(list, "tableView"));
    const auto* backRows = findNamed(back["scene"], "tableView");
    for (const auto& cell : (*backRows)["children"][0]["children"][0]["children"].GetArray()) {
        if (cell["children"].Empty()) continue;
        EXPECT_EQ(cell["children"][0]["x"].GetFloat(), 360.0f) << "each row centred on the portrait width";
    }

    const auto settingsTall = journey.dump("settings_tall.json");
    ASSERT_NE(findClass(settingsTall["scene"], "SettingLayerClass"), nullptr) << "the settings stay open";
    EXPECT_EQ(place(settingsTall, "close")[1], 1600.0f - 25.0f) << "their close button at the top edge";
    EXPECT_EQ(place(settingsTall, "rowList")[3], 1600.0f - 130.0f - place(settingsTall, "rowList")[1])
        << "their rows' list reaches up under it";
    const auto settings = journey.dump("settings_wide.json");
    EXPECT_NE(findClass(settings["scene"], "SettingLayerClass"), nullptr) << "the settings stay open";
    const auto closed = journey.dump("settings_closed.json");
    EXPECT_EQ(sceneClass(closed), "HomeSceneClass");
    EXPECT_EQ(findClass(closed["scene"], "SettingLayerClass"), nullptr) << "Back closes the settings";
    EXPECT_EQ(findClass(closed["scene"], "ExitDialogClass"), nullptr) << "and opens nothing else";

    const auto run1 = journey.dump("run_1.json"), run2 = journey.dump("run_2.json");
    const auto wide1 = journey.dump("run_wide_1.json"), wide2 = journey.dump("run_wide_2.json");
    // Where the tile rows stand on the board.
    const auto rowsOf = [](const rapidjson::Document& doc) {
        std::vector<float> ys;
        const auto* board = findNamed(doc["scene"], "blocksLayer");
        if (board == nullptr) return ys;
        for (const auto& child : (*board)["children"].GetArray())
            if (std::string(child["class"].GetString()) == "BlockRowClass") ys.push_back(child["y"].GetFloat());
        return ys;
    };
    // Row places after re-layouts there and back agree to within a float rounding step.
    const auto expectRowsNear = [](const std::vector<float>& got, const std::vector<float>& want, const char* what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.01f) << what << ": " << i;
    };
    ASSERT_FALSE(rowsOf(run1).empty());
    EXPECT_NE(rowsOf(run1), rowsOf(run2)) << "the song was running before the resize";
    EXPECT_FALSE(rowsOf(wide1).empty());
    EXPECT_EQ(rowsOf(wide1), rowsOf(wide2)) << "the resize stopped the run where it was";
    // Taller and back: the rows' places went through the board's layout twice (float steps).
    expectRowsNear(rowsOf(wide1), rowsOf(run2), "and kept it there");
    EXPECT_EQ(std::string((*findNamed(wide2["scene"], "scoredLable_n"))["text"].GetString()),
              std::string((*findNamed(run2["scene"], "scoredLable_n"))["text"].GetString()))
        << "the same run, not a new one";
    // Mid-run in the taller window: the board covers the taller canvas at once (its hit line at
    // 30 % of the new height), the HUD by the new top edge, and the run stands where it was.
    const auto tall1 = journey.dump("run_tall_1.json"), tall2 = journey.dump("run_tall_2.json");
    ASSERT_EQ(tall1["scene"]["height"].GetFloat(), 1600.0f);
    const auto* board = findNamed(tall1["scene"], "blocksLayer");
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ((*board)["height"].GetFloat() * (*board)["scaleY"].GetFloat(), 1600.0f) << "the board fills the canvas";
    EXPECT_FLOAT_EQ((*findNamed(*board, "crosshair"))["y"].GetFloat(), 0.3f * 1600.0f)
        << "the crosshair line at 30 % of the new height";
    EXPECT_EQ(place(tall1, "mBackBtn_n")[1], 1600.0f - 25.0f) << "the pause button by the top edge";
    // (A dump gives places on the scene: the rows stand where they stood, on the taller board.)
    const auto stillRows = rowsOf(run2), tallRows = rowsOf(tall1);
    ASSERT_EQ(tallRows.size(), stillRows.size()) << "the resize stopped the run where it was";
    for (size_t i = 0; i < tallRows.size(); ++i) EXPECT_NEAR(tallRows[i], stillRows[i] * 1.25f, 0.05f) << i;
    EXPECT_EQ(rowsOf(tall2), tallRows);
    // Each tile's head as the screen shows it, width over height (scales along the way taken in:
    // a moving tile's pulse scales both alike): the tiles keep the shape they had.
    const auto tileShapes = [](const rapidjson::Document& doc) {
        std::vector<float> shapes;
        const auto* board = findNamed(doc["scene"], "blocksLayer");
        if (board == nullptr) return shapes;
        const float bx = (*board)["scaleX"].GetFloat(), by = (*board)["scaleY"].GetFloat();
        for (const auto& row : (*board)["children"].GetArray()) {
            if (std::string(row["class"].GetString()) != "BlockRowClass") continue;
            for (const auto& tile : row["children"].GetArray()) {
                for (const auto& head : tile["children"].GetArray()) {
                    if (head["tag"].GetInt() != 100 || head["height"].GetFloat() <= 0) continue;
                    const float sx = bx * row["scaleX"].GetFloat() * tile["scaleX"].GetFloat() * head["scaleX"].GetFloat();
                    const float sy = by * row["scaleY"].GetFloat() * tile["scaleY"].GetFloat() * head["scaleY"].GetFloat();
                    shapes.push_back(head["width"].GetFloat() * sx / (head["height"].GetFloat() * sy));
                }
            }
        }
        return shapes;
    };
    const auto shapesBefore = tileShapes(run2), shapesTall = tileShapes(tall1);
    ASSERT_FALSE(shapesBefore.empty());
    ASSERT_EQ(shapesTall.size(), shapesBefore.size());
    for (size_t i = 0; i < shapesTall.size(); ++i)
        EXPECT_NEAR(shapesTall[i], shapesBefore[i], 1e-3f * shapesBefore[i]) << "tile " << i << " keeps its shape";
    // The next touch plays the same run on.
    const auto on = journey.dump("run_on.json");
    EXPECT_EQ(sceneClass(on), "GameSceneClass");
    EXPECT_NE(rowsOf(on), rowsOf(run2)) << "a touch plays on";
    EXPECT_GE(std::stoi((*findNamed(on["scene"], "scoredLable_n"))["text"].GetString()),
              std::stoi((*findNamed(run2["scene"], "scoredLable_n"))["text"].GetString()))
        << "the same run goes on, its score kept";

    // Back pauses it; the pause layer, taller and back: still paused, the same run, its buttons
    // across the middle of each canvas at 60 % and 40 % of its height, its mask over all of it.
    const auto pause = journey.dump("pause.json"), pauseBack = journey.dump("pause_back.json");
    const auto pauseTall = journey.dump("pause_tall_1.json"), pauseTall2 = journey.dump("pause_tall_2.json");
    for (const auto* doc : {&pause, &pauseTall, &pauseBack}) {
        const float w = (*doc)["scene"]["width"].GetFloat(), h = (*doc)["scene"]["height"].GetFloat();
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        EXPECT_EQ(sceneClass(*doc), "GameSceneClass");
        ASSERT_NE(findNamed((*doc)["scene"], "GameSetLayerClass"), nullptr) << "the pause layer stays up";
        EXPECT_EQ(place(*doc, "Continue"), (std::array<float, 4>{w / 2, h * 0.6f, place(pause, "Continue")[2],
                                                                  place(pause, "Continue")[3]}));
        EXPECT_EQ(place(*doc, "game_over")[0], w / 2);
        EXPECT_EQ(place(*doc, "game_over")[1], h * 0.4f);
        EXPECT_EQ(place(*doc, "mBgLayer"), (std::array<float, 4>{w / 2, h / 2, w, h})) << "the mask covers the canvas";
        EXPECT_EQ(std::string((*findNamed((*doc)["scene"], "scoredLable_n"))["text"].GetString()),
                  std::string((*findNamed(pause["scene"], "scoredLable_n"))["text"].GetString()));
    }
    EXPECT_EQ(pauseTall["scene"]["height"].GetFloat(), 1600.0f);
    ASSERT_FALSE(rowsOf(pause).empty());
    EXPECT_EQ(rowsOf(pauseTall2), rowsOf(pauseTall)) << "paused in the taller window";
    expectRowsNear(rowsOf(pauseBack), rowsOf(pause), "and back where the pause stopped it");

    for (const char* shot : {"home_wide.png", "list_wide.png", "settings_wide.png", "run_wide.png"}) {
        SCOPED_TRACE(shot);
        int width = 0;
        EXPECT_EQ(rawBlackColumns(journey.out() + "/" + shot, &width), std::vector<int>{});
        EXPECT_EQ(width, 1280);
    }

    expectTheWindowShowsTheSame(journey, "window shapes", later, afterFirst);
}

}  // namespace

