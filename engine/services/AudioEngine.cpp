#include "services/AudioEngine.h"

#include "backend/headless/audio/HeadlessAudioEngine.h"
#include "backend/sdl/audio/SdlAudioEngine.h"

#include <algorithm>
#include <cmath>

#include "services/UserDefault.h"

namespace eng {
namespace {
std::unique_ptr<AudioEngine>& active() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!active()) active() = std::make_unique<HeadlessAudioEngine>();
    return active().get();
}

void AudioEngine::setBackend(std::unique_ptr<AudioEngine> engine) {
    active().reset();  // the old one lets go of its device or step hook first
    active() = std::move(engine);
}

void AudioEngine::useHeadless() { setBackend(std::make_unique<HeadlessAudioEngine>()); }

bool AudioEngine::useSdlMixer() {
    active().reset();
    auto sdl = std::make_unique<SdlAudioEngine>();
    if (!sdl->isOpen()) {
        useHeadless();
        return false;
    }
    active() = std::move(sdl);
    return true;
}

void AudioEngine::destroyInstance() { active().reset(); }

void AudioEngine::setAudioOffset(double seconds) {
    offsetSet_ = !std::isnan(seconds);
    // Beyond these no output is that late (or early); a stray value must not stop the clock.
    offset_ = offsetSet_ ? std::clamp(seconds, -1.0, 2.0) : 0.0;
}

void AudioEngine::pinAudioOffset(double seconds) {
    pinned_ = !std::isnan(seconds);
    pinnedOffset_ = seconds;
    setAudioOffset(seconds);
}

void AudioEngine::useStoredAudioOffset() {
    if (pinned_) {
        setAudioOffset(pinnedOffset_);
        return;
    }
    UserDefault* store = UserDefault::getInstance();
    setAudioOffset(store->hasKey(kAudioOffsetKey) ? store->getIntegerForKey(kAudioOffsetKey) / 1000.0 : NAN);
}

}  // namespace eng
