// The game-state object's shared services: the rewarded-video overlay and its 10 s bound, the
// downloadable-song queries against the writable directory, the banner switch, the button
// highlight and the text splitter.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/AutoreleasePool.h"
#include "engine/services/Mp3Fixture.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Scene.h"
#include "kit/MySprite.h"
#include "platform/CAdsDelegateClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/DesktopToolkit.h"
#include "platform/VideoAdsHandler.h"
#include "render/ArmatureDataManager.h"
#include "render/TextureCache.h"
#include "state/GameDataFixture.h"
#include "support/TouchBelow.h"
#include "testing/HeadlessApp.h"

namespace {

// Node name under which the overlay hangs in the running scene; the tests find and count it by
// this name.
constexpr const char* kOverlay = "mVideoMcSp";

// Fixture that runs the game state inside a headless app with a live scene. A listener beneath
// everything counts the touches that nothing above it swallowed, and each test ends with a check
// that no engine object is left over.
class GameDataServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = std::make_unique<eng::testing::HeadlessApp>(fx_.dir().path() + "assets/",
                                                           fx_.dir().path() + "writable/", 5);
        // Objects that live for the process are made before the count is taken.
        CPlatformDelegateClass::getInstance();
        VideoAdsHandler::getInstance();
        // The game state is dropped only with fx_, after TearDown, so it must already exist when
        // the count is taken or it would look like a leak.
        data();
        eng::AutoreleasePool::drain();
        liveRefs_ = eng::Ref::liveCount();
        // Made after the count, so the scene and whatever a test hangs in it have to be gone again
        // by the end of TearDown.
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        below_ = trevalon_test::listenBelowEverything(&reachedBelow_);
    }
    void TearDown() override {
        // The app goes first, then the pool is drained and both caches are emptied. Only after
        // that does the live count say something about objects the test left behind.
        app_.reset();
        eng::AutoreleasePool::drain();
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::ArmatureDataManager::getInstance()->clear();
        EXPECT_EQ(eng::Ref::liveCount(), liveRefs_) << "engine objects left behind";
    }

    void writeMask() const {
        // Writing an empty file creates the folders and returns the full path; the PNG then
        // replaces its content.
        const std::string path = fx_.dir().write("assets/mask9.png", "");
        // The odd size of 6 x 8 gives different factors for width and height, so swapped axes
        // would be noticed.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 255));
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    // Counts all matching children instead of asking for one by name, because a lookup by name
    // would hide a second overlay.
    int overlays() const {
        int n = 0;
        for (eng::Node* c : scene()->getChildren()) n += c->getName() == kOverlay ? 1 : 0;
        return n;
    }
    static eng::Scene* scene() { return eng::Director::getInstance()->getRunningScene(); }
    GameDataClass* data() const { return fx_.data(); }

    // Declared before app_, so the scratch folders exist before the app is pointed at them and
    // last until it is gone.
    datatest::GameDataFixture fx_;
    std::unique_ptr<eng::testing::HeadlessApp> app_;
    eng::EventListenerTouchOneByOne* below_ = nullptr;
    int reachedBelow_ = 0;
    long liveRefs_ = 0;
};

TEST_F(GameDataServicesTest, OverlaySwallowsTouchesForAtMostTenSecondsAndOnlyOnce) {
    writeMask();
    ASSERT_TRUE(data()->addVideoMc_fuc());
    auto* overlay = dynamic_cast<MySprite*>(scene()->getChildByName(kOverlay));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 9999);
    // Fully transparent, yet it must still swallow touches, so it may not be skipped for being
    // invisible.
    EXPECT_EQ(overlay->getOpacity(), 0);
    // The picture is stretched to the 720 x 1280 window: 720 / 6 = 120 across and 1280 / 8 = 160
    // down.
    EXPECT_FLOAT_EQ(overlay->getScaleX(), 720.0f / 6.0f);
    EXPECT_FLOAT_EQ(overlay->getScaleY(), 1280.0f / 8.0f);
    EXPECT_FLOAT_EQ(overlay->getPositionX(), 360.0f);

    // Two opposite corners and the middle, to show that the stretched picture covers the whole
    // window.
    for (const eng::Vec2& p : {eng::Vec2(2, 2), eng::Vec2(360, 640), eng::Vec2(718, 1278)})
        app_->tap(p.x, p.y);
    EXPECT_EQ(reachedBelow_, 0);

    // A second request within the 10 s adds nothing.
    app_->step(5.0f);
    EXPECT_FALSE(data()->addVideoMc_fuc());
    EXPECT_EQ(overlays(), 1);

    // No result ever came: the overlay goes by itself and is armed again.
    app_->step(5.2f);
    // 5.0 + 5.2 = 10.2 s have passed, just beyond the bound. The refused request at 5 s must not
    // have restarted the time, or the overlay would still be there.
    EXPECT_EQ(overlays(), 0);
    EXPECT_TRUE(data()->getIsVideoMcArmed());
    app_->tap(360, 640);
    // The tap in the middle, swallowed before, now gets through, so the touch handling went away
    // together with the node.
    EXPECT_EQ(reachedBelow_, 1);
    EXPECT_TRUE(data()->addVideoMc_fuc());
    EXPECT_EQ(overlays(), 1);
}

