#pragma once
// A throw-away world for song tests: a temporary asset root and writable directory (with
// non-ASCII names), fixture files written at test time, and the song singletons dropped at the
// end so each test reads its own tables. Also checks that no engine object is leaked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/AutoreleasePool.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "state/GameInitManagerClass.h"
#include "state/SongRecordManagerClass.h"
#include "testing/HeadlessApp.h"

namespace songs_test {

class SongTestWorld {
  public:
    SongTestWorld() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("trevalon-lieder-\xC3\xBC-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(assets());
        std::filesystem::create_directories(writable());
        eng::setLogToStderr(false);
        // The headless world points the file utilities and the settings store at the folders.
        app_ = std::make_unique<eng::testing::HeadlessApp>(assets().string(), writable().string(), 7u);
        dropSingletons();
        GameInitManagerClass::getInstance()->setIsSongDataEncrypted(false);
        // The game state brings up process-lifetime singletons (languages, texts) on first use;
        // make them exist before counting, so only this test's objects are counted.
        GameDataClass::getInstance();
        dropSingletons();
        eng::AutoreleasePool::drain();
        liveAtStart_ = eng::Ref::liveCount();
    }

    ~SongTestWorld() {
        dropSingletons();
        app_.reset();
        eng::AutoreleasePool::drain();
        EXPECT_EQ(eng::Ref::liveCount(), liveAtStart_) << "engine objects leaked";
        GameInitManagerClass::getInstance()->setIsSongDataEncrypted(false);
        eng::UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        eng::setLogToStderr(true);
    }

    std::filesystem::path assets() const { return root_ / "assets"; }
    eng::testing::HeadlessApp& app() { return *app_; }
    std::filesystem::path writable() const { return root_ / "spieler daten \xC3\xB6"; }

    /// Writes a file under the asset root (parent folders created).
    void writeAsset(const std::string& relative, const std::string& content) const {
        const std::filesystem::path path = assets() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void removeAsset(const std::string& relative) const { std::filesystem::remove(assets() / relative); }

    /// A song list with a header row and the given data rows (17 columns each, see SongModel).
    void writeSongList(const std::string& rows) const {
        writeAsset(
            "data/song_list.csv",
            "Index,ID,Name,Group,Val,Tiles,Full,BPM,Author,Down,Unlock,Coin,NewBpm,Icon,Hot,Free,Bottom\n" +
                rows);
    }

    /// Drops the singletons that read the tables and the store (records, game state, songs).
    static void dropSingletons() {
        SongRecordManagerClass::destroyInstance();
        GameDataClass::destroyInstance();
        SongManagerClass::destroyInstance();
    }

  private:
    std::filesystem::path root_;
    std::unique_ptr<eng::testing::HeadlessApp> app_;
    long liveAtStart_ = 0;
};

/// One song-list row: index, id and BPM, the rest of the columns empty.
inline std::string songRow(int index, int id, const std::string& bpm) {
    return std::to_string(index) + "," + std::to_string(id) + ",Song " + std::to_string(id) + ",,,,," + bpm +
           ",,,,,,,,,\n";
}

/// A song file with one chapter of the given base and one period per (main, second) pair.
inline std::string songFile(double baseBeats,
                            const std::vector<std::pair<std::string, std::string>>& periods) {
    std::string json =
        "{\"chapters\":[{\"bpm\":100,\"baseBeats\":" + std::to_string(baseBeats) + ",\"periods\":[";
    for (size_t i = 0; i < periods.size(); ++i) {
        json += (i ? "," : "") + std::string("{\"main\":\"") + periods[i].first + "\",\"second\":\"" +
                periods[i].second + "\"}";
    }
    return json + "]}]}";
}

}  // namespace songs_test
