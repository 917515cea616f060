// The sound facade of SongManagerClass over a recording audio engine: the voice gate, the song
// audio file choice and the button sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "services/AudioEngine.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "songs/SongTestWorld.h"
#include "state/GameDataClass.h"

namespace {

using songs_test::SongTestWorld;

// Records every call as one line ("play music cv/12.mp3 loop").
class RecordingAudio : public eng::AudioEngine {
  public:
    // The recorder only borrows the log: the engine owns the recorder, while the test keeps the
    // vector to read and clear it. The vector must therefore outlive the backend.
    explicit RecordingAudio(std::vector<std::string>& log) : log_(log) {}
    void playBackgroundMusic(const std::string& path, bool loop) override {
        log_.push_back("play music " + path + (loop ? " loop" : " once"));
    }
    void stopBackgroundMusic() override { log_.push_back("stop music"); }
    void pauseBackgroundMusic() override { log_.push_back("pause music"); }
    void resumeBackgroundMusic() override { log_.push_back("resume music"); }
    // Leaves no line in the log, so a query from the facade would not disturb an expected call
    // list. The same goes for the duration and isEffectPlaying below.
    bool isBackgroundMusicPlaying() const override { return false; }
    void setBackgroundMusicVolume(float volume) override {
        log_.push_back("volume " + std::to_string(volume));
    }
    float getBackgroundMusicVolume() const override {
        // Logged so that a test can tell whether the facade asked the engine for the level or
        // answered from its own copy. Writing from a const method works because log_ is a
        // reference, and constness does not reach the vector behind it.
        log_.push_back("get volume");
        return 0.5f;
    }
    double getMusicPosition() const override {
        log_.push_back("get position");
        // 2.5 has an exact float form, so nothing is lost when the facade hands the position on as
        // a float.
        return 2.5;
    }
    bool setMusicPosition(double seconds) override {
        // std::to_string prints six decimals, so a seek to 1.5 is logged as "seek 1.500000";
        // expected strings must be spelled the same way.
        log_.push_back("seek " + std::to_string(seconds));
        return true;
    }
    double getMusicDuration() const override { return -1.0; }
    void preloadBackgroundMusic(const std::string& path) override { log_.push_back("preload music " + path); }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        log_.push_back("effect " + path + (loop ? " loop " : " once ") + std::to_string(pitch) + " " +
                       std::to_string(pan) + " " + std::to_string(gain));
        // A fixed id that tests look for as proof that the call reached the engine; it cannot be
        // mistaken for the -1 of a gated effect.
        return 7;
    }
    bool isEffectPlaying(unsigned) const override { return false; }
    void stopEffect(unsigned id) override { log_.push_back("stop effect " + std::to_string(id)); }
    void stopAllEffects() override { log_.push_back("stop effects"); }
    void pauseAllEffects() override { log_.push_back("pause effects"); }
    void resumeAllEffects() override { log_.push_back("resume effects"); }
    void preloadEffect(const std::string& path) override { log_.push_back("preload effect " + path); }
    void unloadEffect(const std::string& path) override { log_.push_back("unload effect " + path); }

  private:
    std::vector<std::string>& log_;
};

// Fixture that puts a RecordingAudio behind the facade. Tests act through `songs` and then compare
// `log`, which collects lines from the whole test unless it is cleared.
class SongSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::AudioEngine::setBackend(std::make_unique<RecordingAudio>(log));
        songs = SongManagerClass::getInstance();
    }
    // Runs before the members are destroyed. Without it the backend would keep a reference to a
    // log that is already gone while the world winds down.
    void TearDown() override { eng::AudioEngine::destroyInstance(); }
    // Sets the flag directly on the game state, unlike setIsVoiceEnable_fuc of the facade, which
    // also stops what is sounding.
    void setVoice(bool on) { GameDataClass::getInstance()->setIsVoiceEnable(on); }

    // Declared first, so it is built before SetUp fetches the song manager and destroyed last,
    // when its destructor drops the singletons.
    SongTestWorld world;
    std::vector<std::string> log;
    SongManagerClass* songs = nullptr;
};

// Each operation with what the engine hears while the voice setting is on; `gated` ones must
// be silent (no call at all) while it is off, the others act either way.
struct SoundOp {
    const char* name;
    std::function<void(SongManagerClass*)> run;
    std::vector<std::string> calls;
    bool gated;
};

