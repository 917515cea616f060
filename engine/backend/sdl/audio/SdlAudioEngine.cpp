#include "backend/sdl/audio/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/Log.h"
#include "services/FileUtils.h"

namespace eng {
namespace {

constexpr int kRate = 44100;
constexpr int kChunkFrames = 1024;
constexpr int kChannels = 32;

unsigned long long nowNs() {
    return static_cast<unsigned long long>(SDL_GetPerformanceCounter() * 1e9 / double(SDL_GetPerformanceFrequency()));
}

// Starts of SDL audio left running after a failed open (see the constructor).
int& parkedAudioStarts() {
    static int starts = 0;
    return starts;
}

int toMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudioEngine::SdlAudioEngine() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENG_LOGE("Audio: SDL audio unavailable: %s", SDL_GetError());
        return;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) ENG_LOGW("Audio: no MP3 decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
        ENG_LOGE("Audio: cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        // Stopping SDL audio after a failed open can wait on the sound server for a tenth of a
        // second; the game goes on silently meanwhile, so that stop waits for the end.
        ++parkedAudioStarts();
        return;
    }
    open_ = true;
    int rate = kRate;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate <= 0) rate = kRate;
    chunkSeconds_ = double(kChunkFrames) / rate;
    rate_ = rate;
    const Uint16 sampleFormat = format != 0 ? format : Uint16(AUDIO_S16SYS);
    bytesPerFrame_ = std::max(1, channels) * std::max(1, int(SDL_AUDIO_BITSIZE(sampleFormat)) / 8);
    offsetForMixer_ = getAudioOffset();
    // SDL_mixer does not say which device it opened; it is the one playing (ids start at 2).
    for (SDL_AudioDeviceID id = 2; id < 64 && device_ == 0; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) device_ = id;
    if (device_ == 0) ENG_LOGW("Audio: mixer device not found; the music clock may slip a chunk on a seek");
    Mix_AllocateChannels(kChannels);
    channelIds_.assign(kChannels, 0);
    Mix_SetPostMix(&SdlAudioEngine::postMix, this);
    // The clock predicts the next chunk from the last one: let the device run its first.
    for (int waited = 0; waited < 200; ++waited) {
        {
            std::lock_guard<std::mutex> lock(clockMutex_);
            if (callbacks_ > 0) break;
        }
        SDL_Delay(1);
    }
}

