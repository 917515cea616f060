#include "backend/sdl/audio/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "services/FileUtils.h"

namespace eng {
namespace {

constexpr int kRate = 44100;
constexpr int kChunkFrames = 1024;
constexpr double kChunkSeconds = double(kChunkFrames) / kRate;
constexpr int kChannels = 32;

unsigned long long nowNs() {
    return static_cast<unsigned long long>(SDL_GetPerformanceCounter() * 1e9 / double(SDL_GetPerformanceFrequency()));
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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channelIds_.assign(kChannels, 0);
    Mix_SetPostMix(&SdlAudioEngine::postMix, this);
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

// Runs on the mixer thread after every chunk: the time stamp that position interpolation counts from.
void SdlAudioEngine::postMix(void* self, unsigned char*, int) {
    static_cast<SdlAudioEngine*>(self)->lastMixNs_.store(nowNs(), std::memory_order_release);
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
    lastPosition_ = 0;
    Mix_VolumeMusic(toMixVolume(musicVolume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) ENG_LOGW("Audio: cannot play %s: %s", path.c_str(), Mix_GetError());
}

void SdlAudioEngine::stopBackgroundMusic() {
    if (open_) Mix_HaltMusic();
    lastPosition_ = 0;
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (open_) Mix_ResumeMusic();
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
    // The chunk position and its time stamp must belong together: read again when a chunk
    // was mixed in between.
    double raw = -1;
    unsigned long long stamp = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        stamp = lastMixNs_.load(std::memory_order_acquire);
        raw = Mix_GetMusicPosition(music_);
        if (lastMixNs_.load(std::memory_order_acquire) == stamp) break;
    }
    if (raw < 0) return 0.0;
    if (Mix_PausedMusic()) return lastPosition_ = raw;
    double since = stamp ? (double(nowNs()) - double(stamp)) / 1e9 : 0.0;
    double pos = raw + std::clamp(since, 0.0, kChunkSeconds);
    // Within one chunk the estimate must not run backwards when the next chunk lands early.
    if (pos < lastPosition_ && lastPosition_ - pos < kChunkSeconds) pos = lastPosition_;
    lastPosition_ = pos;
    return pos;
}

bool SdlAudioEngine::setMusicPosition(double seconds) {
    if (!open_ || !music_ || !Mix_PlayingMusic() || std::isnan(seconds)) return false;
    seconds = std::max(0.0, seconds);
    double duration = Mix_MusicDuration(music_);
    if (duration > 0) seconds = std::min(seconds, duration);
    if (Mix_SetMusicPosition(seconds) != 0) {
        ENG_LOGW("Audio: cannot seek to %.3f s: %s", seconds, Mix_GetError());
        return false;
    }
    lastPosition_ = seconds;
    lastMixNs_.store(nowNs(), std::memory_order_relaxed);
    return true;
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
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(path);
    if (full.empty()) {
        if (warned_.insert(path).second) ENG_LOGW("Audio: %s not found; playing nothing", path.c_str());
        return nullptr;
    }
    auto it = chunks_.find(full);
    if (it != chunks_.end()) return it->second;
    std::vector<unsigned char> bytes = fu->getDataFromFile(full);
    // The chunk is decoded completely here, so the bytes may go afterwards.
    SDL_RWops* rw = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        if (warned_.insert(path).second) ENG_LOGW("Audio: %s cannot be decoded (%s); playing nothing", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[full] = chunk;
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
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

}  // namespace eng
