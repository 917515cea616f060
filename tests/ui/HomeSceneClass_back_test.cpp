// Back (Escape) on every screen and dialog of the home side: the topmost one closes or, where it
// has no way out but its own buttons, stays; the exit dialog opens only over the bare home screen.
// Also: closing the download screen without the song brings the home music back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "download/DownLoadLayerClass.h"
#include "download/HttpDownLoadingHelperClass.h"
#include "download/SongServerSettingsClass.h"
#include "kit/MySprite.h"
#include "platform/DesktopAdOverlay.h"
#include "platform/DesktopToolkit.h"
#include "services/HttpClient.h"
#include "support/FaultServerProcess.h"
#include "ui/HomeTestWorld.h"
#include "ui/SignInDialogClass.h"

namespace {

using home_test::findNamed;
using home_test::findOfClass;
using home_test::HomeTestWorld;

// The running scene is asked for on each call, so lookups keep working after one scene replaces
// another.
eng::Node* scene() { return eng::Director::getInstance()->getRunningScene(); }

// The download screen has no name of its own: it is found by its class.
eng::Node* find(const std::string& name) {
    if (name == "download") return findOfClass<DownLoadLayerClass>(scene());
    return findNamed(scene(), name);
}

// The song server for the download screen's cases, and the game pointed at it.
class Server {
  public:
    // process_ is started by the initializer, before its URLs are read below. The check is an
    // EXPECT because a fatal gtest assertion cannot be used in a constructor, so a failed start is
    // recorded and the case runs on.
    explicit Server(const std::vector<std::string>& args) : process_(args) {
        EXPECT_TRUE(process_.ok()) << "the content server did not start";
        SongServerSettingsClass::getInstance()->setCommandLineOverrides_fuc(process_.cdnUrl(),
                                                                            process_.webTimeUrl());
    }
    // The download helper and the HTTP client go first, while the server process still runs:
    // process_ is destroyed only after this body. Emptying the overrides keeps this server's URLs
    // from reaching the next case.
    ~Server() {
        HttpDownLoadingHelperClass::destroyInstance();
        eng::HttpClient::destroyInstance();
        SongServerSettingsClass::getInstance()->setCommandLineOverrides_fuc("", "");
    }

