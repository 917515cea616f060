/*
 * Checks the headless audio engine, whose music clock and effect lifetimes advance with Director
 * frames, not real time. The suite generates a one-second MP3, a short WAV and an undecodable file
 * once, while each test gets a new engine and destroys it afterwards. Tests step a fixed number of
 * frames and then read the position, volume, effect state or log.
 */
#include "backend/headless/audio/HeadlessAudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/Director.h"
#include "core/Scheduler.h"
#include "core/Log.h"
#include "engine/services/Mp3Fixture.h"
#include "engine/services/TempDir.h"
#include "services/FileUtils.h"

using eng::AudioEngine;
using eng::Director;
using eng::HeadlessAudioEngine;

namespace {

// 60 steps make one second, so 30 frames move the clock by 0.5 s. Repeated float steps add
// rounding, hence the 1e-4 tolerance on positions reached by stepping.
constexpr float kFrame = 1.0f / 60.0f;

// One generated track and effect for the whole suite (lame takes a moment).
class HeadlessAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Held by pointer so that TearDownTestSuite decides when the directory object goes, after
        // the last test of the suite.
        dir_ = new trevalon_test::TempDir("audio");
        std::filesystem::create_directories(dir_->path() + "cv");
        std::filesystem::create_directories(dir_->path() + "sfx");
        // 44100 sample frames at 44100 Hz are exactly 1 s, the length the timing checks rely on.
        // If the MP3 fails, the WAV is not tried and ok_ stays false.
        ok_ = trevalon_test::makeSineMp3(dir_->path() + "cv/1 тон.mp3", 44100, 44100, 2, {"-b", "128", "--resample", "44.1"}) &&
              trevalon_test::writeSineWav(dir_->path() + "sfx/click.wav", 4410, 44100, 1);  // 0.1 s
        // This file exists but cannot be decoded, a different failure from a missing name.
        std::ofstream(dir_->path() + "cv/broken.mp3") << "this is no audio at all";
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with the null
        // audio pointer.
        ASSERT_TRUE(ok_) << "could not generate the test audio (is lame installed?)";
        eng::FileUtils::getInstance()->setSearchPaths({});
        eng::FileUtils::getInstance()->setAssetRoot(dir_->path());
        // Must come before getInstance, since the static_cast below holds only if the instance is
        // a HeadlessAudioEngine.
        AudioEngine::useHeadless();
        audio = static_cast<HeadlessAudioEngine*>(AudioEngine::getInstance());
    }
    void TearDown() override { AudioEngine::destroyInstance(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->step(kFrame);
    }

    static trevalon_test::TempDir* dir_;
    static bool ok_;
    HeadlessAudioEngine* audio = nullptr;
};
trevalon_test::TempDir* HeadlessAudioTest::dir_ = nullptr;
bool HeadlessAudioTest::ok_ = false;

