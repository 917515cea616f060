#pragma once
// Audio without a device: the full state of music and effects, and a clock that
// Director::step advances (step hook "audio", unscaled frame time), so tests can read the
// music position exactly. Track lengths come from the files' MP3 frame headers (or a WAV
// header), so a track that does not loop ends where a real decoder would end it. There is no
// output latency; an audio offset set by hand runs the simulated mixer that far ahead of the
// clock, as the SDL one does.
#include <map>
#include <set>
#include <string>

#include "core/SmallBlockPool.h"
#include "services/AudioEngine.h"

namespace eng {

class HeadlessAudioEngine : public AudioEngine {
public:
    /// Installs the "audio" step hook on the Director.
    HeadlessAudioEngine();
    /// Removes the step hook.
    ~HeadlessAudioEngine() override;

    /// Advances the clock by dt seconds (the step hook calls this; negative dt is ignored).
    void advance(float dt);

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

    /// What an effect was started with (tests). Empty path when the id is not sounding.
    struct EffectState {
        std::string path;
        bool loop = false;
        float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
        bool paused = false;
        double elapsed = 0.0;    // seconds heard so far
        double duration = -1.0;  // seconds, -1 unknown
    };
    EffectState getEffectState(unsigned id) const;
    /// The path the current track was started with ("" when none is loaded).
    const std::string& getMusicPath() const { return musicPath_; }
    bool isMusicPaused() const { return musicPlaying_ && musicPaused_; }
    bool isMusicLooping() const { return musicLoop_; }
    /// Tracks and effects whose data is held (preloaded or played), by full path.
    size_t loadedCount() const { return clips_.size(); }

private:
    struct Clip {
        bool ok = false;
        double duration = -1.0;
    };
    // A playing effect. Its path is the key of its byRequest_ entry, so that starting an
    // effect copies no string.
    struct Effect {
        const std::string* path;
        const Clip* clip;
        bool loop;
        float pitch, pan, gain;
        bool paused = false;
        double elapsed = 0.0;
    };
    // Looks path up, reads and measures it once; nullptr (logged once per name) when unusable.
    // *requestKey is set to the lasting copy of path kept by byRequest_.
    const Clip* load(const std::string& path, const std::string** requestKey = nullptr);

    std::map<std::string, Clip> clips_;  // by full path
    std::map<std::string, const Clip*> byRequest_;  // usable clips by the path they were asked for
    std::set<std::string> warned_;
    std::string musicPath_;
    double musicDuration_ = -1.0;
    double musicPosition_ = 0.0;
    bool musicLoaded_ = false, musicPlaying_ = false, musicPaused_ = false, musicLoop_ = false;
    float musicVolume_ = 1.0f;
    std::map<unsigned, Effect, std::less<unsigned>, PoolAllocator<std::pair<const unsigned, Effect>>> effects_;
    unsigned nextEffectId_ = 1;
};

}  // namespace eng