TEST_F(GameDataServicesTest, RemovingTheOverlayClearsTheResultAndRearms) {
    writeMask();
    ASSERT_TRUE(data()->addVideoMc_fuc());
    // Stands in for a result that has arrived; removing the overlay must set it back to -1 so that
    // it is not read again for the next video.
    data()->setVideoCallbackNum_fuc(3);
    data()->removeVideoMc_fuc();
    EXPECT_EQ(data()->getVideoCallbackNum_fuc(), -1);
    EXPECT_EQ(overlays(), 0);
    EXPECT_TRUE(data()->getIsVideoMcArmed());
    data()->removeVideoMc_fuc();  // nothing to remove: no harm
    EXPECT_TRUE(data()->addVideoMc_fuc());
}

TEST_F(GameDataServicesTest, OverlayWithoutItsPictureStillCoversTheWindow) {
    ASSERT_TRUE(data()->addVideoMc_fuc());
    auto* overlay = dynamic_cast<MySprite*>(scene()->getChildByName(kOverlay));
    ASSERT_NE(overlay, nullptr);
    // With no mask file written, the overlay takes the window size itself and stays at scale 1,
    // where the picture case reaches the same area by scaling.
    EXPECT_EQ(overlay->getContentSize().width, 720.0f);
    EXPECT_FLOAT_EQ(overlay->getScaleX(), 1.0f);
    app_->tap(5, 5);
    app_->tap(715, 1275);
    EXPECT_EQ(reachedBelow_, 0);
}

TEST_F(GameDataServicesTest, VideoRequestStartsFromNoResult) {
    // Leaves an old result in place, so the -1 below has to come from the new request.
    data()->setVideoCallbackNum_fuc(3);
    DesktopToolkit::getInstance()->reset();  // nothing loaded yet: the request waits
    data()->showVideo_fuc("SignIn");
    EXPECT_EQ(data()->getVideoCallbackNum_fuc(), -1);
    EXPECT_EQ(VideoAdsHandler::getInstance()->getPlacement(), "SignIn");
    // The handler lives for the process, so the waiting request has to be cleared here or it would
    // carry over into later tests.
    VideoAdsHandler::getInstance()->cleanVideoCallbacks();
    DesktopToolkit::getInstance()->reset();
}

TEST_F(GameDataServicesTest, DownloadableSongQueriesLookInTheWritableDirectory) {
    // The fixture's list: 101 and 103 are packaged, 102 and 104 downloadable. 104 is a whole
    // song; 102 is a file that only looks like one (kept as done by an older version), which is
    // moved aside so that the song is fetched again.
    const std::string mp3 = fx_.dir().path() + "writable/mp3/";
    std::filesystem::create_directories(mp3);
    ASSERT_TRUE(trevalon_test::makeSineMp3(mp3 + "104.mp3", 44100)) << "is lame installed?";
    fx_.dir().write("writable/mp3/102.mp3", "ID3 fake audio");
    // A directory with a song-like name, for the check that existence alone is not enough.
    std::filesystem::create_directories(mp3 + "102.mp3.d");
    struct Case {
        int id;
        bool downloadable;
        bool needDownload;
    };
    // Being downloadable follows from the list alone, while needing a download also depends on the
    // file. So 102 and 104 are both downloadable, but only 102, whose file is no real audio, needs
    // fetching. The unknown 999 is neither.
    for (const Case& c : {Case{101, false, false}, Case{102, true, true}, Case{103, false, false},
                          Case{104, true, false}, Case{999, false, false}}) {
        EXPECT_EQ(data()->getSongIdIsDownLoadingList_fuc(c.id), c.downloadable) << c.id;
        EXPECT_EQ(data()->IsNeedDownLoad_fuc(c.id), c.needDownload) << c.id;
    }
    EXPECT_TRUE(data()->isHaveFileData_fuc("104.mp3", true));
    EXPECT_FALSE(data()->isHaveFileData_fuc("102.mp3", false));
    EXPECT_FALSE(data()->isHaveFileData_fuc("102.mp3.d", false)) << "a directory is no song file";
    // The queries above have side effects: the bad file was renamed with ".damaged" added, while
    // the whole 104.mp3 stayed where it was.
    EXPECT_FALSE(std::filesystem::exists(mp3 + "102.mp3"));
    EXPECT_TRUE(std::filesystem::exists(mp3 + "102.mp3.damaged"));
    EXPECT_TRUE(std::filesystem::exists(mp3 + "104.mp3"));
    data()->loadingAllSong_fuc();  // preloads 104, skips 102

    struct Name {
        const char* name;
        bool matches;
    };
    // Only the exact "<id>.mp3" of a downloadable song matches. 101.mp3 is listed but packaged,
    // and a changed case, a leading zero, a trailing space or a missing extension all fail.
    for (const Name& n :
         {Name{"102.mp3", true}, Name{"104.mp3", true}, Name{"101.mp3", false}, Name{"102.MP3", false},
          Name{"0102.mp3", false}, Name{"102.mp3 ", false}, Name{"102", false}, Name{"", false}}) {
        EXPECT_EQ(data()->isDownLoaDingSongString_fuc(n.name), n.matches) << "'" << n.name << "'";
    }
}

