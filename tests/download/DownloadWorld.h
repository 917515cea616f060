#pragma once
// A download world: the staged game (song 12, one of the downloadable ones, current) on a
// running scene, and a song server on a free loopback port that the game's settings point at:
// nginx with the deployed site, or the server that misbehaves on purpose. Network results arrive
// on worker threads, so waits are bounded in wall time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Director.h"
#include "core/Scene.h"
#include "download/HttpDownLoadingHelperClass.h"
#include "download/SongServerSettingsClass.h"
#include "gameplay/BoardTestWorld.h"
#include "services/FileUtils.h"
#include "services/HttpClient.h"
#include "support/FaultServerProcess.h"
#include "support/NginxSongServer.h"

namespace download_test {

constexpr int kSong = 12;
constexpr const char* kFile = "12.mp3";

/// Song download limits short enough for a stalled answer to fail within seconds.
inline eng::NetworkLimits testLimits() {
    eng::NetworkLimits limits = eng::NetworkLimits::forDownloads();
    limits.connectTimeoutSeconds = 5;
    limits.lowSpeedBytesPerSecond = 1;
    limits.lowSpeedSeconds = 2;
    limits.totalTimeoutSeconds = 30;
    return limits;
}

/// Steps frames of app (about 4 ms of wall time each) until done() or wallSeconds have passed;
/// false on time-out.
inline bool runUntil(eng::testing::HeadlessApp& app, const std::function<bool()>& done, double wallSeconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        app.stepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return true;
}

/// Points the game's download settings at server for one test, and forgets every download
/// (and the HTTP client) at the end.
class ServerSettings {
  public:
    explicit ServerSettings(const trevalon_test::SongServerProcess& server) {
        SongServerSettingsClass::getInstance()->setCommandLineOverrides_fuc(server.cdnUrl(), server.webTimeUrl());
        HttpDownLoadingHelperClass::getInstance()->setNetworkLimits_fuc(testLimits());
    }
    ~ServerSettings() {
        HttpDownLoadingHelperClass::destroyInstance();
        eng::HttpClient::destroyInstance();
        SongServerSettingsClass::getInstance()->setCommandLineOverrides_fuc("", "");
    }
    ServerSettings(const ServerSettings&) = delete;
    ServerSettings& operator=(const ServerSettings&) = delete;
};

class DownloadWorld {
  public:
    /// The song server as deployed (nginx) on the build's downloadable songs.
    DownloadWorld() : DownloadWorld(std::make_unique<trevalon_test::NginxSongServer>()) {}
    /// The song server that misbehaves as faultArgs say, e.g. {"--fault", "drop"}.
    explicit DownloadWorld(const std::vector<std::string>& faultArgs)
        : DownloadWorld(std::make_unique<trevalon_test::FaultServerProcess>(faultArgs)) {}
    explicit DownloadWorld(std::unique_ptr<trevalon_test::SongServerProcess> server)
        : board_(kSong, false), server_(std::move(server)), settings_(*server_) {
        EXPECT_TRUE(server_->ok()) << "the song server did not start\n" << server_->log();
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        app().stepFrames(1);
    }

    eng::testing::HeadlessApp& app() { return board_.app(); }
    trevalon_test::SongServerProcess& server() { return *server_; }

    bool runUntil(const std::function<bool()>& done, double wallSeconds = 20.0) {
        return download_test::runUntil(app(), done, wallSeconds);
    }
    /// Keeps stepping for wallSeconds (to see that nothing more happens).
    void settle(double wallSeconds) {
        runUntil([] { return false; }, wallSeconds);
    }

    /// Where the song's file is stored.
    static std::string storedPath() { return eng::FileUtils::getInstance()->getWritablePath() + "mp3/" + kFile; }
    /// What the server sends for the song.
    static std::string servedPath() { return std::string(TREVALON_BINARY_DIR) + "/content/server/mp3/" + kFile; }
    /// The names in the writable "mp3/" folder (temporary files included).
    static std::vector<std::string> storedNames() {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(eng::FileUtils::getInstance()->getWritablePath() + "mp3/", ec))
            names.push_back(e.path().filename().string());
        return names;
    }

  private:
    board_test::StagedBoardWorld board_;
    std::unique_ptr<trevalon_test::SongServerProcess> server_;
    ServerSettings settings_;  // goes first: downloads end before the world does
};

}  // namespace download_test
