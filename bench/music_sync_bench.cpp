// The board against the real mixer: the shortest shipped song played in real time (frames paced
// at 60 Hz, the measured frame time) with five stops and resumes, on SDL's dummy and disk audio
// drivers. Reports the worst and the 99th-percentile distance between the music clock and the
// board's play time in ms ("max_ms", "p99_ms"; "at_update_*" with the clock read as the frame
// update ends rather than after the whole frame), and how far the play time left the chunk the
// mixer itself reports ("raw_max_ms"). Target: under 10 ms at worst.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "gameplay/RealTimeSongRun.h"

namespace {

void BM_MusicSync(benchmark::State& state, const char* driver) {
    ::setenv("SDL_AUDIODRIVER", driver, 1);
    const std::string wav = "/tmp/trevalon-sync-bench-" + std::to_string(::getpid()) + ".raw";
    ::setenv("SDL_DISKAUDIOFILE", wav.c_str(), 1);
    for (auto _ : state) {
        board_test::StagedBoardWorld world(1, false);
        const auto [song, length] = board_test::shortestShippedSong();
        SongManagerClass::getInstance()->loadSong_fuc(song, false);
        if (!eng::AudioEngine::useSdlMixer()) {
            state.SkipWithError("no audio device");
            break;
        }
        board_test::BoardHost host;
        host.build(board_test::TimedBoard::create());
        const board_test::RealTimeRun run = board_test::playSongInRealTime(world, host, length, 5, 0.5, length + 30);
        state.counters["song"] = song;
        state.counters["frames"] = run.frames;
        state.counters["completed"] = run.completed ? 1 : 0;
        state.counters["max_ms"] = board_test::percentile(run.driftMs, 1.0);
        state.counters["p99_ms"] = board_test::percentile(run.driftMs, 0.99);
        state.counters["worst_at_s"] = run.worstAt;
        state.counters["at_update_max_ms"] = board_test::percentile(run.atUpdateMs, 1.0);
        state.counters["at_update_p99_ms"] = board_test::percentile(run.atUpdateMs, 0.99);
        state.counters["raw_max_ms"] = board_test::percentile(run.outsideRawMs, 1.0);
        state.counters["raw_p99_ms"] = board_test::percentile(run.outsideRawMs, 0.99);
    }
    ::unlink(wav.c_str());
}
BENCHMARK_CAPTURE(BM_MusicSync, dummy, "dummy")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MusicSync, disk, "disk")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
