// The settings screen on the staged assets: its rows and their entrance, what each row does
// (the rating dialog above the rows at z-order 999), the close button, and the touches it keeps
// from the home screen below.
#include "ui/SettingLayerClass.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "data/MySelfLabelTTF.h"
#include "kit/tukUISliderClass.h"
#include "platform/PlatformBridge.h"
#include "platform/RecordingJava.h"
#include "render/Label.h"
#include "render/ScrollView.h"
#include "services/AudioEngine.h"
#include "ui/CalibrationLayerClass.h"
#include "support/MixerOutputProbe.h"
#include "support/ScopedEnv.h"
#include "support/TestDataDir.h"
#include "support/TouchBelow.h"
#include "ui/EvaluationDialog.h"
#include "ui/SettingItemClass.h"
#include "ui/HomeBinaryRun.h"
#include "ui/StagedUiWorld.h"

namespace {

class SettingLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        layer = SettingLayerClass::create();
        layer->setBackCallback_fuc([this](eng::Node* n) {
            ++backs;
            EXPECT_EQ(n, layer);
        });
        layer->setLanguageCallback_fuc([this](eng::Node* n) {
            ++languageTaps;
            EXPECT_EQ(n, layer);
        });
        world.scene()->addChild(layer, 89, "SettingLayerClass");
    }
    SettingItemClass* row(const char* name) const {
        return dynamic_cast<SettingItemClass*>(layer->getRowContainer()->getChildByName(name));
    }

    uitest::StagedUiWorld world;
    SettingLayerClass* layer = nullptr;
    int backs = 0, languageTaps = 0;
};

TEST_F(SettingLayerTest, RowsSlideInOneAfterAnotherToTheirPlaces) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    struct Case {
        const char* name;
        float y;
        int order;
        bool arrow;
    };
    // The new rows stand above the three the screen always had, which keep their places.
    const std::vector<Case> rows = {{"soundRow", 1040, 0, false},   {"vibrationRow", 905, 1, false},
                                    {"volumeRow", 770, 2, false},   {"syncRow", 635, 3, true},
                                    {"languageRow", 500, 4, true},  {"ratingRow", 365, 5, false},
                                    {"informationRow", 230, 6, false}};
    for (const Case& c : rows) {
        SCOPED_TRACE(c.name);
        SettingItemClass* r = row(c.name);
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->getPositionX(), win.width / 2 + 50 + win.width);
        EXPECT_FLOAT_EQ(r->getPositionY(), c.y);
        EXPECT_FALSE(r->getIsSwallowTouch());
        EXPECT_EQ(r->getClickEffect(), kClickEffectScale);
        EXPECT_EQ(r->getHasArraw(), c.arrow);
        EXPECT_EQ(r->getChildByName("arrow") != nullptr, c.arrow);
    }
    // Row k waits k x 0.05 s, then takes 0.15 s to overshoot by 100 points and 0.05 s back.
    world.app().step(0.25f);  // the language row is under way, the information row still waits
    EXPECT_LT(row("languageRow")->getPositionX(), win.width / 2 + 50 + win.width);
    EXPECT_FLOAT_EQ(row("informationRow")->getPositionX(), win.width / 2 + 50 + win.width);
    world.app().step(0.6f);
    for (const Case& c : rows) EXPECT_FLOAT_EQ(row(c.name)->getPositionX(), win.width / 2 + 50) << c.name;

    // The rows start at the top of a list that fills the screen below the close button; they are
    // taller than it here, so it scrolls down to the last row.
    eng::ScrollView* list = layer->getRowList();
    ASSERT_NE(list, nullptr);
    const float content = SettingLayerClass::containerHeight(4);
    EXPECT_FLOAT_EQ(content, 1175.0f);
    EXPECT_EQ(list->getViewSize(), eng::Size(win.width, win.height - 280));
    EXPECT_EQ(list->getContainerSize().height, content);
    EXPECT_FLOAT_EQ(list->getPositionY(), 150.0f);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, win.height - 280 - content);
    EXPECT_FLOAT_EQ(uitest::StagedUiWorld::centreOf(row("soundRow")).y, win.height - 130 - content + 1040);
    world.app().drag(360, 400, 360, 800, 0.5f);
    world.app().step(2.0f);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, 0.0f) << "scrolled to the bottom";
    EXPECT_FLOAT_EQ(uitest::StagedUiWorld::centreOf(row("informationRow")).y, 150.0f + 230);

    auto* version = dynamic_cast<MySelfLabelTTF*>(row("informationRow")->getChildByName("version"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getString(), TREVALON_VERSION_NAME);
    EXPECT_EQ(row("informationRow")->getTitleTTF()->getString(), "Trevalon");
    EXPECT_NE(row("languageRow")->getTitleTTF()->getString(), "language");
}

