#pragma once
// A whole song played the way the desktop loop plays it: frames paced by the wall clock at
// 60 Hz with the measured frame time, the crosshair kept under the next tile, and the run
// stopped and resumed a few times. Used by the music-sync test and benchmark on the real mixer.
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "backend/headless/audio/Mp3FrameScanner.h"
#include "core/Director.h"
#include "gameplay/BoardTestWorld.h"
#include "gameplay/TimedBoard.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"

namespace board_test {

/// The value below which `share` of the samples lie (nearest rank); 0 for no samples.
inline double percentile(std::vector<double> v, double share) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(std::ceil(share * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

struct RealTimeRun {
    std::vector<double> driftMs;       ///< |music clock - play time| per compared frame, ms
    std::vector<double> atUpdateMs;    ///< the same with the clock read as the frame update ends, ms
    std::vector<double> outsideRawMs;  ///< play time outside what the decoder position allows, ms
    int frames = 0;
    int pausesDone = 0;
    double worstAt = 0;  ///< play time of the frame with the largest drift, seconds
    bool completed = false;  ///< the song's rows ran out
};

/// Plays the current song on host.board (a TimedBoard) until its rows run out (at most maxSeconds of wall
/// time), stopping the run `pauses` times, evenly over trackSeconds, for pauseSeconds each.
/// A frame is compared only while the run is started and the music plays; `onCompared` (when
/// set) is called with the board's play time after each compared frame, `onResumed` right after
/// the touch that resumes a stopped run.
inline RealTimeRun playSongInRealTime(StagedBoardWorld& world, BoardHost& host, double trackSeconds, int pauses,
                                      double pauseSeconds, double maxSeconds,
                                      const std::function<void(double)>& onCompared = {},
                                      const std::function<void()>& onResumed = {}) {
    using Clock = std::chrono::steady_clock;
    RealTimeRun run;
    eng::Director* director = eng::Director::getInstance();
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    const double frame = 1.0 / 60.0;
    const auto start = Clock::now();
    auto last = start;
    auto deadline = start;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    // One paced frame: sleep to the next 1/60 s mark, then step by the time that really passed.
    auto paceAndStep = [&] {
        deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame));
        std::this_thread::sleep_until(deadline);
        const auto now = Clock::now();
        if (now - deadline > std::chrono::milliseconds(100)) deadline = now;  // a hitch: do not race to catch up
        director->step(static_cast<float>(seconds(now - last)));
        last = now;
        ++run.frames;
    };

    Finger finger(world.app(), host.board);
    finger.down();
    const double chunk = 1024.0 / 44100.0;
    double worst = 0;
    while (seconds(Clock::now() - start) < maxSeconds) {
        if (host.board->getIsEndless() || host.board->getIsCelebration() || host.scene.has("showBestScore_fuc()")) {
            run.completed = true;
            break;
        }
        const double played = host.board->getPlayTime();
        if (run.pausesDone < pauses && played >= trackSeconds * (run.pausesDone + 1) / (pauses + 1)) {
            // The pause button, then a touch resumes the run.
            ++run.pausesDone;
            finger.up();
            host.board->stopGame_fuc(nullptr);
            const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(pauseSeconds));
            while (Clock::now() < until) paceAndStep();
            finger.down();
            if (onResumed) onResumed();
        }
        const float x = nextTileX(host.board);
        if (x >= 0) finger.aimAt(x);
        const long updates = static_cast<TimedBoard*>(host.board)->updates;
        paceAndStep();
        if (host.board->getIsStarted() && audio->isBackgroundMusicPlaying()) {
            const double pt = host.board->getPlayTime();
            run.driftMs.push_back(1000.0 * std::fabs(audio->getMusicPosition() - pt));
            auto* timed = static_cast<TimedBoard*>(host.board);
            if (timed->updates > updates) run.atUpdateMs.push_back(1000.0 * std::fabs(timed->clockAtUpdate - pt));
            if (run.driftMs.back() >= worst) {
                worst = run.driftMs.back();
                run.worstAt = pt;
            }
            // What is heard lies within the chunk the mixer last reported, less the clock's offset
            // (the decoder reports up to about three chunks ahead of the mix).
            const double raw = Mix_GetMusicPosition(nullptr) - audio->getAudioOffset();
            const double outside = std::max({0.0, (raw - 3 * chunk) - pt, pt - (raw + chunk)});
            run.outsideRawMs.push_back(1000.0 * outside);
            if (onCompared) onCompared(pt);
        }
    }
    finger.up();
    return run;
}

/// The packaged (not downloaded) song of the catalogue with the shortest track, and its length in
/// seconds; {0, 0} when there is none.
inline std::pair<int, double> shortestShippedSong() {
    std::pair<int, double> best{0, 0.0};
    SongManagerClass* songs = SongManagerClass::getInstance();
    for (int i = 0; i < songs->getSongCount(); ++i) {
        SongModel* song = songs->getSongList_fuc()[static_cast<size_t>(i)];
        if (song->getIsBottom() || song->getIsDownload() != 0) continue;
        const std::vector<unsigned char> bytes =
            eng::FileUtils::getInstance()->getDataFromFile(songs->songMusicPath_fuc(song->getID()));
        const eng::Mp3Info info = eng::Mp3FrameScanner::scan(bytes.data(), bytes.size());
        if (info.valid && (best.first == 0 || info.duration < best.second)) best = {song->getID(), info.duration};
    }
    return best;
}

}  // namespace board_test
