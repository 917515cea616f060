// The music clock and the board against the real mixer.
//
// BM_MusicSync: the shortest shipped song played in real time (frames paced at 60 Hz, the
// measured frame time) with five stops and resumes, on SDL's dummy and disk audio drivers.
// Reports the worst and the 99th-percentile distance between the music clock and the board's
// play time in ms ("max_ms", "p99_ms"; "at_update_*" with the clock read as the frame update
// ends rather than after the whole frame). Target: under 10 ms at worst. On the disk driver the
// play time is also checked against what was written to the device ("out_max_ms",
// "out_p99_ms", "out_median_ms": board play time - written output, once each start and resume
// is heard) and so is the clock ("clock_out_max_ms"). "decoder_band_max_ms" / "_p99_ms": how
// far the play time left the band that Mix_GetMusicPosition (less the offset, up to three chunks
// ahead) allows. That position is the decoder's read point, not what was heard; it is kept as a
// rough second opinion only.
//
// BM_ClockAgainstOutput: a click track (8 s, and 90 s for seeks far into a stream) on the disk
// driver, ten rounds of the moves the game
// makes (two seeks, the board's resume, a seek while paused, a plain resume; 52 windows with the
// start and the re-alignment), each clock against the written output once the move is heard:
// "clock_out_*" for AudioEngine::getMusicPosition, "decoder_out_*" for Mix_GetMusicPosition
// less the offset (max and p99 of |error|, median of the signed error, ms). One line per window
// goes to stdout. Target: clock_out_p99_ms under 2 (a lone reading may be blurred by a thread
// put aside between the two stamps of one chunk).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/services/TempDir.h"
#include "gameplay/RealTimeSongRun.h"
#include "support/ClockOutputSession.h"
#include "support/MixerOutputProbe.h"

namespace {

void BM_MusicSync(benchmark::State& state, const char* driver) {
    ::setenv("SDL_AUDIODRIVER", driver, 1);
    const bool disk = std::string(driver) == "disk";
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
        trevalon_test::MixerOutputProbe probe;
        const std::string track = eng::FileUtils::getInstance()->fullPathForFilename(
            SongManagerClass::getInstance()->songMusicPath_fuc(song));
        const bool probing = disk && probe.loadReference(track) && probe.attach();
        board_test::BoardHost host;
        host.build(board_test::TimedBoard::create());
        if (probing) probe.mark("start", true);
        const board_test::RealTimeRun run = board_test::playSongInRealTime(
            world, host, length, 5, 0.5, length + 30, [&](double played) { if (probing) probe.sample(played); },
            [&] { if (probing) probe.mark("resume", true); });
        state.counters["song"] = song;
        state.counters["frames"] = run.frames;
        state.counters["completed"] = run.completed ? 1 : 0;
        state.counters["max_ms"] = board_test::percentile(run.driftMs, 1.0);
        state.counters["p99_ms"] = board_test::percentile(run.driftMs, 0.99);
        state.counters["worst_at_s"] = run.worstAt;
        state.counters["at_update_max_ms"] = board_test::percentile(run.atUpdateMs, 1.0);
        state.counters["at_update_p99_ms"] = board_test::percentile(run.atUpdateMs, 0.99);
        state.counters["decoder_band_max_ms"] = board_test::percentile(run.outsideRawMs, 1.0);
        state.counters["decoder_band_p99_ms"] = board_test::percentile(run.outsideRawMs, 0.99);
        if (probing) {
            probe.detach();
            eng::AudioEngine::useHeadless();  // closes the device, so the driver's file is complete
            const trevalon_test::MixerOutputProbe::Result out = probe.analyse(wav);
            if (!out.ok) {
                state.SkipWithError(("output not matched: " + out.error).c_str());
                break;
            }
            for (const auto& w : out.windows)
                std::printf("%-8s at %8.4f s  older frames first %5.1f ms  board max %8.2f median %6.2f  clock max %8.2f median %6.2f ms (%d)\n",
                            w.event.c_str(), w.atSeconds, w.staleMs, w.playedMaxMs, w.playedMedianMs, w.clockMaxMs,
                            w.clockMedianMs, w.samples);
            state.counters["out_max_ms"] = out.playedMaxMs;
            state.counters["out_p99_ms"] = out.playedP99Ms;
            state.counters["out_median_ms"] = out.playedMedianMs;
            state.counters["clock_out_max_ms"] = out.clockMaxMs;
            state.counters["clock_out_p99_ms"] = out.clockP99Ms;
            state.counters["out_compared"] = out.samples;
            state.counters["out_unmatched_chunks"] = out.unmatchedChunks;
        }
    }
    ::unlink(wav.c_str());
}
BENCHMARK_CAPTURE(BM_MusicSync, dummy, "dummy")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MusicSync, disk, "disk")->Iterations(1)->Unit(benchmark::kSecond);

void BM_ClockAgainstOutput(benchmark::State& state, double trackSeconds) {
    for (auto _ : state) {
        trevalon_test::TempDir dir("clockout");
        const trevalon_test::MixerOutputProbe::Result r = trevalon_test::playClockOutputSession(dir.path(), 10, trackSeconds);
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        int windows = 0, stale = 0;
        for (const auto& w : r.windows) {
            if (w.event == "pause") continue;
            ++windows;
            if (w.staleMs > 0) ++stale;
            std::printf("%-18s at %7.4f s  older frames first %5.1f ms  clock max %6.2f median %6.2f  decoder max %6.2f median %6.2f ms\n",
                        w.event.c_str(), w.atSeconds, w.staleMs, w.clockMaxMs, w.clockMedianMs, w.decoderMaxMs,
                        w.decoderMedianMs);
        }
        state.counters["windows"] = windows;
        state.counters["after_older_frames"] = stale;
        state.counters["compared"] = r.samples;
        state.counters["clock_out_max_ms"] = r.clockMaxMs;
        state.counters["clock_out_median_ms"] = r.clockMedianMs;
        state.counters["clock_out_p99_ms"] = r.clockP99Ms;
        state.counters["decoder_out_max_ms"] = r.decoderMaxMs;
        state.counters["decoder_out_median_ms"] = r.decoderMedianMs;
        state.counters["backwards_ms"] = r.backwardsMs;
        state.counters["unmatched_chunks"] = r.unmatchedChunks;
    }
}
BENCHMARK_CAPTURE(BM_ClockAgainstOutput, click8s, 8.0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ClockAgainstOutput, click90s, 90.0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