TEST_F(HeadlessAudioTest, MusicClockRunsOnlyWhilePlayingAndStopsAtTheEnd) {
    audio->playBackgroundMusic("cv/1 тон.mp3", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_DOUBLE_EQ(audio->getMusicDuration(), 1.0);
    frames(30);
    EXPECT_NEAR(audio->getMusicPosition(), 0.5, 1e-4);

    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    frames(20);
    EXPECT_NEAR(audio->getMusicPosition(), 0.5, 1e-4) << "paused music holds its place";
    EXPECT_TRUE(audio->setMusicPosition(0.25)) << "a paused track can be moved";
    audio->resumeBackgroundMusic();
    // Six frames are 0.1 s, counted from the 0.25 s set while paused.
    frames(6);
    EXPECT_NEAR(audio->getMusicPosition(), 0.35, 1e-4);

    // Game time runs faster, the song does not.
    Director::getInstance()->getScheduler()->setTimeScale(3.0f);
    // Another 0.1 s gives 0.45 s; a clock that followed the time scale would read 0.65 s.
    frames(6);
    // Set back at once, because the rest of the test and later tests use the same Director.
    Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    EXPECT_NEAR(audio->getMusicPosition(), 0.45, 1e-4);

    // 0.45 s plus 36 frames is 1.05 s. At its end an unlooped track is dropped, so the position
    // reads 0 and seeking fails.
    frames(36);  // past 1.0 s
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getMusicPosition(), 0.0);
    EXPECT_FALSE(audio->setMusicPosition(0.5)) << "nothing is loaded to move";

    audio->playBackgroundMusic("cv/1 тон.mp3", true);
    frames(75);  // 1.25 s of a 1 s loop
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_NEAR(audio->getMusicPosition(), 0.25, 1e-4);
    audio->stopBackgroundMusic();
    frames(3);
    EXPECT_EQ(audio->getMusicPosition(), 0.0);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(HeadlessAudioTest, SeekingIsClampedToTheTrack) {
    audio->playBackgroundMusic("cv/1 тон.mp3", false);
    struct Case {
        double to, expect;
        bool accepted;
    } cases[] = {{0.4, 0.4, true}, {-2.0, 0.0, true}, {7.0, 1.0, true}, {NAN, 0.0, false}};
    for (const auto& c : cases) {
        // Starting from 0 lets the NaN row show that a refused seek leaves the position alone. No
        // frames run here, so the tolerance can be tight.
        audio->setMusicPosition(0.0);
        EXPECT_EQ(audio->setMusicPosition(c.to), c.accepted) << c.to;
        EXPECT_NEAR(audio->getMusicPosition(), c.expect, 1e-9) << c.to;
    }
    struct Vol {
        float set, expect;
    } volumes[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {NAN, 1.0f}};
    // Values are clamped to 0 to 1. The NaN row expects 1.0, which is what the row before left
    // set.
    for (const auto& v : volumes) {
        audio->setBackgroundMusicVolume(v.set);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), v.expect) << v.set;
    }
}

TEST_F(HeadlessAudioTest, MissingOrUndecodableFilesPlayNothingAndLogOnce) {
    // A good track plays first, so the silence checked below comes from the failed starts and not
    // from an idle engine.
    audio->playBackgroundMusic("cv/1 тон.mp3", false);
    frames(10);
    eng::clearRecentLogLines();
    // Twelve calls use three bad names. broken.mp3 is tried both as music and as effect, yet may
    // log only once.
    for (int i = 0; i < 3; ++i) {
        audio->playBackgroundMusic("cv/none.mp3", false);
        audio->playBackgroundMusic("cv/broken.mp3", true);
        EXPECT_EQ(audio->playEffect("sfx/none.wav"), 0u);
        audio->preloadEffect("cv/broken.mp3");
    }
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "a failed start replaces the old track with silence";
    EXPECT_EQ(audio->getMusicPosition(), 0.0);
    EXPECT_EQ(audio->getMusicDuration(), -1.0);
    EXPECT_FALSE(audio->setMusicPosition(0.1));
    frames(5);
    int warnings = 0;
    // rfind with position 0 matches only at the start of the line, so this counts lines with that
    // prefix.
    for (const auto& line : eng::recentLogLines()) warnings += line.rfind("W Audio:", 0) == 0;
    EXPECT_EQ(warnings, 3) << "one line per bad name";
}

