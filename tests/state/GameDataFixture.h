#pragma once
// A fresh game-state store per test: scratch asset root (with a small song list) and writable
// directory, a new settings store, and no GameDataClass until the test asks for one.
#include <ctime>
#include <string>

#include "core/AutoreleasePool.h"
#include "data/DataTestDir.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

namespace datatest {

class GameDataFixture {
  public:
    // Columns: index, ID, name, unlock type, unlock value, tiles, score, BPM, author, download flag.
    static constexpr const char* kSongList =
        "Index,ID,Name,UnlockType,UnlockVal,Tiles,Score,BPM,Author,IsDownload\n"
        "0,101,Alpha,0,0,10,100,120,A,0\n"
        "1,102,Beta,0,0,10,100,120,B,1\n"
        "2,103,Gamma,0,0,10,100,120,C,0\n"
        "3,104,Delta,0,0,10,100,120,D,1\n";

    GameDataFixture() {
        dir_.write("assets/data/song_list.csv", kSongList);
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setWritablePath(dir_.path() + "writable/");
        files->setSearchPaths({dir_.path() + "assets/"});
        eng::UserDefault::destroyInstance();
        GameDataClass::destroyInstance();
        SongManagerClass::destroyInstance();
    }
    ~GameDataFixture() {
        GameDataClass::destroyInstance();
        SongManagerClass::destroyInstance();
        eng::UserDefault::destroyInstance();
        eng::FileUtils::getInstance()->setSearchPaths({});
        eng::AutoreleasePool::drain();
    }

    eng::UserDefault* store() const { return eng::UserDefault::getInstance(); }
    /// The store as the game loads it (a new instance each time after relaunch()).
    GameDataClass* data() const { return GameDataClass::getInstance(); }
    /// Simulates a new launch: the object goes, the settings stay.
    void relaunch() const { GameDataClass::destroyInstance(); }

    static int today() {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_mday;
    }
    /// A day of the month that is not today.
    static int otherDay() { return today() % 28 + 1; }

    const DataTestDir& dir() const { return dir_; }

  private:
    DataTestDir dir_;
};

}  // namespace datatest
