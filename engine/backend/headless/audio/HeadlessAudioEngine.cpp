/*
 * Simulates music and effect playback without producing sound: positions move only when the
 * Director's step hook passes a frame time to advance. Files are read just to learn their length,
 * first as WAV and then as MP3, and the results are cached by full path and by requested name.
 * Music is a single track with its own flags, while effects are entries that point into those
 * caches and vanish when they finish or are stopped. The music clock runs ahead of the reported
 * position by the audio offset, which seeking adds and reading subtracts.
 */
#include "backend/headless/audio/HeadlessAudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backend/headless/audio/Mp3FrameScanner.h"
#include "core/Director.h"
#include "core/Log.h"
#include "services/FileUtils.h"

namespace eng {
namespace {

constexpr const char* kHookKey = "audio";

// Reads byte by byte, so neither the host's byte order nor alignment matters: 44 AC 00 00 gives
// 44100.
uint32_t le32(const unsigned char* p) { return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// Length of a RIFF/WAVE file from its fmt and data chunks; -1 when it is not one.
double wavDuration(const std::vector<unsigned char>& d) {
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) return -1;
    uint32_t byteRate = 0;
    size_t pos = 12;
    while (pos + 8 <= d.size()) {
        uint32_t len = le32(&d[pos + 4]);
        // The byte rate lies 8 bytes into the chunk body, 16 from the chunk start; the bound of 8
        // + 12 makes sure all four of its bytes are there.
        if (std::memcmp(&d[pos], "fmt ", 4) == 0 && len >= 16 && pos + 8 + 12 <= d.size()) byteRate = le32(&d[pos + 16]);
        if (std::memcmp(&d[pos], "data", 4) == 0) {
            if (byteRate == 0) return -1;
            // A data chunk that claims more than the file holds counts only the bytes present.
            // With 176400 bytes at 88200 per second the result is 2 s.
            size_t avail = std::min<size_t>(len, d.size() - pos - 8);
            return static_cast<double>(avail) / byteRate;
        }
        // RIFF pads chunks of odd length to an even size: a length of 5 advances by 8 + 5 + 1 =
        // 14.
        pos += 8 + static_cast<size_t>(len) + (len & 1);
    }
    return -1;
}

}  // namespace

HeadlessAudioEngine::HeadlessAudioEngine() {
    Director::getInstance()->addStepHook(kHookKey, [this](float dt) { advance(dt); });
}

// The hook captures this, so it must not outlive the engine.
HeadlessAudioEngine::~HeadlessAudioEngine() { Director::getInstance()->removeStepHook(kHookKey); }

// Looks up the requested name first, then the full path, so two names for one file share a clip.
// The returned clip and the key handed out through requestKey point into the maps, so they hold
// only until unloadEffect erases those entries.
const HeadlessAudioEngine::Clip* HeadlessAudioEngine::load(const std::string& path, const std::string** requestKey) {
    if (auto known = byRequest_.find(path); known != byRequest_.end()) {
        if (requestKey) *requestKey = &known->first;
        return known->second;
    }
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(path);
    if (full.empty()) {
        if (warned_.insert(path).second) ENG_LOGW("Audio: %s not found; playing nothing", path.c_str());
        return nullptr;
    }
    auto it = clips_.find(full);
    if (it == clips_.end()) {
        std::vector<unsigned char> data = fu->getDataFromFile(full);
        Clip clip;
        double wav = wavDuration(data);
        if (wav >= 0) {
            clip = {true, wav};
        } else {
            Mp3Info info = Mp3FrameScanner::scan(data.data(), data.size());
            // An undecodable file is cached too, as not ok, so asking again does not read and scan
            // it again.
            clip = {info.valid, info.valid ? info.duration : -1.0};
        }
        it = clips_.emplace(full, clip).first;
    }
    if (!it->second.ok) {
        if (warned_.insert(path).second) ENG_LOGW("Audio: %s cannot be decoded; playing nothing", path.c_str());
        return nullptr;
    }
    auto kept = byRequest_.emplace(path, &it->second).first;
    if (requestKey) *requestKey = &kept->first;
    return &it->second;
}

void HeadlessAudioEngine::advance(float dt) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0)) return;
    if (musicPlaying_ && !musicPaused_) {
        musicPosition_ += dt;
        if (musicDuration_ > 0 && musicPosition_ >= musicDuration_) {
            if (musicLoop_) {
                // The overshoot is kept, so loops do not drift: 10.02 s into a 10 s track becomes
                // 0.02 s.
                musicPosition_ = std::fmod(musicPosition_, musicDuration_);
            } else {
                musicPlaying_ = false;
                musicPosition_ = 0;
            }
        }
    }
    for (auto it = effects_.begin(); it != effects_.end();) {
        Effect& e = it->second;
        if (!e.paused) e.elapsed += dt;
        // An effect whose length is unknown is taken to be over after one frame.
        const double duration = e.clip->duration;
        // Paused and looping effects never end here. The elapsed time of a loop is not wrapped, so
        // it counts the total time played.
        bool over = !e.loop && !e.paused && (duration < 0 || e.elapsed >= duration);
        it = over ? effects_.erase(it) : std::next(it);
    }
}

void HeadlessAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    // The old track is stopped before the load, so a missing or undecodable file leaves silence
    // rather than the previous music.
    musicPlaying_ = musicPaused_ = false;
    musicPosition_ = 0;
    const Clip* clip = load(path);
    musicLoaded_ = clip != nullptr;
    musicPath_ = clip ? path : "";
    musicDuration_ = clip ? clip->duration : -1.0;
    musicLoop_ = loop;
    musicPlaying_ = musicLoaded_;
    // Starts the simulated mixer ahead by the offset, so the reported position begins at 0 at
    // once: with an offset of 0.08 the mixer is at 0.08. musicPlaying_ must already be set, since
    // setMusicPosition refuses otherwise.
    if (musicPlaying_ && getAudioOffset() > 0) setMusicPosition(0);
}

void HeadlessAudioEngine::stopBackgroundMusic() {
    musicPlaying_ = musicPaused_ = false;
    musicPosition_ = 0;
}

void HeadlessAudioEngine::pauseBackgroundMusic() {
    if (musicPlaying_) musicPaused_ = true;
}

void HeadlessAudioEngine::resumeBackgroundMusic() { musicPaused_ = false; }

bool HeadlessAudioEngine::isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }

void HeadlessAudioEngine::setBackgroundMusicVolume(float volume) {
    // std::clamp would let NaN through, so the old volume is kept instead.
    if (std::isnan(volume)) return;
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float HeadlessAudioEngine::getBackgroundMusicVolume() const { return musicVolume_; }

// musicPosition_ is the simulated mixer's; what is heard lags it by the audio offset.
double HeadlessAudioEngine::getMusicPosition() const {
    return musicPlaying_ ? std::max(0.0, musicPosition_ - getAudioOffset()) : 0.0;
}

// Takes a heard position and stores the mixer's. The second clamp is needed because the offset can
// push the sum out of range: seeking to 10 in a 10 s track with an offset of 0.1 gives 10.1,
// stored as 10.
bool HeadlessAudioEngine::setMusicPosition(double seconds) {
    if (!musicPlaying_ || std::isnan(seconds)) return false;
    seconds = std::max(0.0, seconds);
    if (musicDuration_ > 0) seconds = std::min(seconds, musicDuration_);
    const double offset = getAudioOffset();
    musicPosition_ = seconds + offset;
    if (musicDuration_ > 0) musicPosition_ = std::clamp(musicPosition_, 0.0, musicDuration_);
    return true;
}

double HeadlessAudioEngine::getMusicDuration() const { return musicLoaded_ ? musicDuration_ : -1.0; }

void HeadlessAudioEngine::preloadBackgroundMusic(const std::string& path) { load(path); }

unsigned HeadlessAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    const std::string* key = nullptr;
    const Clip* clip = load(path, &key);
    if (!clip) return 0;
    unsigned id = nextEffectId_++;
    // 0 means that nothing was played, so the counter skips it when it wraps around.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    effects_.insert_or_assign(id, Effect{key, clip, loop, pitch, std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f),
                                         std::isnan(gain) ? 1.0f : std::clamp(gain, 0.0f, 1.0f)});
    return id;
}

bool HeadlessAudioEngine::isEffectPlaying(unsigned id) const { return effects_.count(id) != 0; }

void HeadlessAudioEngine::stopEffect(unsigned id) { effects_.erase(id); }

void HeadlessAudioEngine::stopAllEffects() { effects_.clear(); }

void HeadlessAudioEngine::pauseAllEffects() {
    for (auto& [id, e] : effects_) e.paused = true;
}

void HeadlessAudioEngine::resumeAllEffects() {
    for (auto& [id, e] : effects_) e.paused = false;
}

void HeadlessAudioEngine::preloadEffect(const std::string& path) { load(path); }

// Effects hold pointers to both the clip and the requested name, so they are erased first, then
// the names that point to the clip, and the clip last. Effects started under another name for the
// same file stop as well.
void HeadlessAudioEngine::unloadEffect(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    auto clip = clips_.find(full);
    const Clip* gone = clip == clips_.end() ? nullptr : &clip->second;
    for (auto it = effects_.begin(); it != effects_.end();)
        it = *it->second.path == path || it->second.clip == gone ? effects_.erase(it) : std::next(it);
    if (gone) {
        for (auto it = byRequest_.begin(); it != byRequest_.end();)
            it = it->second == gone ? byRequest_.erase(it) : std::next(it);
        clips_.erase(clip);
    }
}

HeadlessAudioEngine::EffectState HeadlessAudioEngine::getEffectState(unsigned id) const {
    auto it = effects_.find(id);
    // An unknown or finished id yields a default state, not an error.
    if (it == effects_.end()) return EffectState{};
    const Effect& e = it->second;
    EffectState s;
    s.path = *e.path;
    s.loop = e.loop;
    s.pitch = e.pitch;
    s.pan = e.pan;
    s.gain = e.gain;
    s.paused = e.paused;
    s.elapsed = e.elapsed;
    s.duration = e.clip->duration;
    return s;
}

}  // namespace eng
