// Song audio in the player's mp3/ folder that is not a whole song (what older versions kept as
// done: an empty file, an error page, a cut-off download) is never trusted because it exists:
// the song's play button fetches it again, the bad copy is moved aside, and the song plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <thread>

#include "support/JourneyRun.h"
#include "support/NginxSongServer.h"

namespace {

namespace fs = std::filesystem;
using namespace trevalon_test;

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string sceneClassOf(const rapidjson::Value& doc) {
    return doc.IsObject() && doc["scene"].IsObject() ? doc["scene"]["class"].GetString() : "";
}

TEST(BrokenSongAudio, EachKindOfBrokenFileIsFetchedAgainAndPlayed) {
    NginxSongServer server;
    ASSERT_TRUE(server.ok()) << "the song server did not start: " << server.startOutput();
    JourneyRun journey("broken song audio");
    const ChildResult first = journey.launch("first_launch.script", {"--day", "3"});
    ASSERT_EQ(first.exitCode, 0) << first.output;

    const std::string served = readBytes(std::string(TREVALON_BINARY_DIR) + "/content/server/mp3/12.mp3");
    ASSERT_GT(served.size(), 10000u);
    const struct {
        const char* what;
        std::string bytes;
    } broken[] = {
        {"an empty file", ""},
        {"an error page", "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>\n"},
        {"a cut-off download", served.substr(0, served.size() / 2)},
    };
    const fs::path song = fs::path(journey.data()) / "mp3" / "12.mp3";
    int day = 4;
    int requests = 0;
    for (const auto& b : broken) {
        SCOPED_TRACE(b.what);
        fs::create_directories(song.parent_path());
        std::ofstream(song, std::ios::binary | std::ios::trunc) << b.bytes;
        const ChildResult run = journey.launch("download.script", {"--day", std::to_string(day++), "--song-cdn",
                                                                   server.cdnUrl(), "--web-time-url", server.webTimeUrl()});
        ASSERT_EQ(run.exitCode, 0) << run.output;

        EXPECT_NE(findClass(journey.dump("downloading.json")["scene"], "DownLoadLayerClass"), nullptr)
            << "the broken file was taken for the song";
        ++requests;
        // nginx may write the log line a moment after the reply.
        for (int i = 0; i < 50 && server.requestCount("/mp3/12.mp3") < requests; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(server.requestCount("/mp3/12.mp3"), requests) << server.log();
        EXPECT_TRUE(readBytes(song) == served) << "the song in mp3/ is not the served one";
        EXPECT_TRUE(readBytes(song.string() + ".damaged") == b.bytes) << "the broken copy was not kept aside";
        const auto playing = journey.dump("playing.json");
        EXPECT_EQ(sceneClassOf(playing), "GameSceneClass");
        EXPECT_EQ(setting(playing, "curr_play_song"), "12");
        EXPECT_NE(findNamed(playing["scene"], "blocksLayer"), nullptr);
    }
    // Only the last bad copy is kept.
    int aside = 0;
    for (const auto& e : fs::directory_iterator(song.parent_path()))
        aside += e.path().filename().string().find("damaged") != std::string::npos;
    EXPECT_EQ(aside, 1);
}

}  // namespace
