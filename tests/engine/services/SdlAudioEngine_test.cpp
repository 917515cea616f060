#include "backend/sdl/audio/SdlAudioEngine.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/services/Mp3Fixture.h"
#include "engine/services/TempDir.h"
#include "services/FileUtils.h"
#include "support/ClockOutputSession.h"

using eng::AudioEngine;

namespace {

// Polls cond every 5 ms for at most `limit`; true as soon as it holds.
template <class F>
bool waitFor(F cond, std::chrono::milliseconds limit = std::chrono::milliseconds(4000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return cond();
}

// Real SDL2_mixer on SDL's dummy audio driver: the mixer thread consumes chunks in real time,
// so the position moves without a sound card.
TEST(SdlAudioEngine, PlaysGeneratedMp3WithAMovingPosition) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    trevalon_test::TempDir dir("sdlaudio");
    std::filesystem::create_directories(dir.path() + "cv");
    ASSERT_TRUE(trevalon_test::makeSineMp3(dir.path() + "cv/2 s.mp3", 88200, 44100, 2, {"-b", "128", "--resample", "44.1"}));
    std::ofstream(dir.path() + "cv/bad.mp3") << std::string(3000, 'z');
    ASSERT_TRUE(trevalon_test::writeSineWav(dir.path() + "fx.wav", 44100, 44100, 1));
    eng::FileUtils::getInstance()->setSearchPaths({});
    eng::FileUtils::getInstance()->setAssetRoot(dir.path());

    ASSERT_TRUE(AudioEngine::useSdlMixer());
    AudioEngine* audio = AudioEngine::getInstance();
    ASSERT_NE(dynamic_cast<eng::SdlAudioEngine*>(audio), nullptr);

    audio->playBackgroundMusic("cv/2 s.mp3", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // The decoder and the frame-header scanner agree on the length (sample-exact with the LAME tag).
    EXPECT_NEAR(audio->getMusicDuration(), 2.0, 1e-3);

    ASSERT_TRUE(waitFor([&] { return audio->getMusicPosition() > 0.1; }));
    double a = audio->getMusicPosition();
    ASSERT_TRUE(waitFor([&] { return audio->getMusicPosition() > a + 0.05; })) << "the position keeps moving";
    EXPECT_LT(audio->getMusicPosition(), 2.0);

    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    double held = audio->getMusicPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_DOUBLE_EQ(audio->getMusicPosition(), held) << "paused music holds its place";

    EXPECT_TRUE(audio->setMusicPosition(1.5));
    audio->resumeBackgroundMusic();
    EXPECT_GE(audio->getMusicPosition(), 1.49);
    EXPECT_TRUE(waitFor([&] { return !audio->isBackgroundMusicPlaying(); })) << "a track that does not loop ends";
    EXPECT_EQ(audio->getMusicPosition(), 0.0);

    unsigned fx = audio->playEffect("fx.wav", true, 1.0f, -0.5f, 0.5f);
    EXPECT_NE(fx, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(fx));
    audio->stopEffect(fx);
    EXPECT_FALSE(audio->isEffectPlaying(fx));
    unsigned mp3Effect = audio->playEffect("cv/2 s.mp3");  // the game's effects are MP3 files
    EXPECT_NE(mp3Effect, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(mp3Effect));
    audio->unloadEffect("cv/2 s.mp3");
    EXPECT_FALSE(audio->isEffectPlaying(mp3Effect));

    // Bad input: silence, no crash.
    audio->playBackgroundMusic("cv/bad.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("cv/missing.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getMusicPosition(), 0.0);
    EXPECT_EQ(audio->playEffect("nothing.wav"), 0u);

    AudioEngine::useHeadless();
}

// The music clock between the mixer's chunk updates: it runs with the wall clock, never goes
// back, stays within a chunk of what the mixer reports (less the offset), and is exact after a
// start, a seek, a pause and a change of the offset.
TEST(SdlAudioEngine, MusicClockIsSmoothMonotonicAndTiedToTheMixer) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    trevalon_test::TempDir dir("sdlclock");
    ASSERT_TRUE(trevalon_test::makeSineMp3(dir.path() + "long.mp3", 44100 * 4, 44100, 2, {"-b", "128", "--resample", "44.1"}));
    eng::FileUtils::getInstance()->setSearchPaths({});
    eng::FileUtils::getInstance()->setAssetRoot(dir.path());
    ASSERT_TRUE(AudioEngine::useSdlMixer());
    AudioEngine* audio = AudioEngine::getInstance();
    const double chunk = 1024.0 / 44100.0;
    EXPECT_NEAR(audio->getOutputLatency(), chunk, 1e-9) << "one device buffer lies between mixing and hearing";
    EXPECT_DOUBLE_EQ(audio->getAudioOffset(), audio->getOutputLatency()) << "the default offset";

    audio->playBackgroundMusic("long.mp3", false);
    EXPECT_LT(audio->getMusicPosition(), 0.002) << "a new track reads its start at once";
    using Clock = std::chrono::steady_clock;
    double last = audio->getMusicPosition();
    auto lastAt = Clock::now();
    double worstJump = 0, worstApart = 0;
    const auto end = lastAt + std::chrono::milliseconds(1500);
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::microseconds(700));
        const double pos = audio->getMusicPosition();
        const auto at = Clock::now();
        const double raw = Mix_GetMusicPosition(nullptr) - audio->getAudioOffset();
        ASSERT_GE(pos, last) << "the clock went back";
        worstJump = std::max(worstJump, (pos - last) - std::chrono::duration<double>(at - lastAt).count());
        // The decoder runs up to two chunks ahead of what was mixed, and one more chunk may be
        // mixed between the two reads.
        worstApart = std::max(worstApart, std::max((raw - 3 * chunk) - pos, pos - (raw + chunk)));
        last = pos;
        lastAt = at;
    }
    EXPECT_GT(last, 1.3);
    EXPECT_LT(worstJump, 0.003) << "the clock moves no faster than time, bar a few ms";
    EXPECT_LT(worstApart, 0.005) << "the clock stays with the mixer";

    ASSERT_TRUE(audio->setMusicPosition(2.5));
    EXPECT_NEAR(audio->getMusicPosition(), 2.5, 1e-4) << "a seek reads where it went, at once";
    audio->pauseBackgroundMusic();
    const double held = audio->getMusicPosition();
    EXPECT_NEAR(held, 2.5, 0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_DOUBLE_EQ(audio->getMusicPosition(), held) << "paused, the clock holds";
    audio->resumeBackgroundMusic();
    EXPECT_GE(audio->getMusicPosition(), held);

    const double before = audio->getMusicPosition();
    audio->setAudioOffset(chunk + 0.1);
    EXPECT_NEAR(audio->getMusicPosition(), before - 0.1, 0.005) << "a larger offset shows at once";
    audio->setAudioOffset(NAN);
    EXPECT_DOUBLE_EQ(audio->getAudioOffset(), chunk) << "NaN restores the default";
    audio->stopBackgroundMusic();
    EXPECT_EQ(audio->getMusicPosition(), 0.0);
    AudioEngine::useHeadless();
}

