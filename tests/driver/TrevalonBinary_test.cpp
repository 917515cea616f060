// The built trevalon binary, run headless with a script, as reviewers and CI use it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <rapidjson/document.h>

#include "render/ImageDecoder.h"
#include "support/ChildProcess.h"
#include "support/TrevalonRun.h"

namespace {

namespace fs = std::filesystem;

using trevalon_test::RunResult;
using trevalon_test::runTrevalon;

std::string quoted(const std::string& s) { return trevalon_test::shellQuoted(s); }
std::string readFile(const fs::path& p) { return trevalon_test::readWholeFile(p.string()); }

// Depth-first search for a node with the given name in a dumped tree.
const rapidjson::Value* findNode(const rapidjson::Value& node, const std::string& name) {
    if (node.IsObject() && node.HasMember("name") && name == node["name"].GetString()) return &node;
    if (!node.IsObject() || !node.HasMember("children")) return nullptr;
    for (const auto& child : node["children"].GetArray()) {
        if (const auto* found = findNode(child, name)) return found;
    }
    return nullptr;
}

class TrevalonBinary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(TREVALON_BINARY_DIR "/trevalon")) << "build the trevalon target first";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(TREVALON_BINARY_DIR) / "test-data" / (std::string("driver binary ü ") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    std::string writeScript(const std::string& text) {
        const fs::path p = dir_ / "script.txt";
        std::ofstream(p) << text;
        return p.string();
    }
    std::string headlessArgs(const std::string& script) const {
        return "--headless --assets " + quoted(TREVALON_STAGED_ASSETS) + " --data " + quoted((dir_ / "data").string()) +
               " --seed 3 --script " + quoted(script);
    }
    fs::path dir_;
};

TEST_F(TrevalonBinary, ScriptDumpsTheFirstSceneAndTheSettings) {
    const fs::path first = dir_ / "first.json";
    const fs::path second = dir_ / "after background.json";
    // A bad line refuses the whole script before anything runs.
    std::string script = writeScript("wait 0.5\ndump " + first.string() + "\nfly 1 2\n");
    RunResult bad = runTrevalon(headlessArgs(script));
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("line 3"), std::string::npos) << bad.output;
    EXPECT_FALSE(fs::exists(first));

    script = writeScript("# start-up, then a trip to the background\n"
                         "wait 0.5\n"
                         "dump " + first.string() + "\n"
                         "tap 360 640\n"
                         "key back\n"
                         "background\n"
                         "wait 2\n"
                         "foreground\n"
                         "video viewed\n"
                         "dump " + second.string() + "\n"
                         "shot " + (dir_ / "screen.png").string() + "\n"
                         "quit\n"
                         "dump " + (dir_ / "after quit.json").string() + "\n");
    RunResult ok = runTrevalon(headlessArgs(script));
    ASSERT_EQ(ok.exitCode, 0) << ok.output;

    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(readFile(first).c_str()).HasParseError()) << readFile(first);
    const rapidjson::Value& scene = doc["scene"];
    ASSERT_TRUE(scene.IsObject());
    EXPECT_STREQ(scene["class"].GetString(), "SplashSceneClass");
    // The default 288 x 576 frame is 1:2, so the design canvas is 720 x 1440.
    EXPECT_FLOAT_EQ(scene["width"].GetFloat(), 720.0f);
    EXPECT_FLOAT_EQ(scene["height"].GetFloat(), 1440.0f);
    // Half a second into the splash: the bar has run 30 frames of one percent.
    const rapidjson::Value* label = findNode(scene, "progressLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ((*label)["text"].GetString(), "Loading...30%");
    EXPECT_NEAR((*label)["x"].GetFloat(), 360.0f, 0.5f);
    ASSERT_NE(findNode(scene, "loding_bg"), nullptr);
    EXPECT_TRUE(doc["settings"].IsObject());
    const auto framesAtFirst = doc["frames"].GetUint64();
    EXPECT_EQ(framesAtFirst, 30u);

    rapidjson::Document after;
    ASSERT_FALSE(after.Parse(readFile(second).c_str()).HasParseError());
    // One frame for the tap, none while in the background.
    EXPECT_EQ(after["frames"].GetUint64(), framesAtFirst + 1);
    EXPECT_FALSE(fs::exists(dir_ / "after quit.json"));

    // The screenshot has the window's size and shows the dark stand-in scene.
    const std::string png = readFile(dir_ / "screen.png");
    SDL_Surface* picture =
        eng::decodeImage(reinterpret_cast<const unsigned char*>(png.data()), png.size(), "screen.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 288);
    EXPECT_EQ(picture->h, 576);
    const auto* corner = static_cast<const unsigned char*>(picture->pixels) + 10 * picture->pitch + 10 * 4;
    EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 60) << int(corner[0]) << "," << int(corner[1]) << ","
                                                           << int(corner[2]);
    SDL_FreeSurface(picture);
}