// Runs one table of operations twice, with the voice on and then off. Row order matters:
// getBackgroundMusicVolume_fuc expects the 0.25 left by the row before it. The checks inside the
// lambdas run in both passes, so the -666 from playMusicBg_fuc is required even when the gate
// keeps the engine silent.
TEST_F(SongSoundTest, VoiceSettingGatesEverySoundButMusicControl) {
    const std::vector<SoundOp> ops = {
        {"playNewBgMusic",
         [](SongManagerClass* s) { s->playNewBgMusic(12, true); },
         {"play music cv/12.mp3 loop", "volume 1.000000"},
         true},
        {"playMusic_fuc",
         [](SongManagerClass* s) { s->playMusic_fuc("mp3/start.mp3", false); },
         {"play music mp3/start.mp3 once"},
         true},
        {"playMusicBg_fuc",
         [](SongManagerClass* s) { EXPECT_EQ(s->playMusicBg_fuc("a.mp3", true), -666); },
         {"play music a.mp3 loop"},
         true},
        {"stopMusic_fuc", [](SongManagerClass* s) { s->stopMusic_fuc(); }, {"stop music"}, true},
        {"stopMusicBg_fuc", [](SongManagerClass* s) { s->stopMusicBg_fuc(); }, {"stop music"}, true},
        {"playEffect_fuc",
         [](SongManagerClass* s) { s->playEffect_fuc("mp3/gold.mp3", false); },
         {"effect mp3/gold.mp3 once 1.000000 0.000000 1.000000"},
         true},
        {"stopEffect_fuc", [](SongManagerClass* s) { s->stopEffect_fuc(7); }, {"stop effect 7"}, true},
        {"stopAllEffects_fuc", [](SongManagerClass* s) { s->stopAllEffects_fuc(); }, {"stop effects"}, true},
        {"pauseMusicBg_fuc", [](SongManagerClass* s) { s->pauseMusicBg_fuc(); }, {"pause music"}, false},
        {"resumeMusicBg_fuc", [](SongManagerClass* s) { s->resumeMusicBg_fuc(); }, {"resume music"}, false},
        {"setCurrentTime_fuc",
         [](SongManagerClass* s) { s->setCurrentTime_fuc(1.5f); },
         {"seek 1.500000"},
         false},
        {"getCurrentTime_fuc",
         [](SongManagerClass* s) { EXPECT_FLOAT_EQ(s->getCurrentTime_fuc(), 2.5f); },
         {"get position"},
         false},
        {"setBackgroundMusicVolume_fuc",
         [](SongManagerClass* s) { s->setBackgroundMusicVolume_fuc(0.25f); },
         {"volume 0.250000"},
         false},
        {"getBackgroundMusicVolume_fuc",  // the level set just before, kept by the facade
         [](SongManagerClass* s) { EXPECT_FLOAT_EQ(s->getBackgroundMusicVolume_fuc(), 0.25f); },
         {},
         false},
        {"preloadEffect_fuc",
         [](SongManagerClass* s) { s->preloadEffect_fuc("mp3/gold.mp3"); },
         {"preload effect mp3/gold.mp3"},
         false},
        {"playErrorEffect_fuc", [](SongManagerClass* s) { s->playErrorEffect_fuc(); }, {}, false},
        {"playClickEffect_fuc", [](SongManagerClass* s) { s->playClickEffect_fuc(); }, {}, false},
    };
    for (bool voice : {true, false}) {
        setVoice(voice);
        for (const SoundOp& op : ops) {
            // Cleared for each operation, so a line belongs to the operation that caused it and
            // nothing logged by an earlier one counts.
            log.clear();
            op.run(songs);
            // Only a gated row with the voice off expects silence. stopMusic_fuc then sends no
            // "stop music" at all, while pauseMusicBg_fuc still sends "pause music".
            const std::vector<std::string> expected =
                (op.gated && !voice) ? std::vector<std::string>{} : op.calls;
            // Compares the whole list, so an extra call or a swapped order fails as well:
            // playNewBgMusic must start the song first and set its level second.
            EXPECT_EQ(log, expected) << op.name << (voice ? " with voice on" : " with voice off");
        }
    }
}