TEST_F(SettingLayerTest, EachRowDoesItsOwnThing) {
    world.app().step(1.0f);
    int reachedBelow = 0;
    auto* below = trevalon_test::listenBelowEverything(&reachedBelow);

    world.tapOn(row("languageRow"));
    world.app().step(0.1f);
    EXPECT_EQ(languageTaps, 1);

    const size_t childrenBefore = layer->getChildrenCount();
    world.tapOn(row("informationRow"));
    world.app().step(0.1f);
    EXPECT_EQ(layer->getChildrenCount(), childrenBefore);
    EXPECT_EQ(languageTaps, 1);
    EXPECT_EQ(backs, 0);

    world.tapOn(row("ratingRow"));
    world.app().step(0.3f);
    auto* rating = dynamic_cast<EvaluationDialog*>(layer->getChildByName("mEvaluationDialog"));
    ASSERT_NE(rating, nullptr);
    EXPECT_EQ(rating->getLocalZOrder(), 999);
    EXPECT_GT(rating->getLocalZOrder(), layer->getRowList()->getLocalZOrder());
    // It covers the window: its panel stands at the window's centre + (0, 30).
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    eng::Node* panel = rating->getChildByName("bg1");
    EXPECT_EQ(uitest::StagedUiWorld::centreOf(panel), eng::Vec2(win.width / 2, win.height / 2 + 30));
    // Above the rows it takes their touches; the settings screen stays open underneath. The tap
    // lands beside the panel, over the language row (its centre may fall on the panel's buttons).
    const eng::Vec2 besidePanel =
        row("languageRow")->convertToWorldSpace(eng::Vec2(8, row("languageRow")->getContentSize().height / 2));
    world.app().tap(besidePanel.x, besidePanel.y);
    world.app().step(0.1f);
    EXPECT_EQ(languageTaps, 1);
    EXPECT_EQ(layer->getParent(), world.scene());
    EXPECT_EQ(reachedBelow, 0);
    ASSERT_EQ(layer->getChildByName("mEvaluationDialog"), rating) << "a tap beside the panel leaves it open";

    // Closing the rating dialog leaves the settings screen as it was.
    rating->onQuitCallback(nullptr);
    EXPECT_EQ(layer->getChildByName("mEvaluationDialog"), nullptr);
    world.app().tap(20, 20);
    EXPECT_EQ(reachedBelow, 0) << "the home screen below never gets a touch";
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(below);
}

TEST_F(SettingLayerTest, CloseRunsTheBackCallbackAndHidesTheBannerAgain) {
    world.app().step(1.0f);
    EXPECT_TRUE(CPlatformDelegateClass::getInstance()->getBannerIsVisible());
    layer->retain();
    world.tapOn(layer->getChildByName("close"));
    world.app().step(0.1f);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_FALSE(CPlatformDelegateClass::getInstance()->getBannerIsVisible());
    layer->release();
}

}  // namespace

