// Damaged packaged files, each kind of damage on each kind of file a start reads: the game
// neither crashes nor plays an endless run without tiles, it tells the player that files are
// damaged, and --verify-assets fails naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/ChildProcess.h"
#include "support/JourneyRun.h"

namespace {

namespace fs = std::filesystem;
using namespace trevalon_test;

// The order is fixed: caseName uses each value as an index into its array of names, so a new kind
// of damage needs its name there at the same position, and its own case in damaged().
enum class Damage { Truncated, Emptied, RandomBytes };

// One test case: a single file spoiled in a single way, the rest of the package left whole.
struct DamageCase {
    const char* file;  // relative to the asset root
    Damage damage;
};

// Declared ahead of its body because PrintTo calls it first.
std::string caseName(const ::testing::TestParamInfo<DamageCase>& info);
// GoogleTest finds this by argument lookup and prints the case's name in failure messages instead
// of its raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << caseName({c, 0}); }

// GoogleTest accepts only letters, digits and underscores in a parameter name, so every other
// character becomes an underscore: "song/1_all" with Truncated gives "song_1_all_truncated". Names
// must also be unique within the suite.
std::string caseName(const ::testing::TestParamInfo<DamageCase>& info) {
    std::string name = info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    const char* damage[] = {"truncated", "emptied", "random_bytes"};
    return name + "_" + damage[static_cast<int>(info.param.damage)];
}

// A file that can't be opened reads as an empty string; callers tell that apart by asserting on
// the content or on the parsed dump.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncated keeps the first half, rounded down (5 bytes leave 2). RandomBytes keeps the length, so
// a size check alone can't notice it.
std::string damaged(const std::string& whole, Damage damage) {
    switch (damage) {
        case Damage::Truncated:
            return whole.substr(0, whole.size() / 2);
        case Damage::Emptied:
            return "";
        case Damage::RandomBytes: {
            // The fixed seed gives the same bytes on every run, so a failing case can be repeated.
            std::mt19937 random(26);
            std::string bytes(whole.size(), '\0');
            for (char& c : bytes) c = static_cast<char>(random() & 0xff);
            return bytes;
        }
    }
    // Reached only by a value outside the enumerators.
    return whole;
}

// RapidJSON asserts when a missing member is read, so the member is looked for before it is used.
// Without a scene object the result is an empty string.
std::string sceneClassOf(const rapidjson::Value& doc) {
    return doc.IsObject() && doc.HasMember("scene") && doc["scene"].IsObject() ? doc["scene"]["class"].GetString()
                                                                                : "";
}

class DamagedPackage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedPackage, StartsTellsThePlayerNeverPlaysAnEmptyRunAndFailsVerification) {
    const DamageCase c = GetParam();
    const std::string label = "damaged package " + caseName({c, 0});
    const fs::path root = fs::path(TREVALON_BINARY_DIR) / "test-data" / label;
    // Leftovers of an earlier run would make the copy fail on existing files and would turn the
    // first launch into a later one.
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path assets = root / "assets";
    // Hard links avoid duplicating the content but share it with the staged tree, so nothing below
    // may write into one of these files in place.
    fs::copy(TREVALON_STAGED_ASSETS, assets, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    const std::string whole = readBytes(assets / c.file);
    ASSERT_FALSE(whole.empty()) << c.file;
    fs::remove(assets / c.file);  // a hard link: the staged file stays whole
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the game starts.
    std::ofstream(assets / c.file, std::ios::binary) << damaged(whole, c.damage);

    const ChildResult verify = runChild(trevalonBinary(), {"--verify-assets", "--assets", assets.string()});
    EXPECT_EQ(verify.exitCode, 1) << verify.output;
    EXPECT_NE(verify.output.find(std::string("damaged: ") + c.file), std::string::npos) << verify.output;

    // The script's dumps go to out/, the player's folder is new: a first launch.
    const fs::path out = root / "out";
    fs::create_directories(out);
    std::string script = readBytes(fs::path(TREVALON_SOURCE_DIR) / "tests/journeys/damaged_package.script");
    // Each search resumes where the last replacement began; 5 is the length of the placeholder.
    for (auto at = script.find("@OUT@"); at != std::string::npos; at = script.find("@OUT@", at))
        script.replace(at, 5, out.string());
    std::ofstream(root / "play.script") << script;
    const ChildResult run = runChild(trevalonBinary(),
                                     {"--headless", "--assets", assets.string(), "--data", (root / "data").string(),
                                      "--size", "360x640", "--seed", "7", "--day", "3", "--script",
                                      (root / "play.script").string()},
                                     {"LANG=en_US.UTF-8", "-LC_ALL", "-LC_MESSAGES"}, 120.0);
    // Checked before the exit code, so that a hang is reported as a hang.
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    rapidjson::Document start, end;
    start.Parse(readBytes(out / "start.json").c_str());
    end.Parse(readBytes(out / "end.json").c_str());
    // A dump that is missing or doesn't parse leaves its document null; this stops the test before
    // members are read from it.
    ASSERT_TRUE(start.IsObject() && end.IsObject());

    // Long after the touch the run has ended (the settlement of the first game) or none began.
    const std::string scene = sceneClassOf(end);
    // A game scene passes only with the settlement or the revive offer on it; one still running
    // with neither is the endless run.
    EXPECT_TRUE(scene == "HomeSceneClass" ||
                (scene == "GameSceneClass" && (findClass(end["scene"], "GameOverClass") != nullptr ||
                                               findClass(end["scene"], "GameReliveDialogClass") != nullptr)))
        << "left on " << scene << " with no end of the run in sight";
    // The first launch plays the first song that reads: not a damaged one.
    if (sceneClassOf(start) == "GameSceneClass" && std::string(c.file).rfind("song/", 0) == 0) {
        // The damaged song is number 1, so a run that starts by itself must have moved on to
        // number 2.
        EXPECT_EQ(setting(start, "curr_play_song"), "2");
    }

    // Told, above whatever screen is up.
    const rapidjson::Value* notice = start.HasMember("overlay") && start["overlay"].IsObject()
                                         ? findNamed(start["overlay"], "damagedContentNotice")
                                         : nullptr;
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(notice, nullptr) << "the player is not told";
    EXPECT_TRUE((*notice)["visible"].GetBool());

    // Launched again, the song list marks the damaged song and says why.
    if (std::string(c.file).rfind("song/", 0) == 0) {
        // This launch reuses the same data folder, so it is a returning player's and is expected
        // to open home instead of a song.
        std::ofstream(root / "home.script") << "wait 3\ndump " << (out / "home.json").string() << "\n";
        const ChildResult again = runChild(trevalonBinary(),
                                           {"--headless", "--assets", assets.string(), "--data", (root / "data").string(),
                                            "--size", "360x640", "--seed", "7", "--day", "4", "--script",
                                            (root / "home.script").string()},
                                           {"LANG=en_US.UTF-8", "-LC_ALL", "-LC_MESSAGES"}, 120.0);
        ASSERT_EQ(again.exitCode, 0) << again.output;
        rapidjson::Document home;
        home.Parse(readBytes(out / "home.json").c_str());
        ASSERT_EQ(sceneClassOf(home), "HomeSceneClass");
        const rapidjson::Value* author = findNamed(home["scene"], "author");  // the first row's
        ASSERT_NE(author, nullptr);
        // The English wording depends on the LANG value passed to the launch.
        EXPECT_STREQ((*author)["text"].GetString(), "Unavailable: damaged song file");
    }
}

// Four files by three kinds of damage make twelve cases, each with its own folder named after it.
// A new file needs one line per kind.
INSTANTIATE_TEST_SUITE_P(EachFileAndDamage, DamagedPackage,
                         ::testing::Values(DamageCase{"song/1_all", Damage::Truncated},
                                           DamageCase{"song/1_all", Damage::Emptied},
                                           DamageCase{"song/1_all", Damage::RandomBytes},
                                           DamageCase{"data/song_list.csv", Damage::Truncated},
                                           DamageCase{"data/song_list.csv", Damage::Emptied},
                                           DamageCase{"data/song_list.csv", Damage::RandomBytes},
                                           DamageCase{"language/english/strMap.xml", Damage::Truncated},
                                           DamageCase{"language/english/strMap.xml", Damage::Emptied},
                                           DamageCase{"language/english/strMap.xml", Damage::RandomBytes},
                                           DamageCase{"manifest.txt", Damage::Truncated},
                                           DamageCase{"manifest.txt", Damage::Emptied},
                                           DamageCase{"manifest.txt", Damage::RandomBytes}),
                         caseName);

}  // namespace