TEST_F(TrevalonBinary, CommandLineErrorsExitNonZero) {
    const struct {
        std::string args;
        const char* expected;
    } cases[] = {
        {"--bogus", "unknown option"},
        {"--headless --size 12", "--size"},
        {"--script x.txt", "x.txt"},  // a window plays scripts too, but not a missing one
        {headlessArgs((dir_ / "missing.txt").string()), "missing.txt"},
    };
    for (const auto& c : cases) {
        RunResult r = runTrevalon(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
    }
    RunResult help = runTrevalon("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

// One game per data folder: while a game runs a second start exits at once, naming the folder,
// and touches nothing, whatever was deleted from the folder meanwhile (an older version's lock
// file, say); once the first game has ended the next one starts.
TEST_F(TrevalonBinary, ASecondGameOnTheSameDataFolderIsRefused) {
    const std::string script = writeScript("wait 0.5\nquit\n");
    const fs::path data = dir_ / "data";
    ASSERT_EQ(runTrevalon(headlessArgs(script)).exitCode, 0);

    const fs::path started = dir_ / "first started.json";
    const fs::path firstScript = dir_ / "first.txt";
    std::ofstream(firstScript) << "dump " << started.string() << "\nrealwait 4\nquit\n";
    trevalon_test::ChildProcess first;
    ASSERT_TRUE(first.start(trevalon_test::trevalonBinary(),
                            {"--headless", "--assets", TREVALON_STAGED_ASSETS, "--data", data.string(), "--seed", "3",
                             "--script", firstScript.string()}));
    for (int i = 0; i < 1000 && !fs::exists(started); ++i) ::usleep(10 * 1000);
    ASSERT_TRUE(fs::exists(started)) << "the first game did not start";
    for (const auto& e : fs::directory_iterator(data))
        if (e.is_regular_file() && e.path().filename().string().ends_with(".lock")) fs::remove(e.path());
    const std::string storeBefore = readFile(data / "settings.db");
    RunResult second = runTrevalon(headlessArgs(script));
    EXPECT_EQ(second.exitCode, 3) << second.output;
    EXPECT_NE(second.output.find("already running on the data folder " + data.string()), std::string::npos)
        << second.output;
    EXPECT_EQ(readFile(data / "settings.db"), storeBefore);
    const trevalon_test::ChildResult firstEnd = first.wait(60);
    EXPECT_EQ(firstEnd.exitCode, 0) << firstEnd.output;

    // The next start goes ahead, and clears the half downloads an earlier game left behind,
    // whoever owns the process id in their names now (this test's own, a live process that is
    // no game).
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    fs::create_directories(data / "mp3");
    const fs::path halves[] = {data / "mp3" / ("5.mp3.part-" + std::to_string(gone) + "-0"),
                               data / "mp3" / ("6.mp3.part-" + std::to_string(::getpid()) + "-1")};
    for (const fs::path& half : halves) std::ofstream(half) << "half a song";
    EXPECT_EQ(runTrevalon(headlessArgs(script)).exitCode, 0);
    for (const fs::path& half : halves) EXPECT_FALSE(fs::exists(half)) << half;
}

// A settings store that cannot be opened is reported and left exactly as it is, never replaced
// by defaults.
TEST_F(TrevalonBinary, AStoreThatCannotBeOpenedStopsTheStartAndStaysAsItIs) {
    const std::string script = writeScript("wait 0.5\nquit\n");
    const fs::path db = dir_ / "data" / "settings.db";
    ASSERT_EQ(runTrevalon(headlessArgs(script)).exitCode, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                  "INSERT OR REPLACE INTO settings VALUES ('golds_sec', 'OTk5');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    RunResult locked = runTrevalon(headlessArgs(script));
    EXPECT_EQ(locked.exitCode, 3) << locked.output;
    EXPECT_NE(locked.output.find("cannot be opened"), std::string::npos) << locked.output;
    EXPECT_NE(locked.output.find(db.string()), std::string::npos) << locked.output;
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    for (const auto& e : fs::directory_iterator(dir_ / "data"))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    // The coins written under the lock are still there for the next start.
    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &check), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(check, "SELECT value FROM settings WHERE key='golds_sec'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "OTk5");
    sqlite3_finalize(st);
    sqlite3_close(check);
}

// A damaged copy of the packaged assets: the start logs every file of the wrong size by name,
// and --verify-assets also finds a changed byte and fails.
TEST_F(TrevalonBinary, DamagedAssetsAreNamedAtStartAndFailVerification) {
    const fs::path assets = dir_ / "assets";
    fs::copy(TREVALON_STAGED_ASSETS, assets, fs::copy_options::recursive);
    const std::string verify = "--verify-assets --assets " + quoted(assets.string());
    RunResult whole = runTrevalon(verify);
    EXPECT_EQ(whole.exitCode, 0) << whole.output;
    EXPECT_EQ(whole.output.rfind("0 of ", 0), 0u) << whole.output;

    fs::path song;
    for (const auto& e : fs::directory_iterator(assets / "cv"))
        if (e.path().extension() == ".mp3") song = e.path();
    ASSERT_FALSE(song.empty());
    fs::resize_file(song, fs::file_size(song) / 2);  // half a song
    {
        std::fstream table(assets / "data" / "difficulty.csv", std::ios::in | std::ios::out | std::ios::binary);
        table.seekp(30);
        table.put('#');  // one byte changed, same size
    }
    const std::string songName = "cv/" + song.filename().string();
    RunResult damaged = runTrevalon(verify);
    EXPECT_EQ(damaged.exitCode, 1) << damaged.output;
    EXPECT_NE(damaged.output.find("damaged: " + songName), std::string::npos) << damaged.output;
    EXPECT_NE(damaged.output.find("damaged: data/difficulty.csv"), std::string::npos) << damaged.output;

    const std::string script = writeScript("wait 0.5\nquit\n");
    RunResult started = runTrevalon("--headless --assets " + quoted(assets.string()) + " --data " +
                                    quoted((dir_ / "data").string()) + " --script " + quoted(script));
    EXPECT_EQ(started.exitCode, 0) << started.output;
    EXPECT_NE(started.output.find("damaged packaged file " + songName), std::string::npos) << started.output;
}

}  // namespace

TEST_F(TrevalonBinary, RelativeAssetAndDataFoldersAreTakenFromTheWorkingFolder) {
    // ./run passes "build/assets"; the game must find its tables through a relative root too.
    const std::string script = writeScript("wait 0.2\ndump " + (dir_ / "relative.json").string() + "\n");
    const std::string command = "cd " + quoted(TREVALON_BINARY_DIR) + " && " + quoted(TREVALON_BINARY_DIR "/trevalon") +
                                " --headless --assets assets --data " +
                                quoted(fs::relative(dir_ / "data", TREVALON_BINARY_DIR).string()) +
                                " --seed 3 --script " + quoted(script) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> chunk{};
    size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) output.append(chunk.data(), n);
    ASSERT_EQ(::pclose(pipe), 0) << output;
    EXPECT_EQ(output.find("could not be read"), std::string::npos) << output;
    EXPECT_EQ(output.find("file not found"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(dir_ / "data" / "settings.db"));
}
