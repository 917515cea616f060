// Start-up data loading: the 300-song list and the 41-row difficulty table (through the song
// catalogue) plus the first use of the game-state store (every settings key read, day check,
// launch counter written), as one figure. The settings store itself is already open, as it is
// after the language manager's start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/AutoreleasePool.h"
#include "core/Log.h"
#include "data/GCCsvHelperClass.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

namespace {

// Writes generated song and difficulty tables into a throw-away folder, points the file layer at
// it, and times loading from there. A BenchWorld has to exist before the loads, since its
// constructor sets the paths; its destructor drops the singletons before the folder goes. One
// benchmark loads through the song manager and the game-state store, the other runs the bare CSV
// reader on the same song list.
class BenchWorld {
  public:
    BenchWorld() {
        eng::setLogToStderr(false);
        // The process id keeps two runs at the same time out of each other's files.
        root_ =
            std::filesystem::temp_directory_path() / ("trevalon-data-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "assets/data");
        std::ofstream songs(root_ / "assets/data/song_list.csv");
        songs << "Index,ID,FileName,UnlockType,UnlockVal,TilesNum,FullScore,BPM,Author,IsDownload,IsUnLock,"
                 "UnLockCoin,NewBpm,IconType,IsHot,IsFreeAndNodown,IsBottom\r\n";
        for (int i = 0; i < 300; ++i) {
            // The quoted name holds a comma, so splitting on every comma would shift the columns
            // after it. Row 5 starts 5,1005,"Song 5, part one",1,15,205,6035,95.5; the last column
            // is 1 only in row 299.
            songs << i << ',' << 1000 + i << ",\"Song " << i << ", part one\"," << i % 4 << ',' << i * 3
                  << ',' << 200 + i << ',' << 6000 + i * 7 << ',' << 90 + i % 60 << ".5,Author " << i << ','
                  << i % 2 << ',' << i % 4 << ',' << i * 10 << ',' << 100 + i % 40 << ',' << i % 3 << ','
                  << i % 2 << ",0," << (i == 299) << "\r\n";
        }
        std::ofstream levels(root_ / "assets/data/difficulty.csv");
        levels << "Level";
        for (int c = 1; c < 18; ++c) levels << ",C" << c;
        levels << "\n";
        for (int r = 0; r < 41; ++r) {
            levels << r;
            // Every third column is a fraction, written with six decimals: row 2 has 3 in C1 and
            // 3.500000 in C3.
            for (int c = 1; c < 18; ++c)
                levels << ',' << (c % 3 == 0 ? std::to_string(r * 0.25 + c) : std::to_string(r + c));
            levels << "\n";
        }
        // Closing flushes the buffered rows, so both tables are complete on disk before anything
        // can look for them.
        levels.close();
        songs.close();
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setWritablePath((root_ / "writable").string());
        files->setSearchPaths({(root_ / "assets").string()});
        // Dropped only after the writable path is set, so the store fetched next is a new one
        // created under that path.
        eng::UserDefault::destroyInstance();
        eng::UserDefault* store = eng::UserDefault::getInstance();
        // A returning player: every key present.
        store->setBoolForKey("mIsFirstGame_n", false);
        store->setStringForKey("golds_sec", "MTIzNA==");
        store->setIntegerForKey("best_tiles", 321);
        store->setIntegerForKey("mSaveGetStarCount", 45);
        store->setIntegerForKey("mCurDay_n", 0);
    }
    ~BenchWorld() {
        GameDataClass::destroyInstance();
        SongManagerClass::destroyInstance();
        eng::UserDefault::destroyInstance();
        eng::AutoreleasePool::drain();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

  private:
    std::filesystem::path root_;
};

void BM_StartupDataLoad(benchmark::State& state) {
    BenchWorld world;
    for (auto _ : state) {
        // Without this teardown later rounds would only fetch the live singletons and load
        // nothing. It sits inside the timed loop, so its cost is part of the figure.
        SongManagerClass::destroyInstance();
        GameDataClass::destroyInstance();
        eng::AutoreleasePool::drain();
        SongManagerClass* songs = SongManagerClass::getInstance();
        GameDataClass* data = GameDataClass::getInstance();
        benchmark::DoNotOptimize(songs->getSongCount());
        benchmark::DoNotOptimize(data->getGoldNum_n());
    }
    state.counters["songs"] = SongManagerClass::getInstance()->getSongCount();
    state.counters["levels"] = SongManagerClass::getInstance()->getDifficultyCount();
}
BENCHMARK(BM_StartupDataLoad)->Unit(benchmark::kMillisecond);

// The CSV reader alone on the song list, for comparison.
void BM_CsvSongList(benchmark::State& state) {
    BenchWorld world;
    for (auto _ : state) {
        // A new reader each round, so no rows carry over from the last one.
        GCCsvHelperClass csv;
        benchmark::DoNotOptimize(csv.openAndResolveFile_fuc("data/song_list.csv"));
    }
}
BENCHMARK(BM_CsvSongList)->Unit(benchmark::kMicrosecond);

}  // namespace