// The player's volume scales every level the game sets (a song at full level, the board's fades),
// and a change of it applies to the music at once; a stored volume outside 0..100 is clamped.
TEST_F(SongSoundTest, PlayerMusicVolumeScalesTheLevelsTheGameSets) {
    setVoice(true);
    GameDataClass* data = GameDataClass::getInstance();
    data->setMusicVolume_fuc(40);
    // The song starts at the game's full level, so the engine hears 1.0 * 40 / 100 = 0.4.
    songs->playNewBgMusic(12, true);
    EXPECT_EQ(log, (std::vector<std::string>{"play music cv/12.mp3 loop", "volume 0.400000"}));
    EXPECT_FLOAT_EQ(songs->getBackgroundMusicVolume_fuc(), 1.0f) << "the game's own level";
    log.clear();
    // Sends 0.5 * 0.4 = 0.2 and leaves 0.5 as the game's level, which the two later applications
    // scale again.
    songs->setBackgroundMusicVolume_fuc(0.5f);
    // 250 is clamped to 100, so applying it gives 0.5 * 1.0 = 0.5; the -3 below becomes 0 and
    // mutes the music. Storing a volume logs nothing by itself, since the three expected lines are
    // used up by the facade calls.
    data->setMusicVolume_fuc(250);
    songs->applyPlayerMusicVolume_fuc();
    data->setMusicVolume_fuc(-3);
    songs->applyPlayerMusicVolume_fuc();
    EXPECT_EQ(log, (std::vector<std::string>{"volume 0.200000", "volume 0.500000", "volume 0.000000"}));
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("music_volume"), 0);
}

// The sound switch: off stops every effect and the music at once (and stores it); on only stores,
// and the gate opens again.
TEST_F(SongSoundTest, SoundSwitchOffSilencesEverythingAtOnce) {
    // The switch has to start from on, because turning off what is already off sends no stop
    // calls.
    setVoice(true);
    songs->setIsVoiceEnable_fuc(false);
    EXPECT_EQ(log, (std::vector<std::string>{"stop effects", "stop music"}));
    // The default passed here is the opposite of the expected answer, so false can only come from
    // a stored value. The check after switching on uses a default of false for the same reason.
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("voice_enable", true));
    log.clear();
    songs->setIsVoiceEnable_fuc(false);
    songs->playEffect_fuc("mp3/gold.mp3", false);
    EXPECT_TRUE(log.empty()) << "already off: nothing to stop, nothing starts";
    songs->setIsVoiceEnable_fuc(true);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("voice_enable", false));
    EXPECT_EQ(songs->playEffect_fuc("mp3/gold.mp3", false), 7);
}

TEST_F(SongSoundTest, GatedEffectAnswersMinusOne) {
    setVoice(true);
    EXPECT_EQ(songs->playEffect_fuc("mp3/gold.mp3", false), 7);
    setVoice(false);
    EXPECT_EQ(songs->playEffect_fuc("mp3/gold.mp3", false), -1);
}

// Uses no fixture because the song list has to be in place before the manager is fetched. No mp3
// is written anywhere, so the path follows from the list's download flag and not from a file being
// present.
TEST(SongSoundFileTest, DownloadedSongsPlayFromTheWritableDirectory) {
    SongTestWorld world;
    // Song 12 is delivered by download (column 9 is 1), 13 is packaged.
    world.writeSongList("0,12,A,,,,,120,,1,,,,,,,\n1,13,B,,,,,120,,0,,,,,,,\n");
    std::vector<std::string> log;
    eng::AudioEngine::setBackend(std::make_unique<RecordingAudio>(log));
    GameDataClass::getInstance()->setIsVoiceEnable(true);
    SongManagerClass* songs = SongManagerClass::getInstance();
    const std::string writable = eng::FileUtils::getInstance()->getWritablePath();
    // The three ways a path is chosen: a downloadable song, a packaged one and an id that is not
    // in the list. The unknown -4 falls back to the packaged folder with its sign kept.
    const std::vector<std::pair<int, std::string>> cases = {
        {12, writable + "mp3/12.mp3"},
        {13, "cv/13.mp3"},
        {-4, "cv/-4.mp3"},
    };
    for (const auto& [id, path] : cases) {
        EXPECT_EQ(songs->songMusicPath_fuc(id), path) << id;
        log.clear();
        // Playing must use the same path that songMusicPath_fuc reports; otherwise the two could
        // drift apart unnoticed.
        songs->playNewBgMusic(id, false);
        EXPECT_EQ(log, (std::vector<std::string>{"play music " + path + " once", "volume 1.000000"})) << id;
    }
    // The name must match exactly "<id>.mp3" of a downloadable song: another letter case, a
    // leading zero, a trailing space and an empty name all fail, and so does 13.mp3, which is
    // listed but packaged.
    const std::vector<std::pair<std::string, bool>> names = {{"12.mp3", true},   {"13.mp3", false},
                                                             {"12.MP3", false},  {"012.mp3", false},
                                                             {"12.mp3 ", false}, {"", false}};
    for (const auto& [name, downloaded] : names) {
        EXPECT_EQ(SongManagerClass::isDownloadedSongFile_fuc(name), downloaded) << name;
    }
    // The local log is destroyed before the world, so the backend that refers to it has to go
    // first.
    eng::AudioEngine::destroyInstance();
}