void SdlAudioEngine::releaseParkedAudio() {
    for (; parkedAudioStarts() > 0; --parkedAudioStarts()) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudioEngine::~SdlAudioEngine() {
    if (!open_) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Runs on the mixer thread after every chunk, inside the audio lock. The clock counts the music
// frames mixed since the last start or seek itself: Mix_GetMusicPosition reports the decoder,
// which reads ahead in blocks of two chunks, so it is neither smooth nor what was mixed.
void SdlAudioEngine::postMix(void* self, unsigned char*, int len) {
    auto* engine = static_cast<SdlAudioEngine*>(self);
    const unsigned long long now = nowNs();
    const bool music = Mix_PlayingMusic() && !Mix_PausedMusic();
    std::lock_guard<std::mutex> lock(engine->clockMutex_);
    ++engine->callbacks_;
    engine->lastCallbackNs_ = now;
    if (!music || engine->bytesPerFrame_ <= 0) return;
    const unsigned long long frames = static_cast<unsigned long long>(len / engine->bytesPerFrame_);
    engine->mixedFrames_ += frames;
    double pos = engine->mixBase_ + double(engine->mixedFrames_) / engine->rate_;
    if (engine->mixLoops_ && engine->mixDuration_ > 0) pos = std::fmod(pos, engine->mixDuration_);
    engine->anchorPos_ = pos - engine->offsetForMixer_;
    engine->anchorNs_ = now;
    engine->anchorLimit_ = double(frames) / engine->rate_;
}

double SdlAudioEngine::leadNow() const {
    std::lock_guard<std::mutex> lock(clockMutex_);
    const double since = lastCallbackNs_ ? (double(nowNs()) - double(lastCallbackNs_)) / 1e9 : 0.0;
    const double wait = std::clamp(chunkSeconds_ - since, 0.0, chunkSeconds_);
    // New samples are mixed at the next callback and heard one buffer later; an offset beyond
    // that buffer delays them further.
    return wait + offsetForMixer_ - chunkSeconds_;
}

double SdlAudioEngine::queuedMusic() const {
    if (!music_ || !Mix_PlayingMusic()) return 0.0;
    const double decoded = Mix_GetMusicPosition(music_);
    if (decoded < 0) return 0.0;
    std::lock_guard<std::mutex> lock(clockMutex_);
    double next = mixBase_ + double(mixedFrames_) / rate_;
    if (mixLoops_ && mixDuration_ > 0) next = std::fmod(next, mixDuration_);
    const double queued = decoded - next;
    // Anything else is a count that does not describe this decoder (a wrap, a fresh track).
    return queued > 0 && queued <= 4 * chunkSeconds_ ? queued : 0.0;
}

bool SdlAudioEngine::startClockAt(double seconds, const std::function<bool(double)>& moveMixer) {
    const double duration = music_ ? Mix_MusicDuration(music_) : -1.0;
    auto mixerFor = [&](double lead) {
        const double target = std::max(0.0, seconds + lead);
        return duration > 0 ? std::min(target, duration) : target;
    };
    // No chunk may be mixed between moving the mixer and restarting the count, so the device
    // stays locked (SDL_mixer's own calls and every mixer callback take the same recursive lock).
    if (device_ != 0) SDL_LockAudioDevice(device_);
    // The decoder works in blocks larger than a chunk and a seek keeps what it has decoded but
    // not yet handed to the mixer: those frames of the old position are mixed first, so the new
    // ones are heard that much later.
    const double queued = queuedMusic();
    double lead = leadNow() + queued;
    double target = mixerFor(lead);
    bool moved = moveMixer(target);
    // A slow move (opening or seeking the decoder) changes the wait for the next chunk; put the
    // mixer right once more when it matters.
    if (moved && std::fabs(mixerFor(leadNow() + queued) - target) > 0.002) {
        lead = leadNow() + queued;
        target = mixerFor(lead);
        moved = Mix_SetMusicPosition(target) == 0;
    }
    const double clock = std::max(0.0, target - lead);
    if (moved) {
        std::lock_guard<std::mutex> lock(clockMutex_);
        // The count runs through the queued frames before it reaches the target.
        mixBase_ = target - queued;
        mixedFrames_ = 0;
        mixDuration_ = duration;
        anchorPos_ = clock;
        anchorNs_ = nowNs();
        // Runs on until the next chunk is heard (or a chunk late).
        anchorLimit_ = std::max(0.0, lead) + 2 * chunkSeconds_;
    }
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
    if (moved) reported_ = clock;
    return moved;
}

bool SdlAudioEngine::loadMusic(const std::string& path) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(path);
    if (full.empty()) {
        if (warned_.insert(path).second) ENG_LOGW("Audio: %s not found; playing nothing", path.c_str());
        return false;
    }
    if (music_ && full == musicFullPath_) return true;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicFullPath_.clear();
    musicBytes_ = fu->getDataFromFile(full);
    SDL_RWops* rw = musicBytes_.empty() ? nullptr : SDL_RWFromConstMem(musicBytes_.data(), int(musicBytes_.size()));
    music_ = rw ? Mix_LoadMUSType_RW(rw, MUS_MP3, 1) : nullptr;
    if (!music_) {
        if (warned_.insert(path).second) ENG_LOGW("Audio: %s cannot be decoded (%s); playing nothing", path.c_str(), Mix_GetError());
        musicBytes_.clear();
        return false;
    }
    musicFullPath_ = full;
    return true;
}

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!open_) return;
    if (!loadMusic(path)) {
        Mix_HaltMusic();
        return;
    }
    Mix_HaltMusic();
    Mix_VolumeMusic(toMixVolume(musicVolume_));
    {
        std::lock_guard<std::mutex> lock(clockMutex_);
        mixLoops_ = loop;
    }
    // Started where the track is heard from now on, so the clock can read 0 at once.
    const int loops = loop ? -1 : 1;
    startClockAt(0.0, [&](double target) {
        const int played = target > 0 ? Mix_FadeInMusicPos(music_, loops, 0, target) : Mix_PlayMusic(music_, loops);
        if (played != 0) ENG_LOGW("Audio: cannot play %s: %s", path.c_str(), Mix_GetError());
        return played == 0;
    });
    pausedAt_ = 0;
}

