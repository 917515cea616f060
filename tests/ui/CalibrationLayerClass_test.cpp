// The audio-sync calibration: through the game binary and its driver, taps placed on the beats
// (or beside them) store what they measured or nothing; in a world of its own, the other ways out
// (Reset, the check, a track that runs out, the sound off, a click track that is missing).
#include "ui/CalibrationLayerClass.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Director.h"
#include "render/Sprite.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "support/MixerOutputProbe.h"
#include "support/ScopedEnv.h"
#include "support/TestDataDir.h"
#include "ui/HomeBinaryRun.h"
#include "ui/StagedUiWorld.h"

namespace {

using Phase = CalibrationLayerClass::Phase;

// The shipped click track's beats, read the way the screen reads them.
std::vector<double> shippedBeats() {
    uitest::StagedUiWorld world;
    return SongManagerClass::getInstance()->getClickTrackBeats_fuc();
}

// The home's settings button, then the audio-sync row (the list's fourth row, at 720 x 1280).
const char* const kOpenCalibration =
    "wait 3\n"
    "tap 653 1213\n"
    "wait 1\n"
    "tap 410 610\n"
    "wait 0.5\n";

// A tap on each of the first `beats` beats, offsetMs(k) after beat k, each dated exactly there.
std::string tapsOnTheBeat(const std::vector<double>& beats, int count, const std::function<double(int)>& offsetMs) {
    std::ostringstream s;
    s.precision(6);
    s << std::fixed;
    for (int k = 0; k < count; ++k) s << "music " << beats[size_t(k)] + offsetMs(k) / 1000.0 << "\ntap 360 900\n";
    return s.str();
}

std::string shownText(const rapidjson::Document& doc, const char* node) {
    const rapidjson::Value* n = uitest::HomeBinaryRun::find(doc["scene"], node);
    return n != nullptr && n->HasMember("text") && (*n)["visible"].GetBool() ? (*n)["text"].GetString() : "";
}

// Through the binary: the warm-up and 16 taps, then Apply (where its button stands) or Back.
TEST(CalibrationThroughTheDriver, TapsOnTheBeatStoreTheirOffsetAndNothingElseDoes) {
    const std::vector<double> beats = shippedBeats();
    ASSERT_GE(beats.size(), 20u);
    struct Case {
        const char* name;
        std::function<double(int)> offsetMs;
        const char* after;  // what the player does once the taps are in
        const char* stored; // "audio_offset_ms" afterwards, "" for none
        const char* status; // the status line the dump shows before that
        bool steady;        // the measurement could be applied
    };
    const char* apply = "tap 526 150\n";  // where Apply stands (hidden when there is nothing to apply)
    const std::vector<Case> cases = {
        {"late by 60 ms", [](int) { return 60.0; }, apply, "60", "Offset: +60 ms", true},
        {"early by 30 ms", [](int) { return -30.0; }, apply, "-30", "Offset: -30 ms", true},
        {"80 ms of jitter", [](int k) { return 20.0 + (k % 2 ? 80.0 : -80.0); }, apply, "",
         "Your taps were too uneven (±80\u00a0ms). Try again.", false},
        {"Back after a good measurement", [](int) { return 60.0; }, "key back\n", "", "Offset: +60 ms", true},
    };
    const std::filesystem::path root = trevalon_test::testDataDir();
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::HomeBinaryRun run(root / std::to_string(i++), [](eng::UserDefault* store) {
            store->setBoolForKey("mSignInState_n", false);  // collected today: the home opens no dialog
            store->setIntegerForKey("mCurDay_n", 12);
        });
        const std::string script = std::string(kOpenCalibration) + tapsOnTheBeat(beats, 20, c.offsetMs) +
                                   "wait 0.3\ndump $OUT/measured.json\n" + c.after + "wait 0.5\ndump $OUT/after.json\n";
        ASSERT_EQ(run.playText(script, {"--day", "12"}), 0) << run.output();
        rapidjson::Document measured, after;
        ASSERT_TRUE(run.read("measured.json", &measured));
        ASSERT_TRUE(run.read("after.json", &after));
        EXPECT_EQ(shownText(measured, "status"), c.status);
        const std::string stored = uitest::HomeBinaryRun::setting(after, eng::AudioEngine::kAudioOffsetKey);
        if (*c.stored == '\0') {
            EXPECT_EQ(stored, "");
        } else {
            ASSERT_FALSE(stored.empty());
            EXPECT_NEAR(std::stoi(stored), std::stoi(c.stored), 2);
        }
        EXPECT_EQ(uitest::HomeBinaryRun::find(after["scene"], "mExitDialog"), nullptr) << "Back went no further";
        if (c.steady) {
            // Apply or Back closed it: the settings screen is back, showing the offset in force.
            EXPECT_EQ(uitest::HomeBinaryRun::find(after["scene"], "CalibrationLayerClass"), nullptr);
            EXPECT_EQ(shownText(after, "syncValue"), (*c.stored ? std::string(c.stored) : "0") + " ms");
        } else {
            // Nothing to apply: the screen stays, offering another try.
            EXPECT_NE(uitest::HomeBinaryRun::find(after["scene"], "CalibrationLayerClass"), nullptr);
            EXPECT_NE(shownText(after, "status"), "");
        }
    }
}

