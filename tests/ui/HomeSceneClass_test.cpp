// The home scene: the pull-up drag and its snapping, the Back key, the new-star flight and the
// song panel.
#include <gtest/gtest.h>

#include "core/NotificationCenter.h"
#include "download/DownLoadLayerClass.h"
#include "hud/TopBarLayerClass.h"
#include "kit/BgMaskDialogClass.h"
#include "render/Label.h"
#include "services/AudioEngine.h"
#include "ui/ExitDialogClass.h"
#include "ui/HomeTestWorld.h"
#include "ui/SignInDialogClass.h"

namespace {

using home_test::HomeTestWorld;

// A snapshot of the Y positions of the parts that move together, so a test can compare them before
// and after a touch. Each value is in the part's own parent space and is checked as an offset from
// that part's own base, not against another field.
struct Layout {
    float disc, panel, list, mask;
};

// Reads the positions as they stand at the call, so during a snap it returns values from midway
// through the movement. There are no null checks: the home scene must already have its level layer
// and the three named children.
Layout layoutOf(HomeSceneClass* home) {
    return {home->getChildByName("crosshair")->getPositionY(),
            home->getChildByName("playBtnParent")->getPositionY(),
            home->getLevelLayer()->getTableView()->getPositionY(),
            home->getChildByName("topMask")->getPositionY()};
}

// Press on the list, start a small upward drag, put the disc at base + rise, release.
TEST(HomeScene, ReleaseSnapsByTheDiscsRise) {
    // 249 and 250 bracket the threshold: one point more turns a return to the expanded layout into
    // a collapse. 10 and 340 check that the choice holds well away from it on both sides.
    const struct {
        float rise;
        bool collapsed;
    } cases[] = {{10.0f, false}, {249.0f, false}, {250.0f, true}, {340.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rise);
        // Each case gets its own world and settings store, so a layout kept by one case cannot
        // decide how the next scene opens.
        HomeTestWorld world;
        HomeSceneClass* home = world.openHome();
        world.settle();
        const float d = home->getDiscBaseY();
        const float orgList = home->getLevelLayer()->getGetOrgPosY();
        // A real drag has to be under way before the release, so the finger moves two points, from
        // 300 to 302, with a frame after each event.
        world.app().press(360, 300);
        world.app().stepFrames(1);
        world.app().move(360, 302);
        world.app().stepFrames(1);
        ASSERT_GT(home->getChildByName("crosshair")->getPositionY(), d);  // the drag moved the disc
        // Setting the disc by hand makes the rise exact, whatever the drag made of the two-point
        // move. No frame runs between this and the release, so the release sees exactly d + rise.
        home->getChildByName("crosshair")->setPositionY(d + c.rise);
        world.app().release(360, 302);
        world.app().stepFrames(1);
        // Taps cannot land while the layout snaps.
        EXPECT_EQ(home->getChildByName("BgMaskDialogClass")->getLocalZOrder(), 999);
        // Long enough for the snap to end and for the blocking layer to drop from 999 in front to
        // -999 behind. The final positions are read after that.
        world.app().step(0.3f);
        EXPECT_EQ(home->getChildByName("BgMaskDialogClass")->getLocalZOrder(), -999);
        const Layout l = layoutOf(home);
        // The end position depends on which side of the threshold the rise was, not on the rise
        // itself: 250 and 340 both finish with the disc at d + 350 and the panel 70 lower, at d +
        // 280.
        if (c.collapsed) {
            EXPECT_FLOAT_EQ(l.disc, d + 350.0f);
            EXPECT_FLOAT_EQ(l.panel, d + 280.0f);
            EXPECT_FLOAT_EQ(l.list, orgList + 225.0f);
            EXPECT_FLOAT_EQ(l.mask, home->getMaskBottomY());
        } else {
            EXPECT_FLOAT_EQ(l.disc, d);
            EXPECT_FLOAT_EQ(l.panel, d);
            EXPECT_FLOAT_EQ(l.list, orgList);
            EXPECT_FLOAT_EQ(l.mask, home->getMaskTopY());
        }
        // The stored flag is true for the expanded layout, hence the negation. It has to follow
        // the snap because the next home scene opens from it.
        EXPECT_EQ(world.data()->getTopMaskIsAtOrg(), !c.collapsed);
    }
}

// A touch the system cancels sets the layout at once by the disc's rise.
TEST(HomeScene, CancelledDragSetsTheLayoutAtOnce) {
    // A cancel has its own end positions: a rise of 200 gives 300, 230 and 175, each 50 less than
    // the 350, 280 and 225 of a released drag. The -1 entries are not offsets but mark parts that
    // must stay put, and maskDown is not read in that row.
    const struct {
        float rise;
        float disc, panel, list;  // offsets from the base / the list's expanded place
        bool maskDown;
    } cases[] = {
        {100.0f, 0.0f, 0.0f, 0.0f, false},
        {200.0f, 300.0f, 230.0f, 175.0f, true},
        {300.0f, 300.0f, 230.0f, 175.0f, true},
        {320.0f, 320.0f, -1.0f, -1.0f, false},  // above the band: left where it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rise);
        HomeTestWorld world;
        HomeSceneClass* home = world.openHome();
        world.settle();
        const float d = home->getDiscBaseY();
        const float orgList = home->getLevelLayer()->getGetOrgPosY();
        world.app().press(360, 300);
        world.app().stepFrames(1);
        // There is no finger move in this test, so the disc's height is the one thing that differs
        // from the settled layout when the touch is cancelled.
        home->getChildByName("crosshair")->setPositionY(d + c.rise);
        // Taken after the disc is placed and before the cancel, so it holds what the panel, list
        // and mask must still show in the case above the band.
        const Layout before = layoutOf(home);
        world.app().cancel();
        const Layout l = layoutOf(home);  // no frame needed: nothing is animated
        EXPECT_FLOAT_EQ(l.disc, d + c.disc);
        // A negative panel offset selects the unchanged case. With a rise of 320 the disc stays at
        // d + 320 and the other parts are compared with the snapshot.
        if (c.panel >= 0.0f) {
            EXPECT_FLOAT_EQ(l.panel, d + c.panel);
            EXPECT_FLOAT_EQ(l.list, orgList + c.list);
            EXPECT_FLOAT_EQ(l.mask, c.maskDown ? home->getMaskBottomY() : home->getMaskTopY());
        } else {
            EXPECT_FLOAT_EQ(l.panel, before.panel);
            EXPECT_FLOAT_EQ(l.list, before.list);
            EXPECT_FLOAT_EQ(l.mask, before.mask);
        }
    }
}

// The finger goes from 200 up to 1400, far beyond the disc's 350 points of travel, then down 1600
// to -200, below where it started. Both ends of the range are therefore pushed against.
TEST(HomeScene, DragStaysWithinItsBoundsAndTheLayoutIsKept) {
    HomeTestWorld world;
    HomeSceneClass* home = world.openHome();
    world.settle();
    const float d = home->getDiscBaseY();
    EXPECT_FLOAT_EQ(home->getMaskBottomY(), home->getMaskTopY() - 424.0f);
    float highest = d;
    // Called after every frame of the drag, because an overshoot corrected a frame later would not
    // show at the end. It also records the highest disc position for the check between the two
    // loops.
    auto check = [&] {
        const Layout l = layoutOf(home);
        EXPECT_GE(l.disc, d);
        EXPECT_LE(l.disc, d + 350.0f);
        EXPECT_GE(l.mask, home->getMaskBottomY());
        EXPECT_LE(l.mask, home->getMaskTopY());
        highest = std::max(highest, l.disc);
    };
    world.app().press(360, 200);
    float y = 200;
    for (int i = 0; i < 60; ++i) {  // up by 1200 points, 20 a frame
        y += 20;
        world.app().move(360, y);
        world.app().stepFrames(1);
        check();
    }
    // The bounds alone would also hold for a disc that never moved; this proves the drag carried
    // it through most of its range.
    EXPECT_GT(highest, d + 300.0f);
    for (int i = 0; i < 80; ++i) {  // and down again, past the start
        y -= 20;
        world.app().move(360, y);
        world.app().stepFrames(1);
        check();
    }
    world.app().release(360, y);
    world.app().step(0.3f);
    check();

    // A collapsed layout is what the next home scene opens with.
    world.data()->setTopMaskIsAtOrg(false);
    // The flag has to be set before this call, since the scene takes its layout from it on
    // opening. The new scene replaces the running one, so the checks below take their bases from
    // again and leave home alone.
    HomeSceneClass* again = world.openHome();
    const Layout l = layoutOf(again);
    EXPECT_FLOAT_EQ(l.disc, again->getDiscBaseY() + 350.0f);
    EXPECT_FLOAT_EQ(l.list, again->getLevelLayer()->getGetOrgPosY() + 225.0f);
    EXPECT_FLOAT_EQ(l.mask, again->getMaskBottomY());
}

TEST(HomeScene, BackKeyClosesWhatIsOpenElseTogglesTheExitDialog) {
    HomeTestWorld world;
    HomeSceneClass* home = world.openHome();
    // The steps run in order on one scene, each starting from what the one before left. The
    // fourth, for example, needs the exit dialog opened by the third to show that Back removes the
    // unlock node and leaves the dialog up.
    const struct {
        const char* put;  // node added before Back ("" none); "text:" prefix = on the home scene
        bool exitOpenAfter;
        const char* goneAfter;  // node that Back removed ("" none)
    } steps[] = {
        {"", true, ""},
        {"", false, "mExitDialog"},
        {"", true, ""},
        {"unlock", true, "unlock"},  // Back closes the unlock node; the exit dialog stays open
        {"", false, "mExitDialog"},
        {"unlock", false, "unlock"},  // and does not open it either
        {"quit", false, "quit"},
        {"text:mTextDialogMc", false, ""},  // a text dialog takes the key: nothing happens
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.put);
        std::string put = s.put;
        eng::Node* added = nullptr;
        // rfind with position 0 matches only at the start, so this is a prefix test; substr(5)
        // then drops "text:" and leaves mTextDialogMc as the node's name.
        if (put.rfind("text:", 0) == 0) {
            added = eng::Node::create();
            home->addChild(added, 0, put.substr(5));
        } else if (!put.empty()) {
            added = eng::Node::create();
            eng::Director::getInstance()->getRunningScene()->addChild(added, 0, put);
        }
        ASSERT_TRUE(world.app().key("back"));
        world.app().stepFrames(1);
        eng::Node* exitDialog = home->getChildByName("mExitDialog");
        // Checked on every step, also when Back was meant for another node, so a press that did
        // two things at once would fail here.
        EXPECT_EQ(exitDialog != nullptr, s.exitOpenAfter);
        if (exitDialog != nullptr) {
            EXPECT_NE(dynamic_cast<ExitDialogClass*>(exitDialog), nullptr);
            EXPECT_EQ(exitDialog->getLocalZOrder(), 10001);
        }
        // Applies where the node that must go is the one this step added; the removal of
        // mExitDialog is covered by exitOpenAfter. The pointer is compared with null and not
        // followed, as the node may already be freed.
        if (std::string(s.goneAfter) == put && added != nullptr) {
            EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getChildByName(put), nullptr);
        }
        if (put.rfind("text:", 0) == 0) {
            EXPECT_NE(home->getChildByName("mTextDialogMc"), nullptr);
        }
    }
}