TEST_F(SongSoundTest, ButtonSoundPicksOneOfThreeEvenly) {
    setVoice(true);
    // A fixed seed makes the 600 draws the same on each run, so the bounds below cannot fail by
    // chance.
    eng::Random::shared().seed(99);
    std::map<std::string, int> counts;
    for (int i = 0; i < 600; ++i) {
        log.clear();
        songs->playBtn_Music();
        // Guards the log[0] below, and requires that one press makes one sound.
        ASSERT_EQ(log.size(), 1u);
        counts[log[0]]++;
    }
    const std::string tail = " once 1.000000 0.000000 1.000000";
    // With exactly three distinct lines, and each of the expected names found often below, no
    // fourth sound can occur.
    ASSERT_EQ(counts.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        const int seen = counts["effect sorvak/mp3/btn" + std::to_string(n) + ".mp3" + tail];
        // An even choice gives about 200 of 600 for each sound; the bounds allow 50 either way.
        EXPECT_GT(seen, 150) << n;
        EXPECT_LT(seen, 250) << n;
    }
    setVoice(false);
    log.clear();
    songs->playBtn_Music();
    EXPECT_TRUE(log.empty());
}

}  // namespace

namespace {

// The facade over the real headless audio engine and a shipped song track: the music clock the
// board seeks and reads moves with the frames, and pausing and seeking work with the voice off.
TEST(SongSoundEngineTest, MusicClockFollowsFramesAndSurvivesTheVoiceGate) {
    SongTestWorld world;
    world.writeSongList("0,1,A,,,,,120,,0,,,,,,,\n");
    const std::filesystem::path track = std::filesystem::path(TREVALON_STAGED_ASSETS) / "cv/1.mp3";
    ASSERT_TRUE(std::filesystem::exists(track)) << track;
    // The empty file is written only to create the cv folder, which copy_file does not do.
    world.writeAsset("cv/1.mp3", "");
    // The placeholder already exists, so without overwrite_existing the copy would throw.
    std::filesystem::copy_file(track, world.assets() / "cv/1.mp3",
                               std::filesystem::copy_options::overwrite_existing);

    eng::AudioEngine::useHeadless();
    GameDataClass::getInstance()->setIsVoiceEnable(true);
    SongManagerClass* songs = SongManagerClass::getInstance();
    songs->playNewBgMusic(1, false);
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(songs->getBackgroundMusicVolume_fuc(), 1.0f);
    // Sixty frames make one second of music, so a frame lasts 1/60 s. The tolerance of 0.001 s is
    // far smaller than one frame, so a single lost frame would show.
    world.app().stepFrames(60);
    EXPECT_NEAR(songs->getCurrentTime_fuc(), 1.0f, 1e-3f);

    // With the voice off nothing new starts or stops, but the run can still pause and seek.
    GameDataClass::getInstance()->setIsVoiceEnable(false);
    // A gated stop is dropped, so the song keeps playing; the pause that follows does get through.
    songs->stopMusicBg_fuc();
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    songs->pauseMusicBg_fuc();
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    // Seeks while paused. The 30 frames after it must leave the clock at 0.5, which shows that a
    // seek does not restart the music.
    songs->setCurrentTime_fuc(0.5f);
    world.app().stepFrames(30);
    EXPECT_NEAR(songs->getCurrentTime_fuc(), 0.5f, 1e-3f);
    songs->resumeMusicBg_fuc();
    // Thirty more frames add 0.5 s to the position set while paused: 0.5 + 0.5 = 1.0.
    world.app().stepFrames(30);
    EXPECT_NEAR(songs->getCurrentTime_fuc(), 1.0f, 1e-3f);
    eng::AudioEngine::destroyInstance();
}

}  // namespace