void SdlAudioEngine::stopBackgroundMusic() {
    if (open_) Mix_HaltMusic();
    reported_ = 0;
    pausedAt_ = 0;
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (!open_ || !Mix_PlayingMusic() || Mix_PausedMusic()) return;
    pausedAt_ = getMusicPosition();
    Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (!open_ || !Mix_PausedMusic()) return;
    Mix_ResumeMusic();
    // Held where it paused until the mixer moves the music again.
    std::lock_guard<std::mutex> lock(clockMutex_);
    anchorPos_ = pausedAt_;
    anchorNs_ = nowNs();
    anchorLimit_ = 0;
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const { return open_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    if (std::isnan(volume)) return;
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(toMixVolume(musicVolume_));
}

float SdlAudioEngine::getBackgroundMusicVolume() const { return musicVolume_; }

double SdlAudioEngine::getMusicPosition() const {
    if (!open_ || !music_ || !Mix_PlayingMusic()) return 0.0;
    if (Mix_PausedMusic()) return pausedAt_;
    double pos = 0;
    {
        std::lock_guard<std::mutex> lock(clockMutex_);
        const double since = (double(nowNs()) - double(anchorNs_)) / 1e9;
        pos = anchorPos_ + std::clamp(since, 0.0, anchorLimit_);
    }
    // A chunk that lands early must not move the clock back; a looping track's wrap (far more
    // than a chunk) does.
    if (pos < reported_ && reported_ - pos < 0.5) pos = reported_;
    reported_ = pos;
    return std::max(0.0, pos);
}

bool SdlAudioEngine::setMusicPosition(double seconds) {
    if (!open_ || !music_ || !Mix_PlayingMusic() || std::isnan(seconds)) return false;
    seconds = std::max(0.0, seconds);
    const double duration = Mix_MusicDuration(music_);
    if (duration > 0) seconds = std::min(seconds, duration);
    if (Mix_PausedMusic()) {
        // Nothing is mixed until the resume, which holds the clock until the mixer moves; the
        // frames decoded before the seek still come first.
        const double queued = queuedMusic();
        if (Mix_SetMusicPosition(seconds) != 0) {
            ENG_LOGW("Audio: cannot seek to %.3f s: %s", seconds, Mix_GetError());
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(clockMutex_);
            mixBase_ = seconds - queued;
            mixedFrames_ = 0;
        }
        // The clock holds here through the resume until the count passes it.
        pausedAt_ = seconds;
        reported_ = seconds;
        return true;
    }
    return startClockAt(seconds, [&](double target) {
        if (Mix_SetMusicPosition(target) == 0) return true;
        ENG_LOGW("Audio: cannot seek to %.3f s: %s", seconds, Mix_GetError());
        return false;
    });
}

void SdlAudioEngine::setAudioOffset(double seconds) {
    AudioEngine::setAudioOffset(seconds);
    std::lock_guard<std::mutex> lock(clockMutex_);
    // The running anchor moves with the offset, so the change shows at once.
    const double change = getAudioOffset() - offsetForMixer_;
    anchorPos_ -= change;
    offsetForMixer_ = getAudioOffset();
    reported_ -= change;
}

double SdlAudioEngine::getMusicDuration() const {
    if (!open_ || !music_) return -1.0;
    double d = Mix_MusicDuration(music_);
    return d > 0 ? d : -1.0;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& path) {
    if (open_ && !(music_ && Mix_PlayingMusic())) loadMusic(path);
}

Mix_Chunk* SdlAudioEngine::loadChunk(const std::string& path) {
    if (auto known = byRequest_.find(path); known != byRequest_.end()) return known->second;
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(path);
    if (full.empty()) {
        if (warned_.insert(path).second) ENG_LOGW("Audio: %s not found; playing nothing", path.c_str());
        return nullptr;
    }
    auto it = chunks_.find(full);
    if (it != chunks_.end()) return byRequest_[path] = it->second;
    std::vector<unsigned char> bytes = fu->getDataFromFile(full);
    // The chunk is decoded completely here, so the bytes may go afterwards.
    SDL_RWops* rw = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        if (warned_.insert(path).second) ENG_LOGW("Audio: %s cannot be decoded (%s); playing nothing", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[full] = chunk;
    byRequest_[path] = chunk;
    return chunk;
}

unsigned SdlAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!open_) return 0;
    Mix_Chunk* chunk = loadChunk(path);
    if (!chunk) return 0;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= int(channelIds_.size())) return 0;  // every channel busy
    Mix_Volume(ch, toMixVolume(std::isnan(gain) ? 1.0f : gain));
    float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    Mix_SetPanning(ch, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p))));
    unsigned id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    channelIds_[size_t(ch)] = id;
    return id;
}

int SdlAudioEngine::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id && Mix_Playing(int(ch))) return int(ch);
    return -1;
}

bool SdlAudioEngine::isEffectPlaying(unsigned id) const { return open_ && channelOf(id) >= 0; }

void SdlAudioEngine::stopEffect(unsigned id) {
    if (!open_) return;
    int ch = channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
}

void SdlAudioEngine::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudioEngine::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlAudioEngine::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlAudioEngine::preloadEffect(const std::string& path) {
    if (open_) loadChunk(path);
}

void SdlAudioEngine::unloadEffect(const std::string& path) {
    if (!open_) return;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = chunks_.find(full);
    if (it == chunks_.end()) return;
    for (int ch = 0; ch < int(channelIds_.size()); ++ch)
        if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    for (auto r = byRequest_.begin(); r != byRequest_.end();) r = r->second == it->second ? byRequest_.erase(r) : std::next(r);
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

}  // namespace eng