// The settlement has counted the run's stars in the total; the flight shows them arriving in the
// top bar, then the songs the total reaches unlock and the music and the sign-in dialog come.
// Without a flight (a settlement that never came home) those songs unlock at once.
TEST(HomeScene, NewStarFlightShowsTheCountedStarsArrivingThenPlaysAndSignsIn) {
    struct Case {
        int newStars;
        int total;  // in the store as the home scene opens
    };
    for (const Case c : {Case{0, 3}, Case{0, 6}, Case{3, 6}}) {
        SCOPED_TRACE(::testing::Message() << c.newStars << " new of " << c.total);
        HomeTestWorld world([&](eng::UserDefault* s) {
            s->setBoolForKey("mSignInState_n", true);
            s->setIntegerForKey("mSaveGetStarCount", c.total);
        });
        world.data()->setGetNewStarCount(c.newStars);
        int starUps = 0;
        eng::NotificationCenter::getInstance()->addObserver(
            &starUps, [&](eng::Ref*) { ++starUps; }, "star_up");
        HomeSceneClass* home = world.openHome();
        auto* bar = static_cast<TopBarLayerClass*>(home->getChildByName("mTopBarLayer_n"));
        ASSERT_NE(bar, nullptr);
        auto* audio = eng::AudioEngine::getInstance();
        if (c.newStars == 0) {
            EXPECT_EQ(home->getChildByName("newStarMask"), nullptr);
            EXPECT_NE(dynamic_cast<SignInDialogClass*>(home->getChildByName("SignInDialogClass")), nullptr);
            EXPECT_TRUE(audio->isBackgroundMusicPlaying());
            EXPECT_EQ(bar->getStarLabel()->getString(), std::to_string(c.total));
            EXPECT_EQ(world.record(6)->getIsUnLockSong() == 0, c.total >= 6) << "the six-star song";
        } else {
            EXPECT_FLOAT_EQ(HomeSceneClass::newStarMaskSeconds(3), 2.0f);
            ASSERT_NE(home->getChildByName("newStarMask"), nullptr);
            EXPECT_EQ(home->getChildByName("SignInDialogClass"), nullptr);
            EXPECT_FALSE(audio->isBackgroundMusicPlaying());
            world.app().step(1.9f);
            EXPECT_NE(home->getChildByName("newStarMask"), nullptr);
            EXPECT_EQ(starUps, 0);
            EXPECT_EQ(bar->getStarLabel()->getString(), std::to_string(c.total - c.newStars)) << "before they arrive";
            EXPECT_NE(world.record(6)->getIsUnLockSong(), 0);
            world.app().step(0.3f);  // past 2.0 s and the 0.1 s fade
            EXPECT_EQ(home->getChildByName("newStarMask"), nullptr);
            EXPECT_EQ(starUps, 1);
            EXPECT_EQ(bar->getStarLabel()->getString(), std::to_string(c.total));
            // Six stars unlock the six-star song; then the music and the sign-in dialog come.
            EXPECT_EQ(world.record(6)->getIsUnLockSong(), 0);
            EXPECT_NE(home->getChildByName("SignInDialogClass"), nullptr);
            EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        }
        // Shown or not, the stars were counted once.
        EXPECT_EQ(world.data()->getSaveGetStarCount(), c.total);
        eng::NotificationCenter::getInstance()->removeAllObservers(&starUps);
    }
}