// The truth is what the device was handed: on SDL's disk driver every written frame is found in
// the track, and the clock must read the frame that is being written, once the frames of a
// seek, a resume or a seek while paused are heard (the decoder may first hand over frames it
// made before the move: up to a chunk of the old position). Off by a chunk is the fault.
TEST(SdlAudioEngine, MusicClockReadsTheWrittenOutputAfterSeeksAndPauses) {
    trevalon_test::TempDir dir("sdloutput");
    const trevalon_test::MixerOutputProbe::Result r = trevalon_test::playClockOutputSession(dir.path(), 2);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.unmatchedChunks, 0) << "written sound that is not the track";
    int moves = 0, afterStale = 0;
    for (const auto& w : r.windows) {
        if (w.event == "pause") continue;
        const std::string where = w.event + " at " + std::to_string(w.atSeconds) + " s (" +
                                  std::to_string(w.staleMs) + " ms of older frames came first)";
        EXPECT_GT(w.samples, 50) << where << " was hardly compared";
        EXPECT_LT(std::fabs(w.clockMedianMs), 1.0) << where;
        EXPECT_LT(w.clockP90Ms, 2.0) << where;
        // A reading or two may be blurred by a thread put aside between the stamps; a chunk is not.
        EXPECT_LT(w.clockMaxMs, 12.0) << where;
        if (w.event != "resume") ++moves;
        if (w.staleMs > 0) ++afterStale;
    }
    EXPECT_EQ(moves, 2 + 4 * 2);
    EXPECT_EQ(r.backwardsMs, 0.0) << "the clock went back between two seeks";
    // Two seeks an odd number of chunks apart: one of them meets decoded frames of the old place.
    EXPECT_GT(afterStale, 0) << "no move met frames decoded before it; the session no longer checks that case";
}

}  // namespace
