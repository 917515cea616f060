// The board on the real mixer (SDL2_mixer on SDL's dummy audio driver, whose thread consumes
// chunks in real time): the shortest shipped song played through with real-time frames and five
// stops and resumes keeps the tiles within 10 ms of the music clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gameplay/RealTimeSongRun.h"

namespace {

TEST(BlocksLayerMusicSyncTest, AWholeSongOnTheRealMixerStaysWithinTenMillisecondsOfTheMusic) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    board_test::StagedBoardWorld world(1, false);
    const auto [song, length] = board_test::shortestShippedSong();
    ASSERT_GT(song, 0);
    SongManagerClass::getInstance()->loadSong_fuc(song, false);
    ASSERT_TRUE(eng::AudioEngine::useSdlMixer());
    board_test::BoardHost host;
    host.build(board_test::TimedBoard::create());

    const board_test::RealTimeRun run = board_test::playSongInRealTime(world, host, length, 5, 0.5, length + 30);
    EXPECT_TRUE(run.completed) << "the song's rows never ran out";
    EXPECT_EQ(run.pausesDone, 5);
    EXPECT_GT(run.driftMs.size(), static_cast<size_t>(60 * length * 0.9)) << "the music did not play along";
    // The clock as the frame placed its tiles: the rest of a frame on a busy machine must not count.
    EXPECT_LT(board_test::percentile(run.atUpdateMs, 1.0), 10.0)
        << "measured after the whole frame: " << board_test::percentile(run.driftMs, 1.0) << " ms";
    EXPECT_EQ(host.misses, 0) << "tiles on the beat are all shot";
}

}  // namespace