// ---- In a world of its own -------------------------------------------------------------------

class CalibrationWorld : public ::testing::Test {
  protected:
    void open() {
        layer = CalibrationLayerClass::create();
        layer->setBackCallback_fuc([this](eng::Node*) { ++closed; });
        world.scene()->addChild(layer, 1000, "CalibrationLayerClass");
        world.app().stepFrames(1);
    }
    // Taps offsetMs(k) after each beat k from..to-1 (each dated exactly there).
    void tapBeats(int from, int to, const std::function<double(int)>& offsetMs) {
        const auto& beats = layer->getMeasure().getBeats();
        for (int k = from; k < to; ++k) {
            std::string error;
            ASSERT_TRUE(world.app().advanceToMusic(beats[size_t(k)] + offsetMs(k) / 1000.0, &error)) << error;
            world.app().tap(360, 900);
        }
    }
    void tapButton(const char* name) {
        eng::Node* button = layer->getChildByName(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        world.tapOn(button);
        world.app().step(0.1f);
    }
    eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

    uitest::StagedUiWorld world;
    CalibrationLayerClass* layer = nullptr;
    int closed = 0;
};

// The offset in force while measuring is part of the answer: the clock already allows for it.
TEST_F(CalibrationWorld, TheProposalAddsTheOffsetInForceAndResetForgetsIt) {
    store()->setIntegerForKey(eng::AudioEngine::kAudioOffsetKey, 40);
    eng::AudioEngine::getInstance()->useStoredAudioOffset();
    open();
    EXPECT_EQ(layer->getPhase(), Phase::Listening);
    tapBeats(4, 20, [](int k) { return 20.0 + (k % 2 ? 5.0 : -5.0); });
    EXPECT_EQ(layer->getPhase(), Phase::Result);
    EXPECT_EQ(layer->getProposedOffsetMs(), 60);
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying()) << "the clicks stop";
    layer->retain();
    tapButton("reset");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_FALSE(store()->hasKey(eng::AudioEngine::kAudioOffsetKey));
    EXPECT_DOUBLE_EQ(eng::AudioEngine::getInstance()->getAudioOffset(), eng::AudioEngine::getInstance()->getOutputLatency());
    layer->release();
}

