/*
 * Plays a click track through the audio engine by a fixed run of starts, seeks, pauses and resumes
 * while a probe samples the music clock, then has the probe check the clock against the written
 * output. Each move is followed by a mark and a stretch of sampling, so the probe can tell the
 * stretches apart. The order counts: environment, asset root, mixer, probe, play, and the device
 * closed before its file is analysed.
 */
#include "ClockOutputSession.h"

#include <cmath>
#include <cstdlib>

#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "support/ScopedEnv.h"

namespace trevalon_test {
namespace {

constexpr int kPlayChunks = 11;
constexpr int kHoldChunks = 4;

// Seek targets spread over the track, leaving room for the play that follows them.
double spread(double step, int i, double trackSeconds) {
    // The result lies from 0.5 s up to 2 s before the end. For an 8 s track and step 1.37, i = 0
    // gives 0.5 + 1.37 = 1.87, and i = 4 gives 6.85, which wraps at 5.5 to 1.35 and so 1.85.
    return 0.5 + std::fmod(step * (i + 1) * trackSeconds / 8.0, trackSeconds - 2.5);
}

}  // namespace

MixerOutputProbe::Result playClockOutputSession(const std::string& dir, int rounds, double trackSeconds) {
    MixerOutputProbe::Result failed;
    const std::string track = "clicks.mp3";
    const std::string disk = dir + "output.raw";
    // The minimum of 4 s keeps the divisor in spread at 1.5 or more; at 2.5 s it would be zero.
    if (trackSeconds < 4 || !MixerOutputProbe::makeClickTrack(dir + track, trackSeconds)) {
        failed.error = "the click track could not be made (is lame installed?)";
        return failed;
    }
    // SDL reads both variables when it opens the audio device, so they must be set before
    // useSdlMixer.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", disk);
    eng::FileUtils::getInstance()->setSearchPaths({});
    eng::FileUtils::getInstance()->setAssetRoot(dir);
    if (!eng::AudioEngine::useSdlMixer()) {
        failed.error = "SDL's disk audio driver did not open";
        return failed;
    }
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    MixerOutputProbe probe;
    if (!probe.loadReference(dir + track) || !probe.attach()) {
        eng::AudioEngine::useHeadless();
        failed.error = "the mixer could not decode the track or take the probe";
        return failed;
    }

    audio->playBackgroundMusic(track, false);
    probe.mark("start", true);
    probe.sampleForChunks(kHoldChunks);
    audio->setMusicPosition(audio->getMusicPosition());
    probe.mark("re-alignment", true);
    probe.sampleForChunks(kPlayChunks);
    auto pause = [&] {
        audio->pauseBackgroundMusic();
        probe.mark("pause", false);
        probe.sampleForChunks(kHoldChunks);
    };
    for (int i = 0; i < rounds; ++i) {
        audio->setMusicPosition(spread(1.37, i, trackSeconds));
        probe.mark("seek", true);
        probe.sampleForChunks(kPlayChunks);
        audio->setMusicPosition(spread(2.71, i, trackSeconds));
        probe.mark("seek", true);
        probe.sampleForChunks(kPlayChunks);

        pause();
        // Read while still paused: after the resume the clock would have moved on, and the seek
        // would miss the place of the pause.
        const double at = audio->getMusicPosition();
        audio->resumeBackgroundMusic();
        audio->setMusicPosition(at);
        probe.mark("resume, seek back", true);
        probe.sampleForChunks(kPlayChunks);

        pause();
        // Every other one a short step back, the kind the clock's guard against going back must
        // not hold up.
        audio->setMusicPosition(i % 2 == 0 ? audio->getMusicPosition() - 0.3 : spread(3.83, i, trackSeconds));
        audio->resumeBackgroundMusic();
        probe.mark("seek while paused", true);
        probe.sampleForChunks(kPlayChunks);

        pause();
        audio->resumeBackgroundMusic();
        probe.mark("resume", false);
        probe.sampleForChunks(kPlayChunks);
    }
    probe.detach();
    audio->stopBackgroundMusic();
    eng::AudioEngine::useHeadless();  // closes the device, so the driver's file is complete
    return probe.analyse(disk);
}

}  // namespace trevalon_test