TEST_F(GameDataServicesTest, SplitKeepsEmptyPiecesAndTheLastOne) {
    struct Case {
        const char* text;
        const char* delimiter;
        std::vector<std::string> expected;
    };
    // An empty text still gives one empty piece, and a trailing delimiter gives an empty last
    // piece. A longer delimiter is matched as a whole, so "1|2||3" is cut only at "||", and an
    // empty delimiter returns the text uncut.
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},  {"", ",", {""}},
        {"a,", ",", {"a", ""}},         {"a", ",", {"a"}},
        {"1|2||3", "||", {"1|2", "3"}}, {"no delimiter", "", {"no delimiter"}},
    };
    for (const Case& c : cases) EXPECT_EQ(data()->split(c.text, c.delimiter), c.expected) << c.text;
}

TEST_F(GameDataServicesTest, BannerSwitchGoesToThePlatform) {
    // Both directions are tried, so at least one call has to change the state whatever it was at
    // the start.
    data()->setBannterAdsVisible_fuc(false);
    EXPECT_FALSE(CPlatformDelegateClass::getInstance()->getBannerIsVisible());
    data()->setBannterAdsVisible_fuc(true);
    EXPECT_TRUE(CPlatformDelegateClass::getInstance()->getBannerIsVisible());
}

TEST_F(GameDataServicesTest, ButtonHighlightPulsesAndKeepsTheArmatureOnlyWithItsMovement) {
    struct Case {
        const char* what;
        const char* file;  // "" for no armature file
        size_t children;
    };
    // The two files differ only in the movement name, so that name alone decides whether the
    // armature stays on the button.
    const char* withIdle = R"({"armature": {"name": "anniu_big", "bones": [{"name": "glow"}]},
        "movements": [{"name": "anniu_big_idle", "duration": 1.0, "loop": true, "frames": {}}]})";
    const char* withoutIdle = R"({"armature": {"name": "anniu_big", "bones": [{"name": "glow"}]},
        "movements": [{"name": "other", "duration": 1.0, "loop": true, "frames": {}}]})";
    const Case cases[] = {
        {"no file", "", 0}, {"idle movement", withIdle, 1}, {"another movement", withoutIdle, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cached armature data and the file of the previous case are both removed; otherwise a
        // later case could still find the earlier armature.
        eng::ArmatureDataManager::getInstance()->clear();
        const std::string path = fx_.dir().path() + "assets/sorvak/plist/anniu_big.ExportJson";
        std::filesystem::remove(path);
        if (*c.file != '\0') fx_.dir().write("assets/sorvak/plist/anniu_big.ExportJson", c.file);

        eng::Node* button = eng::Node::create();
        button->setContentSize(eng::Size(200, 80));
        scene()->addChild(button);
        data()->addaniuTx_fuc(button);
        // Stops the test here on a wrong count, since the block below reads the first child. The
        // last case shows that an armature without its movement is not left on the button.
        ASSERT_EQ(button->getChildrenCount(), c.children);
        if (c.children == 1) {
            const eng::Node* glow = button->getChildren()[0];
            EXPECT_EQ(glow->getLocalZOrder(), 10);
            // The glow sits in the middle of the 200 x 80 button, at 100 and 40.
            EXPECT_FLOAT_EQ(glow->getPositionX(), 100.0f);
            EXPECT_FLOAT_EQ(glow->getPositionY(), 40.0f);
        }
        // Scale after each 0.3 s: up, back, down, back, which makes a cycle of 1.2 s. The fifth
        // value, at 1.5 s, is 1.05 again and shows that the pulse repeats. It runs in all three
        // cases, with or without the armature.
        const float expected[] = {1.05f, 1.0f, 0.95f, 1.0f, 1.05f};
        for (float s : expected) {
            app_->step(0.3f);
            EXPECT_NEAR(button->getScale(), s, 0.01f);
        }
        button->removeFromParent();
    }
    // A null button must be ignored without a crash.
    data()->addaniuTx_fuc(nullptr);
}

}  // namespace
