// Loading a long song (5,000 main-track notes) from plain JSON and from its Base64 form: the
// text parse alone, and the whole load through SongManagerClass (file read, decode, parse).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Log.h"
#include "services/FileUtils.h"
#include "songs/SongFileParserClass.h"
#include "songs/SongManagerClass.h"
#include "songs/SongModel.h"
#include "state/GameInitManagerClass.h"
#include "state/LumoDataCodec.h"

namespace {

constexpr int kMainNotes = 5000;

// 50 periods of 100 main notes (single pitches, chords, glides and rests) and a second track.
std::string longSongJson() {
    // Seven tokens are repeated in order, so single notes, chords, glides and rests stay evenly
    // mixed.
    static const char* tokens[] = {"c1[K]",  "(c1&e1&g1)[L]", "d1~e1[M]", "O[L]",
                                   "#f2[J]", "a[KL]",         "C-99[L]"};
    std::string json = "{\"chapters\":[{\"bpm\":120,\"baseBeats\":32,\"periods\":[";
    for (int p = 0; p < kMainNotes / 100; ++p) {
        json += p ? ",{\"main\":\"" : "{\"main\":\"";
        for (int n = 0; n < 100; ++n) {
            // The index runs on across periods instead of restarting: 100 % 7 is 2, so the second
            // period begins with the third token and neighbouring periods differ in text.
            json += (n ? "," : "") + std::string(tokens[(p * 100 + n) % 7]);
        }
        json += "\",\"second\":\"c[H],e[H],g[H]\"}";
    }
    // Closes, in order, the periods array, the chapter, the chapters array and the root object.
    return json + "]}]}";
}

// One model is reused for every pass, so its creation is not timed. The retain keeps it alive
// through the loop and is paired with the release at the end.
void BM_ParsePlainJson(benchmark::State& state) {
    eng::setLogToStderr(false);
    const std::string json = longSongJson();
    SongModel* song = SongModel::create();
    song->retain();
    song->setBPM(120.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SongFileParserClass::parse_fuc(json, song));
    }
    state.counters["notes"] = static_cast<double>(kMainNotes);
    song->release();
}
BENCHMARK(BM_ParsePlainJson)->Unit(benchmark::kMicrosecond);

void BM_ParseBase64(benchmark::State& state) {
    eng::setLogToStderr(false);
    // Encoding happens once, outside the loop; decoding is repeated inside it, so the gap to the
    // plain JSON benchmark is the cost of the decode.
    const std::string encoded = lumoSaveData_old(longSongJson());
    SongModel* song = SongModel::create();
    song->retain();
    song->setBPM(120.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SongFileParserClass::parse_fuc(lumoParseData_old(encoded), song));
    }
    song->release();
}
BENCHMARK(BM_ParseBase64)->Unit(benchmark::kMicrosecond);

// Whole loads from disk. Two songs with the same file content alternate, so that every call
// parses (a repeated load of the same song only resets it).
void loadFromDisk(benchmark::State& state, bool base64) {
    eng::setLogToStderr(false);
    // The process id keeps benchmark processes running side by side out of each other's folder.
    // Calls within one process share the name, which works because each removes the tree when it
    // ends.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("trevalon-song-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "song");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before anything loads it. IDs 1 and 2 in the list match the names 1_all and 2_all below.
    std::ofstream(root / "data/song_list.csv")
        << "Index,ID,Name,Group,Val,Tiles,Full,BPM\n0,1,A,,,,,120\n1,2,B,,,,,120\n";
    const std::string json = longSongJson();
    const std::string content = base64 ? lumoSaveData_old(json) : json;
    std::ofstream(root / "song/1_all", std::ios::binary) << content;
    std::ofstream(root / "song/2_all", std::ios::binary) << content;
    eng::FileUtils::getInstance()->setAssetRoot(root.string());
    // The old manager is dropped and a new one fetched only after the asset root and the encoding
    // flag are set, so nothing read from an earlier root is carried over.
    SongManagerClass::destroyInstance();
    GameInitManagerClass::getInstance()->setIsSongDataEncrypted(base64);
    SongManagerClass* songs = SongManagerClass::getInstance();
    int id = 1;
    for (auto _ : state) {
        songs->loadSong_fuc(id, false);
        // Swaps between the two songs: 3 - 1 is 2, and 3 - 2 is 1.
        id = 3 - id;
    }
    // Checked once after the loop, so the test costs no measured time; it sees the result of the
    // last load.
    if (songs->getSong() == nullptr || !songs->getSong()->getIsSongLoaded()) {
        state.SkipWithError("the song did not load");
    }
    state.counters["bytes"] = static_cast<double>(content.size());
    SongManagerClass::destroyInstance();
    // The flag lives in a shared singleton, so it is put back for whatever runs next in this
    // process.
    GameInitManagerClass::getInstance()->setIsSongDataEncrypted(false);
    std::filesystem::remove_all(root);
}

void BM_LoadPlainJsonFile(benchmark::State& state) { loadFromDisk(state, false); }
void BM_LoadBase64File(benchmark::State& state) { loadFromDisk(state, true); }
BENCHMARK(BM_LoadPlainJsonFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadBase64File)->Unit(benchmark::kMicrosecond);

}  // namespace