namespace {

// A settings screen on its own world, the Java layer answered by `java` (null: the desktop
// toolkit), counting the music callbacks.
struct SettingsOnStage {
    explicit SettingsOnStage(uitest::StagedUiWorld& world, RecordingJava* java = nullptr) : world(world) {
        if (java != nullptr) platform::PlatformBridge::setCallInterface(java);
        layer = SettingLayerClass::create();
        layer->setMusicCallback_fuc([this](eng::Node*) { ++musicCalls; });
        world.scene()->addChild(layer, 89, "SettingLayerClass");
        world.app().step(1.0f);
    }
    ~SettingsOnStage() { platform::PlatformBridge::setCallInterface(nullptr); }
    eng::Node* row(const char* name) const { return layer->getRowContainer()->getChildByName(name); }
    bool switchShowsOn(const char* name) const {
        eng::Node* box = row(name)->getChildByName("switch");
        EXPECT_NE(box->getChildByName("on")->isVisible(), box->getChildByName("off")->isVisible());
        return box->getChildByName("on")->isVisible();
    }
    std::string text(const char* rowName, const char* label) const {
        return dynamic_cast<eng::Label*>(row(rowName)->getChildByName(label))->getString();
    }

    uitest::StagedUiWorld& world;
    SettingLayerClass* layer = nullptr;
    int musicCalls = 0;
};

// Sound, vibration and volume act at once, are what the store says, and are still so after the
// program starts again.
TEST(SettingSoundRows, SwitchesAndTheVolumeTakeEffectAtOnceAndAreKept) {
    uitest::StagedUiWorld world;
    RecordingJava java;
    {
        SettingsOnStage s(world, &java);
        EXPECT_TRUE(s.switchShowsOn("soundRow"));
        EXPECT_TRUE(s.switchShowsOn("vibrationRow"));
        EXPECT_EQ(s.text("volumeRow", "volumeValue"), "100%");

        world.tapOn(s.row("soundRow"));
        world.app().step(0.1f);
        EXPECT_FALSE(GameDataClass::getInstance()->getIsVoiceEnable());
        EXPECT_FALSE(s.switchShowsOn("soundRow"));
        EXPECT_EQ(s.musicCalls, 0);
        world.effects().clear();
        SongManagerClass::getInstance()->playBtn_Music();
        EXPECT_TRUE(world.effects().empty()) << "the gate is closed";

        world.tapOn(s.row("vibrationRow"));
        world.app().step(0.1f);
        EXPECT_FALSE(s.switchShowsOn("vibrationRow"));
        java.clearCalls();
        CPlatformDelegateClass::getInstance()->doShake(30);
        EXPECT_TRUE(java.calls().empty()) << "no vibration once it is off";

        // The knob dragged to a quarter of the track; the music plays at that volume at once.
        auto* slider = dynamic_cast<tukUISliderClass*>(s.row("volumeRow")->getChildByName("slider"));
        ASSERT_NE(slider, nullptr);
        const eng::Vec2 knob = uitest::StagedUiWorld::centreOf(slider->getKnob());
        const float width = slider->getContentSize().width;
        world.app().drag(knob.x, knob.y, knob.x - width * 0.75f, knob.y + 30, 0.3f);
        EXPECT_EQ(slider->getPercent(), 25);
        EXPECT_EQ(s.text("volumeRow", "volumeValue"), "25%");
        EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.25f);
    }
    world.restart();
    {
        SettingsOnStage s(world, &java);
        EXPECT_FALSE(s.switchShowsOn("soundRow"));
        EXPECT_FALSE(s.switchShowsOn("vibrationRow"));
        EXPECT_EQ(dynamic_cast<tukUISliderClass*>(s.row("volumeRow")->getChildByName("slider"))->getPercent(), 25);
        SongManagerClass::getInstance()->applyPlayerMusicVolume_fuc();  // what the splash does
        EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.25f);

        // Sound back on: the effects sound again and the music below is asked to play.
        world.tapOn(s.row("soundRow"));
        world.app().step(0.1f);
        EXPECT_TRUE(s.switchShowsOn("soundRow"));
        EXPECT_EQ(s.musicCalls, 1);
        EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("voice_enable", false));
    }
}

