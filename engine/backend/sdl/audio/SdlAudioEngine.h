#pragma once
// Audio through SDL2_mixer: 44.1 kHz stereo, 1024-frame chunks. Music is read through FileUtils
// and loaded as MP3 by type (never by sniffing). Mix_GetMusicPosition moves in whole chunks
// (23.2 ms), so getMusicPosition adds the time since the last mixed chunk. Effects are decoded
// chunks on mixer channels: pan by Mix_SetPanning, gain by channel volume; pitch is not
// supported by SDL2_mixer and is ignored (effects play at their recorded rate). Only one track
// is held at a time, so preloadBackgroundMusic while a track plays does nothing.
#include <atomic>
#include <map>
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

    bool open_ = false;
    _Mix_Music* music_ = nullptr;
    std::string musicFullPath_;
    std::vector<unsigned char> musicBytes_;  // the music streams from this memory while it plays
    float musicVolume_ = 1.0f;
    std::map<std::string, Mix_Chunk*> chunks_;  // by full path
    std::vector<unsigned> channelIds_;          // effect id last started on each channel
    unsigned nextEffectId_ = 1;
    std::set<std::string> warned_;
    std::atomic<unsigned long long> lastMixNs_{0};  // when the mixer last produced a chunk
    mutable double lastPosition_ = 0.0;             // keeps the interpolated position monotonic
};

}  // namespace eng
