#pragma once
// The audio engine: one background-music track and any number of short effects.
//
// One implementation is active per process: the SDL2_mixer one on the desktop, the headless one
// (a simulated clock driven by Director::step) in tests and tools. Paths are resolved through
// FileUtils (search paths, absolute names as given). A missing or undecodable file never stops
// the game: nothing is heard, its name is logged once, and the calls that need it do nothing.
#include <memory>
#include <string>

namespace eng {

class AudioEngine {
public:
    /// The active implementation (not owned by the caller). When none was chosen, the headless one
    /// is created.
    static AudioEngine* getInstance();
    /// Makes the headless implementation active (the old one is destroyed).
    static void useHeadless();
    /// Makes the SDL2_mixer implementation active (44.1 kHz, stereo, 1024-frame chunks); when the
    /// audio device cannot be opened it logs the reason, makes the headless one active and answers false.
    static bool useSdlMixer();
    /// Makes engine (owned from now on) the active implementation.
    static void setBackend(std::unique_ptr<AudioEngine> engine);
    /// Destroys the active implementation; the next getInstance() creates a headless one.
    static void destroyInstance();

    virtual ~AudioEngine() = default;

    // Background music: one track at a time; a new one replaces the old one.
    /// Starts path from its beginning (loop: forever, else once). Nothing plays when the file is
    /// missing or undecodable.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    /// Stops the track and rewinds it; its data stays loaded.
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    /// True while a track plays and is not paused.
    virtual bool isBackgroundMusicPlaying() const = 0;
    /// Music volume 0..1 (values outside are clamped).
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    /// Playing position of the track in seconds (paused: where it paused; no track, stopped or
    /// finished: 0).
    virtual double getMusicPosition() const = 0;
    /// Moves a playing or paused track to seconds (clamped to 0..duration when the duration is
    /// known); false when no track is loaded.
    virtual bool setMusicPosition(double seconds) = 0;
    /// Length of the current track in seconds; -1 when unknown or there is no track.
    virtual double getMusicDuration() const = 0;
    /// Loads path ahead of time so that playBackgroundMusic starts without a read.
    virtual void preloadBackgroundMusic(const std::string& path) = 0;

    // The music clock (getMusicPosition) is what the listener hears: the mixer's position less
    // the audio offset, the time from mixing a sample to hearing it.
    /// Settings-store key of the player's audio offset, whole milliseconds.
    static constexpr const char* kAudioOffsetKey = "audio_offset_ms";
    /// Sets the audio offset in seconds (a slow output, e.g. a wireless speaker, wants more);
    /// NaN goes back to the default, the device's output latency. Takes effect at once.
    virtual void setAudioOffset(double seconds);
    /// The audio offset in force, seconds.
    double getAudioOffset() const { return offsetSet_ ? offset_ : getOutputLatency(); }
    /// The output latency measured on the device when it was opened, seconds (0 without one).
    virtual double getOutputLatency() const { return 0.0; }
    /// Applies the offset kept in the settings store (kAudioOffsetKey), or the default when the
    /// store holds none; a pinned offset wins over both.
    void useStoredAudioOffset();
    /// Fixes the offset for the rest of this run (an offset given on the command line): applied
    /// now, and kept by useStoredAudioOffset whatever the store holds. NaN lifts the pin and
    /// applies the default.
    void pinAudioOffset(double seconds);
    /// True while an offset is pinned.
    bool isAudioOffsetPinned() const { return pinned_; }

    // Effects.
    /// Plays path once or in a loop. pitch is a playback-rate factor (1 = as recorded; see the
    /// implementation for how far it is honoured), pan -1 (left) .. 1 (right), gain 0..1.
    /// Answers the effect's id (never 0), or 0 when nothing could be played.
    virtual unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                float gain = 1.0f) = 0;
    /// True while the effect with this id is still sounding (paused effects count).
    virtual bool isEffectPlaying(unsigned id) const = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    /// Decodes and keeps path so that playEffect starts at once.
    virtual void preloadEffect(const std::string& path) = 0;
    /// Stops every effect playing path and frees its data.
    virtual void unloadEffect(const std::string& path) = 0;

private:
    bool offsetSet_ = false;
    double offset_ = 0.0;
    bool pinned_ = false;
    double pinnedOffset_ = 0.0;
};

}  // namespace eng