// The number above PLAY and the number of the song's row in the list are the same for every
// shipped song, on the freshly built panel and after the song is chosen from its row.
TEST(HomeScene, EverySongsNumberAbovePlayIsItsRowNumber) {
    HomeTestWorld world;
    world.openHome();
    const int rows = world.list()->getRowCount();
    ASSERT_GT(rows, 1);
    for (int i = 0; i < rows; ++i) {
        SongRecordModel* record = world.list()->getRowRecord(i);
        if (record->getIsBottom()) continue;
        SCOPED_TRACE(record->getFileName());
        const std::string expected = std::to_string(i + 1) + ". " + record->getFileName();
        EXPECT_EQ(record->getSerialNumber(), i + 1);
        world.data()->setCurrPlaySongIdx(record->getID());
        HomeSceneClass* home = world.openHome();
        auto* label =
            dynamic_cast<eng::Label*>(home->getChildByName("playBtnParent")->getChildByName("songName"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), expected);
        eng::NotificationCenter::getInstance()->postNotification("change_songname", record);
        EXPECT_EQ(label->getString(), expected);
    }
}

TEST(HomeScene, SongPanelShowsTheWrappedIndexUntilASongIsChosen) {
    HomeTestWorld world([](eng::UserDefault* s) { s->setIntegerForKey("curr_play_song", 3); });
    // The index is changed before the scene opens so that the panel's first text is built from it:
    // 41 shows as 2 at that point.
    world.record(3)->setIndex(41);
    HomeSceneClass* home = world.openHome();
    auto* label =
        dynamic_cast<eng::Label*>(home->getChildByName("playBtnParent")->getChildByName("songName"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "2. Frere Jacques");
    // The label is read straight after this with no frame between, so the observer must update it
    // during the post. The record passed along supplies the unwrapped 41 and becomes the current
    // record.
    eng::NotificationCenter::getInstance()->postNotification("change_songname", world.record(3));
    EXPECT_EQ(label->getString(), "41. Frere Jacques");
    EXPECT_EQ(home->getCurrentRecord(), world.record(3));
}

}  // namespace

