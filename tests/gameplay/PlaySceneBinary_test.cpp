// The built binary, run headless: a new player's first launch reaches a real run on the play
// scene that start-up registered.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <rapidjson/document.h>

#include "gameplay/PlaySceneTestWorld.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, which
// then fails as JSON in the parse check below.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PlaySceneBinaryTest, ANewPlayersFirstLaunchPlaysTheFirstSongOnThePlayScene) {
    const fs::path dir = fs::temp_directory_path() / ("trevalon-play-binary-" + std::to_string(::getpid()));
    // Leftovers of an earlier process with the same id would make the player a returning one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string script = readFile(fs::path(TREVALON_SOURCE_DIR) / "tests/gameplay/scripts/first_run_binary.script");
    // Each search starts again from the beginning, which ends as long as the folder's path does
    // not itself contain "$OUT".
    for (size_t at = script.find("$OUT"); at != std::string::npos; at = script.find("$OUT")) {
        script.replace(at, 4, dir.string());
    }
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before the binary reads it.
    std::ofstream(dir / "s.script") << script;
    // The paths are quoted for the shell, and the fixed seed keeps the run repeatable.
    const std::string command = std::string(TREVALON_BINARY_DIR) + "/trevalon --headless --assets '" +
                                TREVALON_STAGED_ASSETS + "' --data '" + (dir / "data").string() +
                                "' --seed 3 --script '" + (dir / "s.script").string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // The result of system is a wait status: a binary killed by a signal fails here just like a
    // non-zero exit code. The command is printed so it can be repeated by hand.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    // Both dumps, before and after the touch, must show the same scene and the same named parts.
    for (const char* name : {"first.json", "run.json"}) {
        SCOPED_TRACE(name);
        rapidjson::Document doc;
        ASSERT_FALSE(doc.Parse(readFile(dir / name).c_str()).HasParseError());
        const rapidjson::Value& scene = doc["scene"];
        EXPECT_STREQ(scene["class"].GetString(), "GameSceneClass");
        for (const char* child : {"mLoadingLogo", "blocksLayer", "mTopBarLayer_n", "scoredProgressBar", "mStar3",
                                  "scoredLable_n", "bestScore", "mBackBtn_n"}) {
            EXPECT_NE(playscene_test::findDumped(scene, child), nullptr) << child;
        }
        // A first game shows no hearts: it costs none.
        EXPECT_EQ(playscene_test::findDumped(scene, "Life0"), nullptr);
    }
    // The touch started the run: the guide faded and the tiles scrolled down.
    rapidjson::Document first, run;
    // Parsed again into documents that outlive the loop, because the pointers found below refer
    // into them.
    first.Parse(readFile(dir / "first.json").c_str());
    run.Parse(readFile(dir / "run.json").c_str());
    // The guide must still be in the tree, faded to opacity 0 and not removed.
    const rapidjson::Value* guide = playscene_test::findDumped(run["scene"], "mGuideBg");
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ((*guide)["opacity"].GetInt(), 0);
    const rapidjson::Value* before = playscene_test::findDumped(first["scene"], "blocksLayer");
    const rapidjson::Value* after = playscene_test::findDumped(run["scene"], "blocksLayer");
    ASSERT_TRUE(before != nullptr && after != nullptr);
    // Holds the highest row's y in each dump, index 0 before the touch and 1 after it. Rows at
    // 100, 500 and 900 would give 900.
    float top[2] = {0, 0};
    int k = 0;
    for (const rapidjson::Value* board : {before, after}) {
        for (const auto& row : (*board)["children"].GetArray()) {
            if (std::string(row["class"].GetString()) == "BlockRowClass") top[k] = std::max(top[k], row["y"].GetFloat());
        }
        ++k;
    }
    // The start value is 0, so this fails when the first dump has no row above 0, and the
    // comparison after it cannot pass on an empty board.
    EXPECT_GT(top[0], 0.0f);
    EXPECT_NE(top[0], top[1]);
    fs::remove_all(dir);
}

}  // namespace
