// Sound part of SongManagerClass: the game's one facade over the engine's audio engine.
// Every operation that makes or stops a sound is gated by the player's voice setting; pausing,
// resuming, seeking, volume and queries are not, so a paused run can still be resumed exactly.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Random.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

// Takes the bare file name, such as "12.mp3", not a path.
bool SongManagerClass::isDownloadedSongFile_fuc(const std::string& fileName) {
    return GameDataClass::getInstance()->isDownLoaDingSongString_fuc(fileName);
}

bool SongManagerClass::voiceEnabled() const { return GameDataClass::getInstance()->getIsVoiceEnable(); }

// Song 12 gives "12.mp3", which becomes writable path + "mp3/12.mp3" when the player data lists it
// as downloaded, and "cv/12.mp3" otherwise. The file's presence on disk is not tested here.
std::string SongManagerClass::songMusicPath_fuc(int songID) const {
    char name[32];
    std::snprintf(name, sizeof name, "%d.mp3", songID);
    if (isDownloadedSongFile_fuc(name)) {
        return eng::FileUtils::getInstance()->getWritablePath() + "mp3/" + name;
    }
    return std::string("cv/") + name;
}

void SongManagerClass::playNewBgMusic(int songID, bool loop) {
    if (!voiceEnabled()) {
        return;
    }
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    audio->playBackgroundMusic(songMusicPath_fuc(songID), loop);
    // Drops any lower level left over from the previous song; the player's own volume still
    // applies on top.
    setBackgroundMusicVolume_fuc(1.0f);
}

// Leaves musicLevel_ as it is, unlike playNewBgMusic, which puts it back to full.
void SongManagerClass::playMusic_fuc(const std::string& path, bool loop) {
    if (!voiceEnabled()) {
        return;
    }
    eng::AudioEngine::getInstance()->playBackgroundMusic(path, loop);
}

int SongManagerClass::playMusicBg_fuc(const std::string& path, bool loop) {
    playMusic_fuc(path, loop);
    // A fixed result, the same whether or not the voice setting let the music start, so it is
    // neither an effect id nor a sign of success.
    return -666;
}

void SongManagerClass::stopMusic_fuc() {
    if (!voiceEnabled()) {
        return;
    }
    eng::AudioEngine::getInstance()->stopBackgroundMusic();
}

void SongManagerClass::stopMusicBg_fuc() { stopMusic_fuc(); }

void SongManagerClass::pauseMusicBg_fuc() { eng::AudioEngine::getInstance()->pauseBackgroundMusic(); }

void SongManagerClass::resumeMusicBg_fuc() { eng::AudioEngine::getInstance()->resumeBackgroundMusic(); }

float SongManagerClass::getCurrentTime_fuc() const {
    return static_cast<float>(eng::AudioEngine::getInstance()->getMusicPosition());
}

void SongManagerClass::setCurrentTime_fuc(float seconds) {
    eng::AudioEngine::getInstance()->setMusicPosition(seconds);
}

void SongManagerClass::setBackgroundMusicVolume_fuc(float volume) {
    // std::clamp would let NaN through, and it would then stay in musicLevel_ and reach the
    // engine.
    if (std::isnan(volume)) return;
    musicLevel_ = std::clamp(volume, 0.0f, 1.0f);
    applyPlayerMusicVolume_fuc();
}

// Multiplies the game's level by the player's percentage: level 0.5 at 80 percent sends 0.4. Call
// it after the percentage changes, since storing that does not touch the engine.
void SongManagerClass::applyPlayerMusicVolume_fuc() {
    const float player = static_cast<float>(GameDataClass::getInstance()->getMusicVolume_fuc()) / 100.0f;
    eng::AudioEngine::getInstance()->setBackgroundMusicVolume(musicLevel_ * player);
}

// Switching on only opens the gate; the music stopped earlier has to be started again by the
// caller.
void SongManagerClass::setIsVoiceEnable_fuc(bool on) {
    if (!on) {
        // Before the gate closes: the stops are gated themselves.
        stopAllEffects_fuc();
        stopMusic_fuc();
    }
    GameDataClass::getInstance()->setIsVoiceEnable(on);
}

int SongManagerClass::playEffect_fuc(const std::string& path, bool loop) {
    if (!voiceEnabled()) {
        return -1;
    }
    return static_cast<int>(eng::AudioEngine::getInstance()->playEffect(path, loop, 1.0f, 0.0f, 1.0f));
}

void SongManagerClass::stopEffect_fuc(int id) {
    // playEffect_fuc answers -1 when the voice is off; cast to unsigned, that would become a huge
    // id.
    if (!voiceEnabled() || id < 0) {
        return;
    }
    eng::AudioEngine::getInstance()->stopEffect(static_cast<unsigned>(id));
}

void SongManagerClass::stopAllEffects_fuc() {
    if (!voiceEnabled()) {
        return;
    }
    eng::AudioEngine::getInstance()->stopAllEffects();
}

void SongManagerClass::preloadEffect_fuc(const std::string& path) {
    eng::AudioEngine::getInstance()->preloadEffect(path);
}

void SongManagerClass::playBtn_Music() {
    char path[40];
    // The number is drawn before playEffect_fuc tests the voice setting, so the shared random
    // sequence advances even when nothing is heard.
    std::snprintf(path, sizeof path, "sorvak/mp3/btn%d.mp3", eng::Random::shared().intIn(1, 3));
    playEffect_fuc(path, false);
}
