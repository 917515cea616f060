// The download screen over a real song server on loopback (nginx as deployed, or the one that
// misbehaves on purpose): what it shows for a good download and for every way the server or the
// network can fail, the 15 s notice, the close button, and that it swallows touches.
#include "download/DownLoadLayerClass.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/EventDispatcher.h"
#include "data/CStrinCfgClass.h"
#include "data/MultiLangLabelTTF.h"
#include "download/DownloadWorld.h"
#include "kit/MySprite.h"
#include "kit/tukUIProgressBarClass.h"
#include "render/Label.h"
#include "render/Screenshot.h"
#include "state/GameDataClass.h"
#include "state/SongRecordManagerClass.h"
#include "support/CanvasPlaces.h"
#include "support/TouchBelow.h"

namespace {

using download_test::DownloadWorld;
using download_test::kFile;
using download_test::kSong;

// With TREVALON_SHOT_DIR set, the screen is also saved as a picture there (for review).
void shot(const std::string& name) {
    // The variable is read at each call, and when it is unset nothing is written. The name is
    // joined to the folder with a slash, and the folder is not created here.
    if (const char* dir = std::getenv("TREVALON_SHOT_DIR")) {
        eng::saveSceneScreenshot(eng::Director::getInstance()->getRunningScene(), std::string(dir) + "/" + name, 360,
                                 640);
    }
}

// The screen as the board puts it up, kept alive by the test so it can be read after it left.
struct Screen {
    DownLoadLayerClass* layer = nullptr;
    // A count and not a flag, so that a success reported twice would show as 2.
    int finished = 0;
    explicit Screen(bool withFinish = true) {
        layer = DownLoadLayerClass::create();
        // This is the test's own reference, given back in the destructor. Without it the layer
        // could be destroyed once the scene drops it, and the getters below would read freed
        // memory.
        layer->retain();
        // Name, id and callback go in before addChild. No later call starts the download, so the
        // layer has to be complete when it joins the running scene.
        layer->setSongStr(kFile);
        layer->setSongID(kSong);
        // The callback holds the address of this Screen, so a Screen has to stay where it was
        // built. A copy would also release the layer a second time.
        if (withFinish) layer->setFinishCallback_fuc([this](DownLoadLayerClass*) { ++finished; });
        eng::Director::getInstance()->getRunningScene()->addChild(layer, 10000, "download");
    }
    ~Screen() { layer->release(); }
    bool onStage() const { return layer->getParent() != nullptr; }
    // Label 0 is the network error and label 1 the notice for a slow download. They are separate
    // labels, so a test can check that one shows without the other.
    bool errorShown() const { return layer->getErrorLabel_fuc(0)->isVisible(); }
    bool slowShown() const { return layer->getErrorLabel_fuc(1)->isVisible(); }
    bool closeShown() const { return layer->getCloseButton_fuc()->isVisible(); }
    std::string percent() const { return layer->getPercentLabel_fuc()->getString(); }
};

// nginx with a song folder that lacks the song: a well-signed address of a missing file.
std::unique_ptr<trevalon_test::SongServerProcess> nginxWithoutTheSong() {
    trevalon_test::NginxSongServerOptions options;
    options.songs = std::string(TREVALON_BINARY_DIR) + "/test-data/no-songs";
    return std::make_unique<trevalon_test::NginxSongServer>(options);
}

TEST(DownLoadLayerClass, EveryFaultOfTheServerEndsInTheErrorAndNoFileWhileAFixedOneRecovers) {
    // Without fault options the server is nginx; with them, the fault server.
    const struct {
        const char* name;
        std::vector<std::string> faults;
        bool songMissing;
        bool clockWrong;
        bool ok;
        int songRequests, timeRequests;
    } cases[] = {
        {"connection dropped mid-body, the full length announced", {"--fault", "drop"}, false, false, false, 2, 1},
        {"short body without a length", {"--fault", "short"}, false, false, false, 2, 1},
        {"no such song: 404", {}, true, false, false, 2, 1},
        {"500", {"--fault", "500"}, false, false, false, 2, 1},
        {"a page instead of audio", {"--fault", "html"}, false, false, false, 2, 1},
        {"stalled past the limit", {"--fault", "stall", "--stall-seconds", "20"}, false, false, false, 2, 1},
        {"one drop, then good", {"--fault", "drop", "--fault-times", "1"}, false, false, true, 2, 1},
        {"one 500, then good", {"--fault", "500", "--fault-times", "1"}, false, false, true, 2, 1},
        {"wrong clock, time as a 13-digit string", {}, false, true, true, 2, 1},
        {"wrong clock, time as a 13-digit number", {"--time-fault", "number"}, false, true, true, 2, 1},
        {"wrong clock, malformed time", {"--time-fault", "malformed"}, false, true, false, 1, 1},
        {"wrong clock, time without data", {"--time-fault", "nodata"}, false, true, false, 1, 1},
        {"wrong clock, time with a letter", {"--time-fault", "letters"}, false, true, false, 1, 1},
        {"wrong clock, time of 6 digits", {"--time-fault", "shortdigits"}, false, true, false, 1, 1},
        {"wrong clock, time service fails", {"--time-fault", "500"}, false, true, false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadWorld world = c.songMissing      ? DownloadWorld(nginxWithoutTheSong())
                              : c.faults.empty() ? DownloadWorld()
                                                 : DownloadWorld(c.faults);
        if (c.clockWrong) {
            const int64_t wrong = std::time(nullptr) - 7200;
            HttpDownLoadingHelperClass::getInstance()->setDeviceClock_fuc([wrong] { return wrong; });
        }
        Screen screen;
        // A stall takes two of libcurl's low-speed windows (about 8 s each): room for a busy machine.
        ASSERT_TRUE(world.runUntil([&] { return screen.finished > 0 || screen.errorShown(); }, 90))
            << world.server().log();
        world.settle(0.3);  // nothing more is asked for after the outcome

        EXPECT_EQ(world.server().requestCount("/mp3/12.mp3"), c.songRequests) << world.server().log();
        EXPECT_EQ(world.server().requestCount("api3.do"), c.timeRequests) << world.server().log();
        if (c.ok) {
            EXPECT_EQ(screen.finished, 1);
            EXPECT_FALSE(screen.onStage());
            EXPECT_EQ(screen.percent(), "Loading...100%");
            EXPECT_EQ(DownloadWorld::storedNames(), std::vector<std::string>{kFile});
        } else {
            EXPECT_EQ(screen.finished, 0);
            EXPECT_TRUE(screen.onStage());
            EXPECT_TRUE(screen.closeShown());
            EXPECT_NE(screen.percent(), "Loading...100%");
            EXPECT_FALSE(GameDataClass::getInstance()->isHaveFileData_fuc(kFile, false));
            EXPECT_TRUE(DownloadWorld::storedNames().empty()) << "nothing, not even a temporary file, is left";
        }
    }
}

TEST(DownLoadLayerClass, ShowsProgressOnlyAboveTheBarAndSaysSlowAfter15SecondsWhileTheDownloadGoesOn) {
    DownloadWorld world({"--fault", "stall", "--stall-seconds", "60"});
    // With the usual 2 s low-speed window the stalled transfer would be dropped and retried before
    // the slow notice is due. The world installs its own limits when it is built, so this change
    // comes after it and before the Screen.
    eng::NetworkLimits patient = download_test::testLimits();
    patient.lowSpeedSeconds = 60;
    HttpDownLoadingHelperClass::getInstance()->setNetworkLimits_fuc(patient);
    int below = 0;
    // Counts the touches that get past the screen. It stays 0 as long as the screen swallows them.
    trevalon_test::listenBelowEverything(&below);
    Screen screen;
    EXPECT_EQ(screen.percent(), "Loading...0%");
    EXPECT_FALSE(screen.closeShown());
    // Half the body arrives, then the server goes silent.
    ASSERT_TRUE(world.runUntil([&] { return screen.layer->getProgressBar_fuc()->getPercentage() >= 40; }, 10));
    // The server is silent by now, so the bar stands still and this value holds for the checks
    // that follow.
    const float shown = screen.layer->getProgressBar_fuc()->getPercentage();
    EXPECT_LT(shown, 100.0f);
    // Half a song is on the disk now, but not under its own name.
    EXPECT_FALSE(GameDataClass::getInstance()->isHaveFileData_fuc(kFile, false));
    EXPECT_TRUE(GameDataClass::getInstance()->IsNeedDownLoad_fuc(kSong));
    ASSERT_EQ(DownloadWorld::storedNames().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // What follows the prefix is left open.
    EXPECT_EQ(DownloadWorld::storedNames()[0].rfind("12.mp3.part-", 0), 0u) << DownloadWorld::storedNames()[0];
    // The label cuts the fraction off and does not round: a bar at 49.9 reads 49%.
    EXPECT_EQ(screen.percent(), "Loading..." + std::to_string(static_cast<int>(shown)) + "%");
    shot("download_progress.png");

    // A report at or below the bar changes nothing; a higher one shows its whole percent.
    const std::string now = "Loading..." + std::to_string(static_cast<int>(shown)) + "%";
    // The rows build on each other and must run in this order. With the bar at 50, reports of 40
    // and 50 leave "Loading...50%"; 99.99 moves it to 99%, and the late 50 after that can no
    // longer pull it back.
    const struct {
        float percent;
        std::string label;
    } reports[] = {{shown - 10, now}, {shown, now}, {99.99f, "Loading...99%"}, {50, "Loading...99%"}};
    for (const auto& r : reports) {
        screen.layer->updateDownLoad_fuc(r.percent);
        EXPECT_EQ(screen.percent(), r.label) << r.percent;
    }
    // The bar keeps the exact report while the label shows its whole part.
    EXPECT_FLOAT_EQ(screen.layer->getProgressBar_fuc()->getPercentage(), 99.99f);

    world.app().tap(360, 640);
    EXPECT_EQ(below, 0) << "the screen swallows every touch";
    // The wait for the first half already used up some of the 15 s. If 2 s have gone, the next
    // step is 12.8 s and ends at 14.8, just before the notice; the 0.4 s after it reaches 15.2,
    // just past it.
    const float upSoFar = screen.layer->getLoadTime_fuc();
    world.app().step(14.8f - upSoFar);
    EXPECT_FALSE(screen.slowShown());
    EXPECT_FALSE(screen.closeShown());
    world.app().step(0.4f);
    EXPECT_TRUE(screen.slowShown());
    EXPECT_TRUE(screen.closeShown());
    EXPECT_FALSE(screen.errorShown()) << "slow is not failed: the download goes on";
    // Still the first request: showing the notice neither restarts nor repeats the download.
    EXPECT_EQ(world.server().requestCount("/mp3/12.mp3"), 1);

    // The close button takes the screen away; the downloader no longer reaches it.
    MySprite* close = screen.layer->getCloseButton_fuc();
    // The button's position is relative to its parent, while a tap is given in world coordinates.
    const eng::Vec2 at = close->getParent()->convertToWorldSpace(close->getPosition());
    world.app().tap(at.x, at.y);
    world.app().stepFrames(3);
    EXPECT_FALSE(screen.onStage());
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getChildByName("download"), nullptr);
}

TEST(DownLoadLayerClass, AWindowChangingShapeLaysTheScreenOutAgainWhileTheDownloadGoesOn) {
    DownloadWorld world({"--fault", "stall", "--stall-seconds", "60"});
    eng::NetworkLimits patient = download_test::testLimits();
    patient.lowSpeedSeconds = 60;
    HttpDownLoadingHelperClass::getInstance()->setNetworkLimits_fuc(patient);
    trevalon_test::setWindowFrame(450, 800);
    Screen screen;
    ASSERT_TRUE(world.runUntil([&] { return screen.layer->getProgressBar_fuc()->getPercentage() >= 40; }, 10));
    const float received = screen.layer->getProgressBar_fuc()->getPercentage();
    const std::string shown = screen.percent();

    const struct {
        const char* name;
        float w, h;
    } frames[] = {{"taller", 450, 1000}, {"wider", 1280, 720}, {"back", 450, 800}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        trevalon_test::setWindowFrame(frame.w, frame.h);
        world.app().step(1.0f);
        // The same download, where it was: not started again, not failed.
        EXPECT_TRUE(screen.onStage());
        EXPECT_EQ(world.server().requestCount("/mp3/12.mp3"), 1);
        EXPECT_FLOAT_EQ(screen.layer->getProgressBar_fuc()->getPercentage(), received);
        EXPECT_EQ(screen.percent(), shown);
        EXPECT_FALSE(screen.errorShown());
        // Its picture covers the whole canvas (nothing of the screen under it shows at the sides).
        const eng::Size canvas = eng::Director::getInstance()->getVisibleSize();
        const eng::Rect covered = screen.layer->getChildByName("bg")->getBoundingBox();
        EXPECT_TRUE(covered.containsPoint(eng::Vec2(0, 0)) && covered.containsPoint(eng::Vec2(canvas.width, canvas.height)))
            << canvas.width << " x " << canvas.height;
        // While it runs the screen still cannot be closed.
        EXPECT_FALSE(screen.closeShown());
        world.app().key("back");
        world.app().stepFrames(2);
        EXPECT_TRUE(screen.onStage());
    }

    // Taller once more, and a screen built on that canvas at the same moment: every part, the
    // falling tiles and the gun in their loops included, where that one has it.
    trevalon_test::setWindowFrame(450, 1000);
    DownLoadLayerClass* fresh = DownLoadLayerClass::create();
    fresh->setSongStr(kFile);
    fresh->setSongID(kSong);
    eng::Director::getInstance()->getRunningScene()->addChild(fresh, 10000, "fresh");
    for (DownLoadLayerClass* s : {screen.layer, fresh}) s->updateDownLoad_fuc(99.5f);  // the same text, as wide
    for (float t : {0.7f, 1.2f, 1.0f}) {  // the tiles on their way down, the gun aside, a tile back up
        world.app().step(t);
        EXPECT_GT(trevalon_test::expectSamePlaces(trevalon_test::placesUnder(screen.layer, true),
                                                  trevalon_test::placesUnder(fresh, true)),
                  12)
            << t;
    }
    shot("download_taller.png");
    fresh->removeFromParent();
}

TEST(DownLoadLayerClass, FailureShowsTheNetworkErrorAndTheCloseButton) {
    DownloadWorld world(nginxWithoutTheSong());
    Screen screen;
    ASSERT_TRUE(world.runUntil([&] { return screen.errorShown(); }));
    EXPECT_TRUE(screen.closeShown());
    EXPECT_EQ(screen.layer->getErrorLabel_fuc(0)->getString(), getLocalString_fuc("network_error"));
    shot("download_network_error.png");
}

TEST(DownLoadLayerClass, WithoutAFinishCallbackASuccessStartsTheSongItself) {
    DownloadWorld world;
    int runs = 0;
    // Stands in for the real play scene: it counts the starts and hands back an empty scene, so no
    // board has to be built.
    SongRecordManagerClass::setPlaySceneFactory_fuc([&runs](bool) {
        ++runs;
        return eng::Scene::create();
    });
    Screen screen(false);
    // There is no callback to count here, so the layer leaving the scene is the sign that the
    // download is over.
    ASSERT_TRUE(world.runUntil([&] { return !screen.onStage(); })) << world.server().log();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(GameDataClass::getInstance()->getCurrPlaySongIdx(), kSong);
    // Both settings outlive the test. The factory refers to the local runs, so it must be taken
    // out before the test returns, and the playing flag is cleared so that later tests do not
    // start as if a run were on.
    SongRecordManagerClass::setPlaySceneFactory_fuc({});
    SongRecordManagerClass::getInstance()->setIsGamePlaying(false);
}

}  // namespace