// Without the device's vibration the row is not there and the rows above close up.
TEST(SettingSoundRows, NoVibrationRowWhereTheDeviceCannotVibrate) {
    uitest::StagedUiWorld world;
    RecordingJava java;
    java.setMissing("doShake");
    SettingsOnStage s(world, &java);
    EXPECT_EQ(s.row("vibrationRow"), nullptr);
    const std::vector<std::pair<const char*, float>> places = {
        {"soundRow", 905}, {"volumeRow", 770}, {"syncRow", 635}, {"languageRow", 500}};
    for (const auto& [name, y] : places) EXPECT_FLOAT_EQ(s.row(name)->getPositionY(), y) << name;
    EXPECT_EQ(s.layer->getRowList()->getContainerSize().height, SettingLayerClass::containerHeight(3));
}

// The sync row shows the offset in force and opens the calibration over the rows; closing it
// brings the rows back and asks for the music below.
TEST(SettingSoundRows, SyncRowShowsTheOffsetAndOpensTheCalibration) {
    uitest::StagedUiWorld world;
    eng::UserDefault::getInstance()->setIntegerForKey(eng::AudioEngine::kAudioOffsetKey, 85);
    eng::AudioEngine::getInstance()->useStoredAudioOffset();
    SettingsOnStage s(world);
    EXPECT_EQ(s.text("syncRow", "syncValue"), "85 ms");
    world.tapOn(s.row("syncRow"));
    world.app().step(0.1f);
    auto* calibration = dynamic_cast<CalibrationLayerClass*>(s.layer->getChildByName("CalibrationLayerClass"));
    ASSERT_NE(calibration, nullptr);
    EXPECT_FALSE(s.layer->getRowList()->isVisible());
    EXPECT_FALSE(s.layer->getChildByName("close")->isVisible());
    world.tapOn(calibration->getChildByName("close"));
    world.app().step(0.1f);
    EXPECT_EQ(s.layer->getChildByName("CalibrationLayerClass"), nullptr);
    EXPECT_TRUE(s.layer->getRowList()->isVisible());
    EXPECT_EQ(s.musicCalls, 1);
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey(eng::AudioEngine::kAudioOffsetKey), 85);
}