namespace {

// Song 2 is packaged; song 12 is downloadable and its audio is not on the device.
TEST(HomeScene, PlayButtonStartsTheCurrentSongOrFetchesItsAudio) {
    for (const int id : {2, 12}) {
        SCOPED_TRACE(id);
        HomeTestWorld world([id](eng::UserDefault* s) { s->setIntegerForKey("curr_play_song", id); });
        HomeSceneClass* home = world.openHome();
        world.settle();
        world.tapNode(home->getChildByName("playBtnParent")->getChildByName("playBtn"));
        // The home scene is gone once a run has replaced it; look at what runs.
        auto* download =
            home_test::findOfClass<DownLoadLayerClass>(eng::Director::getInstance()->getRunningScene());
        if (id == 2) {
            EXPECT_EQ(world.runsStarted, 1);
            EXPECT_EQ(download, nullptr);
        } else {
            // Missing audio must hold the run back: the count stays 0 and a download layer
            // appears, carrying both the file name and the song id.
            EXPECT_EQ(world.runsStarted, 0);
            ASSERT_NE(download, nullptr);
            EXPECT_EQ(download->getSongStr(), "12.mp3");
            EXPECT_EQ(download->getSongID(), 12);
        }
    }
}

TEST(HomeScene, SignInDialogOpensOnceWhileItsRewardWaits) {
    HomeTestWorld world([](eng::UserDefault* s) { s->setBoolForKey("mSignInState_n", true); });
    HomeSceneClass* home = world.openHome();
    // Opening the scene with the reward waiting has already put the dialog up, so this second
    // request must add nothing.
    home->addSignNode();  // e.g. the end of a star flight while the dialog is already up
    int dialogs = 0;
    // Counts by class over the direct children, each match adding 1. A lookup by name would return
    // a single node and hide a duplicate.
    for (eng::Node* child : home->getChildren())
        dialogs += dynamic_cast<SignInDialogClass*>(child) != nullptr;
    EXPECT_EQ(dialogs, 1);
}

}  // namespace

