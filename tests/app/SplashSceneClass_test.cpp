// The splash: one frame of loading, a bar paced by frames, and where it leaves to.
#include "app/SplashSceneClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "download/DownLoadLayerClass.h"
#include "render/Label.h"
#include "ui/HomeTestWorld.h"

namespace {

using home_test::HomeTestWorld;

// The returned pointer is borrowed: nothing here retains the splash, so once another scene has
// replaced it a caller may compare the pointer but must not look inside it unless it took its own
// reference.
SplashSceneClass* runSplash() {
    SplashSceneClass* splash = SplashSceneClass::create();
    eng::Director::getInstance()->runWithScene(splash);
    return splash;
}

// Steps one frame at a time and records the bar's text after each frame that still ends on the
// splash, so the length of the record is the number of frames the splash stayed up.
TEST(SplashScene, ProgressStopsAt100AndTheSceneChangesOnTheFrameAfter) {
    HomeTestWorld world;
    SplashSceneClass* splash = runSplash();
    auto* director = eng::Director::getInstance();
    std::vector<std::string> shown;
    int frame = 0;
    // The cap of 300 ends the loop when the splash never leaves; the record then holds 300 entries
    // and the size check fails instead of the test hanging.
    while (director->getRunningScene() == splash && frame < 300) {
        world.app().stepFrames(1);
        ++frame;
        if (frame == 1) {
            // Everything is loaded inside the first frame.
            EXPECT_TRUE(splash->getIsLoaded());
            EXPECT_TRUE(world.data()->getIsVideoAdsStarted());
        }
        // Pressed halfway through, so a splash that reacted by leaving or restarting its bar would
        // change the texts or the count checked below.
        if (frame == 50) {
            ASSERT_TRUE(world.app().key("back"));  // ignored during the splash
        }
        // Asked again because the step just taken may have changed the scene. On the leaving frame
        // the label is not read, as the splash may already be gone.
        if (director->getRunningScene() == splash) {
            shown.push_back(static_cast<eng::Label*>(splash->getChildByName("progressLabel"))->getString());
        }
    }
    // Fatal, since the lines below index into the record. Entry i was taken after frame i + 1, so
    // shown[49] belongs to frame 50 and reads 50%.
    ASSERT_EQ(shown.size(), 100u);
    EXPECT_EQ(shown.front(), "Loading...1%");
    EXPECT_EQ(shown[49], "Loading...50%");
    EXPECT_EQ(shown[99], "Loading...100%");  // first shown on frame 100
    // The next frame leaves the splash.
    EXPECT_EQ(frame, 101);
    EXPECT_NE(dynamic_cast<HomeSceneClass*>(director->getRunningScene()), nullptr);
}

// Three inputs decide the exit: the first-game flag, the first catalogue row and whether that
// song's audio is on the device. Each case gets a new world, so no settings or files carry over
// from the one before.
TEST(SplashScene, LeavesForHomeTheFirstSongOrItsDownload) {
    // A catalogue whose first song is downloadable (ID 12), and an empty one.
    const std::string header =
        "Index,ID,FileName,UnlockType,UnlockVal,TilesNum,FullScore,BPM,Author,IsDownload,IsUnLock,UnLockCoin,"
        "NewBpm,IconType,IsHot,IsFreeAndNodown,IsBottom\n";
    // Row 0 has ID 12 and IsDownload 1, row 1 has ID 1 and is packaged. List position and ID
    // differ for the first song, so a mix-up of the two shows in the checks.
    const std::string downloadFirst =
        header +
        "0,12,Auld Lang Syne,0,0,177,288,50,Traditional Scottish,1,0,0,50,6,0,0,0\n"
        "1,1,Ode to Joy,0,0,162,196,60,Ludwig van Beethoven,0,0,0,60,1,1,1,0\n";
    enum class Goes { Home, Run, Download };
    const struct {
        const char* what;
        bool firstGame;
        std::string catalogue;  // "" = the shipped one
        bool audioOnDevice;
        Goes goes;
    } cases[] = {
        {"new player, packaged first song", true, "", false, Goes::Run},
        {"returning player", false, "", false, Goes::Home},
        {"returning player, first song to download", false, downloadFirst, false, Goes::Home},
        {"new player, first song to download", true, downloadFirst, false, Goes::Download},
        {"new player, first song downloaded before", true, downloadFirst, true, Goes::Run},
        {"new player, empty catalogue", true, header, false, Goes::Home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HomeTestWorld world([&](eng::UserDefault* s) { s->setBoolForKey("mIsFirstGame_n", c.firstGame); });
        // A sibling of the writable directory, not a child: /tmp/x gives /tmp/x-assets. It
        // therefore needs its own removal at the end of the case.
        const std::filesystem::path overlay =
            world.writable().parent_path() / (world.writable().filename().string() + "-assets");
        const std::vector<std::string> searchPaths = eng::FileUtils::getInstance()->getSearchPaths();
        // The overlay goes in front of the saved paths, so its song_list.csv is found before the
        // shipped one while all other assets still resolve through the old paths. This has to
        // happen before the splash loads its data.
        if (!c.catalogue.empty()) {
            std::filesystem::create_directories(overlay / "data");
            std::ofstream(overlay / "data" / "song_list.csv") << c.catalogue;
            std::vector<std::string> paths = {overlay.string()};
            paths.insert(paths.end(), searchPaths.begin(), searchPaths.end());
            eng::FileUtils::getInstance()->setSearchPaths(paths);
        }
        // Song 1's packaged audio is copied under the name 12.mp3, the name the download screen
        // would ask for. The splash should then start the run instead of downloading.
        if (c.audioOnDevice) {
            std::filesystem::create_directories(world.writable() / "mp3");
            std::filesystem::copy_file(TREVALON_STAGED_ASSETS "/cv/1.mp3",
                                       world.writable() / "mp3" / "12.mp3");
        }
        SplashSceneClass* splash = runSplash();
        splash->retain();  // looked at after it has been replaced
        // Has to cover the whole bar plus the frame that leaves; at 60 frames a second, two
        // seconds are 120 frames against the 101 needed.
        world.app().step(2.0f);
        eng::Scene* running = eng::Director::getInstance()->getRunningScene();
        // Searched under the splash, because the download screen is a layer added to it and not a
        // scene of its own. In the other cases the result must be null.
        auto* download = home_test::findOfClass<DownLoadLayerClass>(splash);
        switch (c.goes) {
            case Goes::Home:
                EXPECT_NE(dynamic_cast<HomeSceneClass*>(running), nullptr);
                EXPECT_EQ(world.runsStarted, 0);
                break;
            case Goes::Run:
                EXPECT_EQ(world.runsStarted, 1);
                EXPECT_EQ(running->getName(), "playStandIn");
                // The value is the song's ID, not its row: the downloadable song sits in row 0 and
                // 12 is expected.
                EXPECT_EQ(world.data()->getCurrPlaySongIdx(), c.catalogue.empty() ? 1 : 12);
                break;
            case Goes::Download:
                EXPECT_EQ(running, splash);
                ASSERT_NE(download, nullptr);
                EXPECT_EQ(download->getLocalZOrder(), 10000);
                EXPECT_EQ(download->getSongStr(), "12.mp3");
                EXPECT_EQ(download->getSongID(), 12);
                EXPECT_EQ(world.runsStarted, 0);
                // The splash leaves once: later frames add no second download screen.
                world.app().step(1.0f);
                EXPECT_EQ(std::count_if(
                              splash->getChildren().begin(), splash->getChildren().end(),
                              [](eng::Node* n) { return dynamic_cast<DownLoadLayerClass*>(n) != nullptr; }),
                          1);
                break;
        }
        if (c.goes != Goes::Download) {
            EXPECT_EQ(download, nullptr);
        }
        // Balances the retain above; the splash must not be touched after this.
        splash->release();
        // The search paths belong to a shared instance, so they are put back for the next case,
        // and before the directory they name is deleted.
        eng::FileUtils::getInstance()->setSearchPaths(searchPaths);
        // With an error code, remove_all reports failure without throwing. Cases on the shipped
        // catalogue never created the overlay, and removing a missing path is no error.
        std::error_code ec;
        std::filesystem::remove_all(overlay, ec);
    }
}

}  // namespace
