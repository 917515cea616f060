#include "services/AudioEngine.h"

#include "backend/headless/audio/HeadlessAudioEngine.h"
#include "backend/sdl/audio/SdlAudioEngine.h"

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

}  // namespace eng
