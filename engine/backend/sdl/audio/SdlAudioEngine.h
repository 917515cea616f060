#pragma once
// Audio through SDL2_mixer: 44.1 kHz stereo, 1024-frame chunks. Music is read through FileUtils
// and loaded as MP3 by type (never by sniffing).
//
// The music clock: the mixer thread counts the music frames it mixes since the last start or
// seek and stamps each chunk with a monotonic time (Mix_GetMusicPosition reports the decoder,
// which moves in blocks of two chunks ahead of the mix); getMusicPosition runs on from the last
// stamp (at most a chunk), less the audio offset, never backwards. A start or a seek puts the
// mixer ahead by the time its new samples take to be heard (the wait for the next chunk, the
// offset beyond one chunk, and the frames the decoder made before the seek, which a seek does
// not drop and which are mixed first: up to a chunk), so the clock reads the asked-for position
// at once and runs on without a stall. Checked against the samples SDL's disk driver writes.
// Paused, the clock holds where it paused; stopped or finished it reads 0.
// Effects are decoded
// chunks on mixer channels: pan by Mix_SetPanning, gain by channel volume; pitch is not
// supported by SDL2_mixer and is ignored (effects play at their recorded rate). Only one track
// is held at a time, so preloadBackgroundMusic while a track plays does nothing.
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "services/AudioEngine.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

class SdlAudioEngine : public AudioEngine {
public:
    /// Opens the audio device; check isOpen() afterwards (the reason is logged on failure).
    SdlAudioEngine();
    /// Halts everything, frees the data and closes the device.
    ~SdlAudioEngine() override;
    /// True when the device was opened.
    bool isOpen() const { return open_; }
    /// Stops SDL audio where a failed open left it running (AudioEngine::destroyInstance calls it).
    static void releaseParkedAudio();

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;
    double getMusicPosition() const override;
    bool setMusicPosition(double seconds) override;
    double getMusicDuration() const override;
    void preloadBackgroundMusic(const std::string& path) override;
    void setAudioOffset(double seconds) override;
    /// The length of the device's buffer: a mixed chunk is heard after it.
    double getOutputLatency() const override { return chunkSeconds_; }

    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    bool isEffectPlaying(unsigned id) const override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;

private:
    bool loadMusic(const std::string& path);
    Mix_Chunk* loadChunk(const std::string& path);
    int channelOf(unsigned id) const;
    static void postMix(void* self, unsigned char* stream, int len);
    // Seconds the mixer must run ahead of what is heard for samples moved to now: the wait for
    // the next chunk plus the audio offset, less the chunk that is heard while it plays.
    double leadNow() const;
    // Seconds of music the decoder has made that the mixer has not taken yet (0 when unknown).
    double queuedMusic() const;
    // Moves the mixer (moveMixer(position): a start or a seek) so that `seconds` is heard now,
    // and restarts the frame count and the clock there; false when moveMixer fails.
    bool startClockAt(double seconds, const std::function<bool(double)>& moveMixer);

    bool open_ = false;
    _Mix_Music* music_ = nullptr;
    std::string musicFullPath_;
    std::vector<unsigned char> musicBytes_;  // the music streams from this memory while it plays
    float musicVolume_ = 1.0f;
    std::map<std::string, Mix_Chunk*> chunks_;  // by full path
    // Loaded chunks by the path they were asked for: an effect played mid-play is found
    // without resolving (and building) its full path again.
    std::map<std::string, Mix_Chunk*, std::less<>> byRequest_;
    std::vector<unsigned> channelIds_;          // effect id last started on each channel
    unsigned nextEffectId_ = 1;
    std::set<std::string> warned_;
    double chunkSeconds_ = 0.0;
    unsigned device_ = 0;  // SDL's id of the mixer's device, 0 unknown
    // Shared with the mixer thread (under clockMutex_; never call into SDL_mixer holding it: the
    // mixer thread takes it inside the audio lock).
    mutable std::mutex clockMutex_;
    double anchorPos_ = 0.0;       // clock position at anchorNs_, seconds
    unsigned long long anchorNs_ = 0;
    double anchorLimit_ = 0.0;     // how far the clock may run past the anchor, seconds
    double offsetForMixer_ = 0.0;  // the audio offset, seconds
    double mixBase_ = 0.0;         // track position the frame count starts from, seconds
    unsigned long long mixedFrames_ = 0;  // music frames mixed since then
    double mixDuration_ = -1.0;    // track length, seconds (-1 unknown)
    bool mixLoops_ = false;
    unsigned long long callbacks_ = 0;       // mixer callbacks so far
    unsigned long long lastCallbackNs_ = 0;  // the last mixer callback, with music or not
    double rate_ = 44100.0;
    int bytesPerFrame_ = 4;
    // Main thread only.
    mutable double reported_ = 0.0;  // keeps the clock monotonic
    double pausedAt_ = 0.0;
};

}  // namespace eng
