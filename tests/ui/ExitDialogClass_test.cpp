// The quit question on the staged assets: what it shows (the invisible plate keeps its controls
// drawn), the banner while it is up, "no" and the close button, and "yes" ending the program
// with the settings kept.
#include "ui/ExitDialogClass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/MultiLangLabelTTF.h"
#include "kit/MySprite.h"
#include "render/Sprite.h"
#include "support/TestDataDir.h"
#include "support/TouchBelow.h"
#include "ui/HomeBinaryRun.h"
#include "ui/StagedUiWorld.h"

namespace {

class ExitDialogTest : public ::testing::Test {
  protected:
    // Called by each test itself and not from a SetUp, so that settings can be stored first and
    // the dialog opened several times in one test. Each call points dialog and panel at the new
    // one.
    void open() {
        dialog = ExitDialogClass::create();
        world.scene()->addChild(dialog, 10001, "mExitDialog");
        world.app().step(0.3f);
        panel = dialog->getChildByName("bg1");
        ASSERT_NE(panel, nullptr);
    }
    MySprite* button(const std::string& name) const { return dynamic_cast<MySprite*>(panel->getChildByName(name)); }
    // Counts the button sounds among the effects recorded since the list was last cleared.
    int buttonSounds() {
        int n = 0;
        for (const std::string& e : world.effects()) n += e.find("sorvak/mp3/btn") != std::string::npos;
        return n;
    }

    uitest::StagedUiWorld world{2};  // French
    ExitDialogClass* dialog = nullptr;
    eng::Node* panel = nullptr;
};

TEST_F(ExitDialogTest, ShowsItsControlsOverAnInvisiblePlateAndBlocksTheScreen) {
    open();
    // The plate is fully transparent, yet the buttons and title below must show a displayed
    // opacity of 255. If the plate's 0 were passed down to its children, they would be displayed
    // at 0 as well.
    EXPECT_EQ(panel->getOpacity(), 0);
    EXPECT_EQ(panel->getContentSize(), eng::Size(960, 532));
    EXPECT_EQ(dialog->getChildByName("mBgLayer")->getOpacity(), 0);
    EXPECT_TRUE(CPlatformDelegateClass::getInstance()->getBannerIsVisible());
    for (const char* name : {"yes", "no", "close"}) {
        SCOPED_TRACE(name);
        MySprite* b = button(name);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->getDisplayedOpacity(), 255);
        EXPECT_GT(b->getContentSize().width, 0.0f);
    }
    auto* title = dynamic_cast<MultiLangLabelTTF*>(panel->getChildByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), getLocalString_fuc("Exit_Game"));
    EXPECT_NE(title->getString(), "Exit_Game");
    EXPECT_EQ(title->getDisplayedOpacity(), 255);

    int reachedBelow = 0;
    // Counts the touches that get past the dialog. It writes to a local, so it is removed before
    // the test ends.
    auto* below = trevalon_test::listenBelowEverything(&reachedBelow);
    world.app().tap(10, 10);
    world.app().tap(360, 1000);
    EXPECT_EQ(reachedBelow, 0);
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(below);
}

TEST_F(ExitDialogTest, NoAndCloseRemoveTheDialogWithTheButtonSoundWhenSoundIsOn) {
    struct Case {
        const char* button;
        bool voice;
    };
    // Both ways out are tried with sound on and off, each on a newly opened dialog.
    for (const Case& c : std::vector<Case>{{"no", true}, {"close", true}, {"no", false}, {"close", false}}) {
        SCOPED_TRACE(std::string(c.button) + (c.voice ? " voice on" : " voice off"));
        GameDataClass::getInstance()->setIsVoiceEnable(c.voice);
        open();
        // Emptied after opening, so that only the sound of the tap itself is counted.
        world.effects().clear();
        // Keeps the dialog alive after it is removed, for the parent check; released at the end of
        // the round.
        dialog->retain();
        world.tapOn(button(c.button));
        world.app().step(0.1f);
        EXPECT_EQ(dialog->getParent(), nullptr);
        EXPECT_EQ(buttonSounds(), c.voice ? 1 : 0);
        // The banner was visible while the dialog was up and has to be hidden again whichever
        // button closed it.
        EXPECT_FALSE(CPlatformDelegateClass::getInstance()->getBannerIsVisible());
        EXPECT_FALSE(eng::Director::getInstance()->isEnded());
        dialog->release();
    }
}

TEST_F(ExitDialogTest, YesEndsTheProgramAndTheStoreKeepsEverything) {
    // Stored before the dialog opens, so the journal has something in it that quitting must not
    // lose.
    GameDataClass::getInstance()->setGoldNum_fuc(1234);
    GameDataClass::getInstance()->setCurSignInDay_fuc(3);
    open();
    // SQLite's write-ahead log lies beside the database, under the same name with "-wal" added.
    const std::filesystem::path wal = eng::UserDefault::getInstance()->getFilePath() + "-wal";
    ASSERT_TRUE(std::filesystem::exists(wal));
    // A journal that was already empty would make the check after "yes" pass without proving
    // anything.
    EXPECT_GT(std::filesystem::file_size(wal), 0u);
    world.tapOn(button("yes"));
    world.app().step(0.1f);
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
    // The journal is folded into the database before the program goes.
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0u);

    // The values are read again after a restart, to show that they outlived the program's end.
    world.restart();
    EXPECT_EQ(GameDataClass::getInstance()->getGoldNum_n(), 1234);
    EXPECT_EQ(GameDataClass::getInstance()->getCurSignInDay_fuc(), 3);
}

}  // namespace

namespace {

// The game binary: Back on the home scene asks, "yes" ends the process cleanly with the store's
// journal folded in, "no" leaves the game running.
TEST(ExitJourney, YesEndsTheGameAndNoKeepsItRunning) {
    // Sets up the data folder that both runs below share, so the second starts from what the first
    // left behind.
    uitest::HomeBinaryRun run(trevalon_test::testDataDir());
    // A run that was killed or could not start answers -1, so 0 means the process ended by itself
    // without an error.
    ASSERT_EQ(run.play("exit_yes.script"), 0) << run.output();
    rapidjson::Document doc;
    ASSERT_TRUE(run.read("asked.json", &doc));
    EXPECT_NE(uitest::HomeBinaryRun::find(doc["scene"], "mExitDialog"), nullptr);
    // play() empties the dump folder before each run, so this file could only come from a script
    // step after "yes".
    EXPECT_FALSE(run.read("still_running.json", &doc)) << "the script went on after yes";
    const std::filesystem::path wal = run.data() / "settings.db-wal";
    // Folded in means that the journal is either gone or left with no bytes.
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0u);

    ASSERT_EQ(run.play("exit_no.script"), 0) << run.output();
    // Each dump is paired with whether the dialog should be in its scene tree: gone after "no",
    // back when asked again, and gone once Back closes it. The home scene has to be the running
    // one in all three.
    for (const auto& [file, open] : std::vector<std::pair<std::string, bool>>{
             {"after_no.json", false}, {"asked_again.json", true}, {"closed_by_back.json", false}}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(run.read(file, &doc));
        EXPECT_EQ(uitest::HomeBinaryRun::find(doc["scene"], "mExitDialog") != nullptr, open);
        EXPECT_STREQ(doc["scene"]["class"].GetString(), "HomeSceneClass");
    }
}

}  // namespace