// The check plays the clicks again with the proposal in force and drops a tile onto the line at
// each beat; leaving it by Back puts the stored offset back and stores nothing.
TEST_F(CalibrationWorld, TheCheckTriesTheProposalAndBackUndoesIt) {
    open();
    tapBeats(0, 20, [](int) { return 60.0; });
    ASSERT_EQ(layer->getPhase(), Phase::Result);
    tapButton("check");
    EXPECT_EQ(layer->getPhase(), Phase::Checking);
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    EXPECT_NEAR(audio->getAudioOffset(), 0.060, 1e-9);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    const double beat = layer->getMeasure().getBeats()[2];
    std::string error;
    ASSERT_TRUE(world.app().advanceToMusic(beat, &error)) << error;
    world.app().stepFrames(1);  // the frame at the beat (the clock moved by one frame)
    const float lineY = layer->getChildByName("line")->getPositionY();
    float nearest = 1e9f;
    for (eng::Node* n : layer->getChildren())
        if (n->getName() == "tile" && n->isVisible()) nearest = std::min(nearest, n->getPositionY() - lineY);
    const float fallSpeed = eng::Director::getInstance()->getVisibleSize().height * (0.62f - 0.3f) / 1.2f;
    EXPECT_NEAR(nearest, 0.0f, fallSpeed / 60 + 0.5f) << "a tile is on the line at the beat";
    EXPECT_TRUE(layer->getChildByName("apply")->isVisible());
    EXPECT_FALSE(layer->getChildByName("check")->isVisible());

    world.app().key("back");
    world.app().step(0.1f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(store()->hasKey(eng::AudioEngine::kAudioOffsetKey));
    EXPECT_DOUBLE_EQ(audio->getAudioOffset(), 0.0);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// Other ends: the track runs out first; Try again starts over; the sound is off; the click
// track is missing. None of them can store anything.
TEST_F(CalibrationWorld, ATrackThatRunsOutTheSoundOffOrNoClickTrackMeasureNothing) {
    open();
    tapBeats(4, 10, [](int) { return 0.0; });
    world.app().step(20.0f);
    EXPECT_EQ(layer->getPhase(), Phase::TooFew);
    EXPECT_FALSE(layer->getChildByName("apply")->isVisible());
    tapButton("retry");
    EXPECT_EQ(layer->getPhase(), Phase::Listening);
    EXPECT_EQ(layer->getMeasure().getCountedTaps(), 0);
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    layer->removeFromParent();
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying()) << "leaving stops the clicks";

    GameDataClass::getInstance()->setIsVoiceEnable(false);
    open();
    EXPECT_EQ(layer->getPhase(), Phase::SoundOff);
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    layer->removeFromParent();

    GameDataClass::getInstance()->setIsVoiceEnable(true);
    eng::FileUtils::getInstance()->setAssetRoot(world.writable().string());  // no click track there
    open();
    EXPECT_EQ(layer->getPhase(), Phase::Unavailable);
    layer->removeFromParent();
    EXPECT_FALSE(store()->hasKey(eng::AudioEngine::kAudioOffsetKey));
}

// ---- On the real mixer ------------------------------------------------------------------------

// The shipped track's clicks sound on the beats the screen times taps against, and on the real
// mixer writing to SDL's disk driver each click is heard when the music clock reads its beat:
// what a player's taps measure is the player's own delay, not the game's.
TEST(CalibrationOnTheMixer, ClicksAreHeardWhereTheMusicClockSaysTheyAre) {
    uitest::StagedUiWorld world;
    const std::string disk = (world.writable() / "output.raw").string();
    trevalon_test::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    trevalon_test::ScopedEnv file("SDL_DISKAUDIOFILE", disk);
    if (!eng::AudioEngine::useSdlMixer()) GTEST_SKIP() << "SDL's disk audio driver did not open";
    trevalon_test::MixerOutputProbe probe;
    ASSERT_TRUE(probe.loadReference(std::string(TREVALON_STAGED_ASSETS) + "/" + SongManagerClass::kClickTrackMusic));
    const std::vector<double> beats = SongManagerClass::getInstance()->getClickTrackBeats_fuc();
    constexpr double kRate = 44100.0;
    const std::vector<long long> inTrack = trevalon_test::MixerOutputProbe::onsets(probe.reference(), 0.3, 2000);
    ASSERT_EQ(inTrack.size(), beats.size());
    for (size_t i = 0; i < beats.size(); ++i) EXPECT_NEAR(double(inTrack[i]) / kRate, beats[i], 0.001) << "click " << i;

    ASSERT_TRUE(probe.attach());
    auto* layer = CalibrationLayerClass::create();
    world.scene()->addChild(layer, 1000, "CalibrationLayerClass");
    world.app().stepFrames(1);
    ASSERT_EQ(layer->getPhase(), Phase::Listening);
    probe.mark("clicks", true);
    // The screen runs at 60 frames a second of real time; the clocks are read in between.
    for (int frame = 0; frame < 7 * 60; ++frame) {
        world.app().stepFrames(1);
        probe.sampleFor(1.0 / 60 - 0.0005);
    }
    probe.detach();
    layer->removeFromParent();
    eng::AudioEngine::useHeadless();  // closes the device: the driver's file is complete
    const trevalon_test::MixerOutputProbe::Result analysis = probe.analyse(disk);
    ASSERT_TRUE(analysis.ok) << analysis.error;

    std::ifstream in(disk, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> output(bytes.size() / 2);
    std::memcpy(output.data(), bytes.data(), output.size() * 2);
    int checked = 0;
    for (long long frame : trevalon_test::MixerOutputProbe::onsets(output, 0.3, 2000)) {
        const double clock = probe.clockWhenHeard(frame);
        if (std::isnan(clock)) continue;
        const auto nearest = std::min_element(beats.begin(), beats.end(), [clock](double a, double b) {
            return std::fabs(a - clock) < std::fabs(b - clock);
        });
        EXPECT_NEAR(clock, *nearest, 0.002) << "the click of beat " << (nearest - beats.begin());
        ++checked;
    }
    EXPECT_GE(checked, 9) << "clicks heard in 7 s of the track (from 0.6 s, one every 0.6 s)";
}

}  // namespace