  private:
    trevalon_test::FaultServerProcess process_;
};

// Holds only a reference, so the world must outlive the player. A failed ASSERT in these helpers
// returns from that helper alone; the steps after it in the caller still run.
struct Player {
    HomeTestWorld& world;
    void tap(const std::string& name) {
        eng::Node* node = find(name);
        ASSERT_NE(node, nullptr) << name;
        world.tapNode(node);
    }
    void openSettings() {
        tap("Set");
        world.settle();  // the rows slide in
    }
    void openRating() {
        openSettings();
        tap("ratingRow");
        world.app().step(0.3f);
    }
    void openCoinOffer() {
        tap("giftBtn");
        world.app().step(0.5f);
    }
    // The advert's outcome is set before the button that starts it is tapped. Only three frames
    // pass, so the advert is still on screen on return; a case that needs its end steps on by
    // itself.
    void watchCoinVideo() {
        openCoinOffer();
        ASSERT_TRUE(world.app().video("viewed"));
        tap("getBtn");
        world.app().stepFrames(3);
    }
    // Song 12's audio is not in the package: its play button opens the download screen.
    void startDownloadableSong() {
        // Rows are scrolled to by an index from 0 but looked up by song id, so 11 and 12 mean the
        // same song here.
        world.scrollToRow(11);
        SongSelectItemClass* row = world.row(12);
        ASSERT_NE(row, nullptr);
        world.tapNode(row->getChildByName("bg")->getChildByName("playBtn"));
        ASSERT_NE(find("download"), nullptr);
    }
    // Wall-clock wait for the download to answer (it comes from a worker thread).
    bool waitFor(const std::function<bool()>& done) {
        // Up to 2000 rounds of at least 4 ms each, so about 8 seconds or more before giving up.
        // The sleep gives the worker thread real time, which stepping frames alone would not.
        for (int i = 0; i < 2000 && !done(); ++i) {
            world.app().stepFrames(1);
            usleep(4000);
        }
        // Asked once more because the loop does not test the condition after its last round. It is
        // therefore also called again after a success and must give the same answer twice.
        return done();
    }
};

// Each row gets a fresh world, opens its state, sends one Back and compares what is left. A new
// dialog on the home side needs a row here.
TEST(HomeBack, TheTopmostScreenOrDialogTakesBackAndOnlyTheBareHomeOpensTheExitDialog) {
    const struct Case {
        const char* what;
        std::vector<std::string> serverArgs;  // a song server for the download screen; none when empty
        // Stored before the home scene opens. When true the sign-in dialog comes up by itself,
        // which is why one such row has an empty open step.
        bool signInWaiting;
        std::function<void(Player&)> open;
        // Each name is also required to be open before Back, so a misspelt one fails instead of
        // passing as closed.
        std::vector<std::string> closes;  // gone after one Back
        // Not checked before Back, so it can also name something Back itself opens, as the first
        // row does with mExitDialog.
        std::vector<std::string> stays;   // still there after it
    } cases[] = {
        {"the bare home screen", {}, false, [](Player&) {}, {}, {"mExitDialog"}},
        {"the exit dialog", {}, false, [](Player& p) { p.world.app().key("back"); }, {"mExitDialog"}, {}},
        {"settings", {}, false, [](Player& p) { p.openSettings(); }, {"SettingLayerClass"}, {}},
        {"the language list over settings",
         {},
         false,
         [](Player& p) {
             p.openSettings();
             p.tap("languageRow");
         },
         {"mLanguageLayer"},
         {"SettingLayerClass"}},
        {"the rating dialog over settings",
         {},
         false,
         [](Player& p) { p.openRating(); },
         {"mEvaluationDialog"},
         {"SettingLayerClass"}},
        {"the rating's thanks panel",
         {},
         false,
         [](Player& p) {
             p.openRating();
             p.world.tapNode(find("bg1")->getChildByTag(3));
             p.tap("mEvaluationBtn");
             p.world.app().step(0.3f);
             // The thanks panel sits under the same mEvaluationDialog name as the rating, so
             // without this check the row could pass on the wrong panel.
             ASSERT_NE(find("bg4"), nullptr);
         },
         {"mEvaluationDialog"},
         {"SettingLayerClass"}},
        {"sign-in, today's reward collected",
         {},
         false,
         [](Player& p) { p.tap("Sgin"); },
         {"SignInDialogClass"},
         {}},
        {"sign-in while today's reward waits", {}, true, [](Player&) {}, {"SignInDialogClass"}, {}},
        {"sign-in while the day's coins fly in",
         {},
         true,
         [](Player& p) {
             p.tap("mGetBtn");
             // Proves the collection is under way when Back arrives; an idle dialog would close,
             // as the row above shows.
             ASSERT_TRUE(static_cast<SignInDialogClass*>(find("SignInDialogClass"))->isCollecting());
         },
         {},
         {"SignInDialogClass"}},
        {"the coin offer", {}, false, [](Player& p) { p.openCoinOffer(); }, {"coins"}, {}},
        {"the advert of the coin offer",
         {},
         false,
         [](Player& p) {
             p.watchCoinVideo();
             ASSERT_NE(find(DesktopAdOverlay::kName), nullptr);
         },
         {DesktopAdOverlay::kName},
         {"coins"}},
        {"the video overlay before its advert",
         {},
         false,
         [](Player& p) {
             p.openCoinOffer();
             // Puts the overlay up directly, without tapping getBtn, so no advert covers it when
             // Back comes.
             ASSERT_TRUE(GameDataClass::getInstance()->addVideoMc_fuc());
         },
         {"mVideoMcSp"},
         {"coins"}},
        {"the coins of the watched advert flying in",
         {},
         false,
         [](Player& p) {
             p.watchCoinVideo();
             // Runs the advert to its end and 0.6 s beyond, into the time when the coins are
             // flying.
             p.world.app().step(DesktopToolkit::kVideoSeconds + 0.6f);
             ASSERT_NE(find("collectReward"), nullptr);
         },
         {},
         {"collectReward", "coins"}},
        {"the download screen while the song downloads",
         {"--fault", "stall", "--stall-seconds", "20"},
         false,
         [](Player& p) { p.startDownloadableSong(); },
         {},
         {"download"}},
        {"the download screen after a failed download",
         {"--fault", "500"},
         false,
         [](Player& p) {
             p.startDownloadableSong();
             // A visible close button is the sign that the failure has arrived. Back sent earlier
             // would meet the still downloading screen, which stays.
             ASSERT_TRUE(p.waitFor([] {
                 auto* screen = static_cast<DownLoadLayerClass*>(find("download"));
                 return screen->getCloseButton_fuc()->isVisible();
             }));
         },
         {"download"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HomeTestWorld world(
            [&c](eng::UserDefault* s) { s->setBoolForKey("mSignInState_n", c.signInWaiting); });
        // Declared after the world, so it is torn down before it, and created before the home
        // scene opens. It stays null for rows without server arguments.
        std::unique_ptr<Server> server;
        if (!c.serverArgs.empty()) server = std::make_unique<Server>(c.serverArgs);
        world.openHome();
        world.settle();
        Player player{world};
        c.open(player);
        // An ASSERT inside an open step only leaves that lambda. This return ends the whole test,
        // so the rows after a broken one do not run.
        if (testing::Test::HasFatalFailure()) return;
        for (const std::string& name : c.closes) ASSERT_NE(find(name), nullptr) << name << " is not open";
        ASSERT_TRUE(world.app().key("back"));
        world.app().step(0.3f);
        for (const std::string& name : c.closes) EXPECT_EQ(find(name), nullptr) << name << " stayed";
        for (const std::string& name : c.stays) EXPECT_NE(find(name), nullptr) << name << " closed";
        // Only a row that lists mExitDialog under stays may end with it open. For the exit
        // dialog's own row this also means it was not closed and reopened.
        if (std::find(c.stays.begin(), c.stays.end(), "mExitDialog") == c.stays.end()) {
            EXPECT_EQ(find("mExitDialog"), nullptr) << "Back opened the exit dialog";
        }
        // What Back closed is closed for good; what a screen hid is shown again.
        if (std::string(c.what) == "settings") {
            EXPECT_TRUE(find("Set")->isVisible());
            EXPECT_TRUE(find("mLevelLayer_n")->isVisible());
        }
        if (std::string(c.what) == "sign-in while today's reward waits") {
            // Closing the dialog uncollected must not use up the day's reward.
            EXPECT_TRUE(world.data()->getSignInState_fuc()) << "the reward still waits";
        }
        if (std::string(c.what) == "the language list over settings") {
            // The stays check finds hidden nodes too, so visibility needs its own check.
            EXPECT_TRUE(find("SettingLayerClass")->isVisible());
        }
    }
}

TEST(HomeBack, ClosingAFailedDownloadBringsTheHomeMusicBackWhenMusicIsOn) {
    const struct { bool musicOn, byBack; } cases[] = {{true, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.musicOn ? "music on" : "music off") +
                     (c.byBack ? ", Back" : ", close button"));
        HomeTestWorld world([&c](eng::UserDefault* s) { s->setBoolForKey("voice_enable", c.musicOn); });
        Server server({"--fault", "500"});
        world.openHome();
        world.settle();
        eng::AudioEngine* audio = eng::AudioEngine::getInstance();
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), c.musicOn);
        Player player{world};
        player.startDownloadableSong();
        EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "the row stops the music for the song";
        auto* screen = static_cast<DownLoadLayerClass*>(find("download"));
        // The pointer can be kept across the wait because nothing closes the screen before the
        // Back or tap below.
        ASSERT_TRUE(player.waitFor([screen] { return screen->getCloseButton_fuc()->isVisible(); }));
        if (c.byBack) {
            world.app().key("back");
        } else {
            world.tapNode(screen->getCloseButton_fuc());
        }
        world.app().stepFrames(2);
        ASSERT_EQ(find("download"), nullptr);
        // Compared with the setting, not with true: with music off, closing the screen must not
        // start any.
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), c.musicOn);
        // The current song keeps its playing mark in all three cases, even with music off, and
        // song 12 must not have taken it over.
        SongRecordModel* current = world.record(world.data()->getCurrPlaySongIdx());
        EXPECT_TRUE(current->getIsPaly());
        EXPECT_FALSE(world.record(12)->getIsPaly()) << "the song that did not start is not playing";
    }
}

}  // namespace