TEST_F(HeadlessAudioTest, EffectsKeepTheirSettingsAndEndAfterTheirLength) {
    // The arguments after the name are loop, pitch, pan and gain. Pan -3 is clamped to -1 here,
    // and gain 2 to 1 in the looped call.
    unsigned once = audio->playEffect("sfx/click.wav", false, 1.5f, -3.0f, 0.25f);
    unsigned looped = audio->playEffect("sfx/click.wav", true, 1.0f, 0.5f, 2.0f);
    ASSERT_NE(once, 0u);
    ASSERT_NE(looped, 0u);
    EXPECT_NE(once, looped);
    auto s = audio->getEffectState(once);
    EXPECT_EQ(s.path, "sfx/click.wav");
    EXPECT_FLOAT_EQ(s.pitch, 1.5f);
    EXPECT_FLOAT_EQ(s.pan, -1.0f);
    EXPECT_FLOAT_EQ(s.gain, 0.25f);
    // The reported duration is the file's own 0.1 s, not divided by the pitch of 1.5.
    EXPECT_NEAR(s.duration, 0.1, 1e-9);
    EXPECT_FLOAT_EQ(audio->getEffectState(looped).gain, 1.0f);

    audio->pauseAllEffects();
    // Half a second is five times the effect's length, so it would have ended if pausing did not
    // hold it.
    frames(30);
    EXPECT_TRUE(audio->isEffectPlaying(once)) << "paused effects do not run out";
    audio->resumeAllEffects();
    frames(7);  // 0.117 s
    EXPECT_FALSE(audio->isEffectPlaying(once));
    EXPECT_TRUE(audio->isEffectPlaying(looped));

    unsigned a = audio->playEffect("sfx/click.wav", true);
    unsigned b = audio->playEffect("sfx/click.wav", true);
    // Stopping by id ends one playback; another of the same file goes on.
    audio->stopEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    // Unloading works by file name, so it ends every playback of that file, including the loop
    // started at the top.
    audio->unloadEffect("sfx/click.wav");
    EXPECT_FALSE(audio->isEffectPlaying(b));
    EXPECT_FALSE(audio->isEffectPlaying(looped));
    EXPECT_EQ(audio->loadedCount(), 0u);
    unsigned c = audio->playEffect("sfx/click.wav", true);
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(c));
}

TEST_F(HeadlessAudioTest, DestroyedEngineLeavesNoStepHookBehind) {
    audio->playBackgroundMusic("cv/1 тон.mp3", false);
    AudioEngine::destroyInstance();
    frames(2);  // must not reach the destroyed engine
    // Creates a new engine, which must not inherit the music of the old one. TearDown destroys it.
    AudioEngine* fresh = AudioEngine::getInstance();
    EXPECT_NE(dynamic_cast<HeadlessAudioEngine*>(fresh), nullptr) << "headless is the default";
    EXPECT_FALSE(fresh->isBackgroundMusicPlaying());
}

}  // namespace

namespace {

// An audio offset set by hand: the clock still reads where it was told (start, seek) and runs
// with the frames, while the simulated mixer runs that far ahead, so the track's end is heard
// that much after the mixer reaches it. The default offset (no device) is 0.
TEST_F(HeadlessAudioTest, AudioOffsetKeepsTheClockWhereItIsHeard) {
    EXPECT_DOUBLE_EQ(audio->getAudioOffset(), 0.0);
    audio->setAudioOffset(0.25);
    audio->playBackgroundMusic("cv/1 тон.mp3", false);
    EXPECT_DOUBLE_EQ(audio->getMusicPosition(), 0.0);
    frames(30);
    EXPECT_NEAR(audio->getMusicPosition(), 0.5, 1e-4);
    ASSERT_TRUE(audio->setMusicPosition(0.2));
    EXPECT_NEAR(audio->getMusicPosition(), 0.2, 1e-9);
    // From 0.2 s the clock reaches 0.7 s while the mixer, 0.25 s ahead, is at 0.95 s and still
    // inside the track.
    frames(30);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "heard at 0.7 s, mixed at 0.95 s";
    // The mixer is now at 1.05 s, so playback ends although the clock would read only 0.8 s.
    frames(6);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "the mixer reached the end of the 1 s track";
    // NaN sets the offset to 0 and does not keep the earlier 0.25.
    audio->setAudioOffset(NAN);
    EXPECT_DOUBLE_EQ(audio->getAudioOffset(), 0.0);
}

}  // namespace