namespace {

// Settings over the home scene, the language screen over the settings, and back again.
TEST(HomeScene, SettingsHideTheHomeAndTheLanguageScreenHidesTheSettings) {
    HomeTestWorld world;
    HomeSceneClass* home = world.openHome();
    world.settle();
    world.tapNode(home->getChildByName("Set"));
    eng::Node* settings = home->getChildByName("SettingLayerClass");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getLocalZOrder(), 89);
    // These nodes are hidden, not removed, so they can still be found by name here and shown again
    // when the settings close.
    for (const char* name :
         {"Set", "crosshair", "mLevelLayer_n", "mTopBarLayer_n", "Sgin", "playBtnParent", "topMask"}) {
        EXPECT_FALSE(home->getChildByName(name)->isVisible()) << name;
    }
    world.app().step(1.5f);  // the rows have slid in
    world.tapNode(home_test::findNamed(settings, "languageRow"));
    eng::Node* languages = home->getChildByName("mLanguageLayer");
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(languages->getLocalZOrder(), 1000);
    EXPECT_FALSE(settings->isVisible());
    world.tapNode(languages->getChildByName("close"));
    // Gives the language screen time to close before the settings are expected back and their own
    // close button is tapped.
    world.app().step(0.5f);
    EXPECT_TRUE(settings->isVisible());
    world.tapNode(settings->getChildByName("close"));
    world.app().step(0.5f);
    // Closing removes the settings layer from the scene, whereas the language screen merely hid
    // it.
    EXPECT_EQ(home->getChildByName("SettingLayerClass"), nullptr);
    for (const char* name :
         {"Set", "crosshair", "mLevelLayer_n", "mTopBarLayer_n", "Sgin", "playBtnParent", "topMask"}) {
        EXPECT_TRUE(home->getChildByName(name)->isVisible()) << name;
    }
}

}  // namespace

namespace {

TEST(HomeScene, GiftAndSignInButtonsOpenTheirDialogs) {
    // The world's default store has the sign-in already collected, so the second case also shows
    // that its button opens the dialog when no reward is waiting.
    const struct {
        const char* button;
        const char* opens;
        int z;
    } cases[] = {{"giftBtn", "coins", 110}, {"Sgin", "SignInDialogClass", 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // A new world for each button keeps the dialog opened by the first case from covering the
        // button of the second.
        HomeTestWorld world;
        HomeSceneClass* home = world.openHome();
        world.settle();
        world.tapNode(home->getChildByName(c.button));
        eng::Node* opened = home->getChildByName(c.opens);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->getLocalZOrder(), c.z);
    }
}

}  // namespace