// On the real mixer writing to SDL's disk driver: switching the sound off silences the music and
// a looping effect at once (the written samples are zero from the chunk after the switch on), and
// after a new start of the program the switch is still off and nothing sounds.
TEST(SettingsOnTheMixer, SoundSwitchSilencesTheOutputAtOnceAndStaysOff) {
    uitest::StagedUiWorld world;
    auto seconds = [] { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); };
    auto readOutput = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    };
    double switchedAt = 0;
    trevalon_test::MixerOutputProbe probe;
    const std::string first = (world.writable() / "before.raw").string();
    {
        trevalon_test::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        trevalon_test::ScopedEnv file("SDL_DISKAUDIOFILE", first);
        if (!eng::AudioEngine::useSdlMixer()) GTEST_SKIP() << "SDL's disk audio driver did not open";
        ASSERT_TRUE(probe.loadReference(std::string(TREVALON_STAGED_ASSETS) + "/cv/1.mp3"));
        ASSERT_TRUE(probe.attach());
        SettingsOnStage s(world);
        SongManagerClass* songs = SongManagerClass::getInstance();
        songs->playNewBgMusic(1, true);
        ASSERT_GT(songs->playEffect_fuc("sorvak/mp3/btn1.mp3", true), 0);
        probe.sampleFor(0.5);
        world.tapOn(s.row("soundRow"));
        world.app().step(0.1f);
        switchedAt = seconds();
        ASSERT_FALSE(GameDataClass::getInstance()->getIsVoiceEnable());
        probe.sampleFor(0.5);
        probe.detach();
        eng::AudioEngine::useHeadless();  // closes the device: the driver's file is complete
    }
    probe.analyse(first);  // places the stamped chunks in the file
    const std::vector<int16_t> before = readOutput(first);
    ASSERT_GT(before.size(), 44100u);
    double lastSound = -1, firstWritten = NAN;
    for (size_t i = 0; i < before.size(); i += 2) {
        const double at = probe.writtenAt(static_cast<long long>(i / 2));
        if (std::isnan(at)) continue;
        if (std::isnan(firstWritten)) firstWritten = at;
        if (before[i] != 0 || before[i + 1] != 0) lastSound = at;
    }
    ASSERT_FALSE(std::isnan(firstWritten)) << "no written chunk was stamped";
    EXPECT_GT(lastSound, switchedAt - 0.1) << "it sounded up to the switch";
    // The switch stops both at once; the chunk being mixed then may still carry them.
    EXPECT_LT(lastSound, switchedAt + 2 * 1024.0 / 44100) << "silent from the chunk after the switch";

    world.restart();
    const std::string second = (world.writable() / "after.raw").string();
    {
        trevalon_test::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        trevalon_test::ScopedEnv file("SDL_DISKAUDIOFILE", second);
        ASSERT_TRUE(eng::AudioEngine::useSdlMixer());
        SettingsOnStage s(world);
        EXPECT_FALSE(s.switchShowsOn("soundRow"));
        SongManagerClass::getInstance()->playNewBgMusic(1, true);
        SongManagerClass::getInstance()->playBtn_Music();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        eng::AudioEngine::useHeadless();
    }
    const std::vector<int16_t> after = readOutput(second);
    ASSERT_GT(after.size(), 4096u);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](int16_t v) { return v == 0; })) << "nothing sounds";
}

// The game binary: hits vibrate the device (the desktop toolkit logs each call, at debug level)
// until the vibration row switches it off; a new start of the program keeps it off.
TEST(SettingsThroughTheDriver, VibrationSwitchStopsTheDevicesVibrateCallsAndIsKept) {
    const std::filesystem::path root = trevalon_test::testDataDir();
    // The started games inherit it: their debug lines are printed.
    ::setenv("TREVALON_LOG_DEBUG", "1", 1);
    struct Unset {
        ~Unset() { ::unsetenv("TREVALON_LOG_DEBUG"); }
    } unset;
    auto vibrations = [](const std::string& output) {
        int n = 0;
        for (size_t at = output.find("vibrate (shake)"); at != std::string::npos; at = output.find("vibrate (shake)", at + 1)) ++n;
        return n;
    };
    auto seed = [](eng::UserDefault* store) {
        store->setBoolForKey("mSignInState_n", false);  // collected today: the home opens no dialog
        store->setIntegerForKey("mCurDay_n", 12);
    };
    const std::vector<std::string> day = {"--day", "12"};
    rapidjson::Document doc;
    uitest::HomeBinaryRun on(root / "on", seed);
    ASSERT_EQ(on.play("vibration_run.script", day, {{"$TOGGLE", "wait 0"}}), 0) << on.output();
    ASSERT_TRUE(on.read("run.json", &doc));
    ASSERT_STREQ(doc["scene"]["class"].GetString(), "GameSceneClass") << "the song was played";
    EXPECT_GT(vibrations(on.output()), 5);

    uitest::HomeBinaryRun off(root / "off", seed);
    ASSERT_EQ(off.play("vibration_run.script", day, {{"$TOGGLE", "tap 410 880"}}), 0) << off.output();
    ASSERT_TRUE(off.read("settings.json", &doc));
    EXPECT_EQ(uitest::HomeBinaryRun::setting(doc, "EnableShake"), "false");
    EXPECT_EQ(vibrations(off.output()), 0);
    ASSERT_EQ(off.play("vibration_run.script", day, {{"$TOGGLE", "wait 0"}}), 0) << off.output();
    EXPECT_EQ(vibrations(off.output()), 0) << "still off after a new start";
}

}  // namespace
