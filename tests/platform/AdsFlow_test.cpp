// The advert flow end to end with the desktop toolkit: rewarded requests scripted to every
// outcome reach the video result, the waiting dialog bounds a load that never comes, and
// interstitials run their caller's callback once (or never, when cancelled).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Ref.h"
#include "core/Scene.h"
#include "data/CStrinCfgClass.h"
#include "data/MultiLanguageManagerClass.h"
#include "platform/CAdsDelegateClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/DesktopToolkit.h"
#include "platform/FirebaseAnalyticsService.h"
#include "platform/FullAdsHandler.h"
#include "platform/PlatformBridge.h"
#include "platform/RecordingJava.h"
#include "platform/RemoteConfigLibraryClass.h"
#include "platform/VideoAdsHandler.h"
#include "services/MessageBox.h"
#include "services/UserDefault.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "testing/HeadlessApp.h"

namespace {

// Sends advert requests through the game's own entry points, showVideo_fuc for rewarded videos and
// showFull or onPopScene for interstitials, and steps simulated time until they settle. By default
// DesktopToolkit plays the provider; some tests put a RecordingJava behind PlatformBridge instead,
// to read the exact calls or to send the reports by hand. A video's outcome is polled from
// GameDataClass, while an interstitial's is seen by its callback running. The named nodes on the
// scene show which dialog, blocker or advert is up at each moment.
constexpr const char* kWaitDialog = "dialog_progress";
constexpr const char* kBlocker = "dialog_banLayer";
constexpr const char* kToolkitOverlay = "desktop_ad_overlay";

// The staged game data, a scratch writable directory, a running scene, the toolkit at start-up;
// fails the test when engine objects are left alive.
class AdsFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per test name, so tests do not share a store. The non-ASCII bytes in front
        // make every test run with such a path.
        dir_ = std::filesystem::path(TREVALON_BINARY_DIR) / "ads-tests" /
               ("r\xC3\xA9" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        app_ = std::make_unique<eng::testing::HeadlessApp>(TREVALON_STAGED_ASSETS, dir_.string(), 3);
        // Singletons that live for the process are made before the count is taken.
        CPlatformDelegateClass::getInstance();
        RemoteConfigLibraryClass::getInstance();
        FirebaseAnalyticsService::getInstance();
        MultiLanguageManagerClass::getInstance();
        SongManagerClass::getInstance();
        VideoAdsHandler::getInstance();
        FullAdsHandler::getInstance();
        // Recreated so that no video result or setting held in memory carries over from the
        // previous test.
        GameDataClass::destroyInstance();
        GameDataClass::getInstance();
        // Objects still waiting in the pool would raise the baseline and could hide a leak of the
        // same size.
        eng::AutoreleasePool::drain();
        liveRefs_ = eng::Ref::liveCount();
        // Made after the count, so the scene itself must also be gone by the check in TearDown.
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        eng::clearMessageBoxHistory();
        platform::PlatformBridge::setCallInterface(nullptr);
        // Starts the toolkit afresh: the 1 s until its first adverts are ready counts from here,
        // in steps of the app.
        DesktopToolkit::getInstance()->reset();
    }
    void TearDown() override {
        VideoAdsHandler::getInstance()->cleanVideoCallbacks();
        FullAdsHandler::getInstance()->cleanFullCallbacks();
        // A RecordingJava lives only in the test body, so the bridge must not carry its pointer
        // into the next test.
        platform::PlatformBridge::setCallInterface(nullptr);
        DesktopToolkit::getInstance()->reset();
        // The app goes first and the pool is drained next. Counting before either would report
        // objects that are merely not released yet.
        app_.reset();
        eng::AutoreleasePool::drain();
        EXPECT_EQ(eng::Ref::liveCount(), liveRefs_) << "engine objects left behind";
        GameDataClass::destroyInstance();
        eng::UserDefault::destroyInstance();
        std::error_code ignored;
        // The error_code overload does not throw when a file cannot be deleted, so cleaning up
        // cannot fail the test.
        std::filesystem::remove_all(dir_, ignored);
    }

    eng::Scene* scene() const { return eng::Director::getInstance()->getRunningScene(); }
    bool onScene(const char* name) const { return scene()->getChildByName(name) != nullptr; }
    // -1 while the request is unsettled, 3 once the video was viewed, 4 when it was canceled or
    // could not be shown.
    static int result() { return GameDataClass::getInstance()->getVideoCallbackNum_fuc(); }
    void step(float seconds) { app_->step(seconds); }

    std::filesystem::path dir_;
    std::unique_ptr<eng::testing::HeadlessApp> app_;
    // Live engine objects before the test made its scene; TearDown must come back to exactly this
    // number.
    long liveRefs_ = 0;
};

TEST_F(AdsFlowTest, RewardedRequestReachesTheVideoResultForEveryOutcome) {
    struct Case {
        const char* what;
        bool scripted;
        VideoOutcome outcome;
        // Extra loading time counted from the request; passed on only when scripted is true.
        float lateSeconds;
        float waitBeforeRequest;  // the toolkit's first video loads 1 s after start-up
        int result;
        float resultAfterMin, resultAfterMax;  // seconds from the request
        bool waited;                           // the waiting dialog went up
        bool shown;                            // the toolkit showed a video
        bool message;                          // the "not_Loaded" message
    };
    // The windows follow from a 3 s video and a 5 s limit on waiting. A ready video settles at 3
    // s, and one that still needs its 1 s start-up load at 1 + 3 = 4 s. A load 2 s late gives 2 +
    // 3 = 5 s, a success although it ends near the limit, because only the loading is bounded. A
    // load 7 s late misses the limit, so the request settles as 4 at about 5 s, just like an
    // advert that is not available.
    const Case cases[] = {
        {"viewed", false, VideoOutcome::Viewed, 0, 1.5f, 3, 2.9f, 3.3f, false, true, false},
        {"canceled", true, VideoOutcome::Canceled, 0, 1.5f, 4, 0.9f, 1.3f, false, true, false},
        {"not loaded yet, loads in the wait", false, VideoOutcome::Viewed, 0, 0.0f, 3, 3.9f, 4.4f, true, true,
         false},
        {"late but within the wait", true, VideoOutcome::Late, 2.0f, 1.5f, 3, 4.9f, 5.4f, true, true, false},
        {"not available", true, VideoOutcome::Unavailable, 0, 1.5f, 4, 4.9f, 5.4f, true, false, true},
        {"loaded only after the wait", true, VideoOutcome::Late, 7.0f, 1.5f, 4, 4.9f, 5.4f, true, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the toolkit back at start-up, so waitBeforeRequest decides whether the first video
        // is loaded: 1.5 s is enough, 0 is not.
        DesktopToolkit::getInstance()->reset();
        eng::clearMessageBoxHistory();
        step(c.waitBeforeRequest);
        if (c.scripted) DesktopToolkit::getInstance()->setNextVideoOutcome(c.outcome, c.lateSeconds);

        int starts = 0;
        VideoAdsHandler::getInstance()->setVideoShowStartCallback([&starts](eng::Ref*) { ++starts; });
        GameDataClass::getInstance()->showVideo_fuc("Coins");
        EXPECT_EQ(VideoAdsHandler::getInstance()->getPlacement(), "Coins");
        EXPECT_EQ(VideoAdsHandler::getInstance()->getAdsKind(), 1);

        // The dialog can go up within the request itself, so it is looked for before the first
        // frame as well as after each one.
        bool waited = onScene(kWaitDialog);
        bool shown = false;
        float resultAt = -1.0f;
        // Runs 10 s in every case, well past the settlement. A video loading at 7 s, after the
        // wait was given up, would show up here as a changed result or a shown advert.
        for (int frame = 1; frame <= 60 * 10; ++frame) {
            step(1.0f / 60.0f);
            waited = waited || onScene(kWaitDialog);
            shown = shown || DesktopToolkit::getInstance()->isShowingAd();
            // Keeps only the first frame with a result. The 1/60 s steps make this time accurate
            // to a frame.
            if (resultAt < 0 && result() != -1) resultAt = static_cast<float>(frame) / 60.0f;
        }
        EXPECT_EQ(result(), c.result);
        EXPECT_GE(resultAt, c.resultAfterMin);
        EXPECT_LE(resultAt, c.resultAfterMax);
        EXPECT_EQ(waited, c.waited);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(starts, c.shown ? 1 : 0);
        EXPECT_FALSE(onScene(kWaitDialog)) << "the waiting dialog never outlives the request";
        EXPECT_FALSE(onScene(kToolkitOverlay));
        const auto& messages = eng::messageBoxHistory();
        // Compares with the localized text, so the check holds in whichever language is active.
        const bool told = !messages.empty() && messages.back().text == getLocalString_fuc("not_Loaded");
        EXPECT_EQ(told, c.message);
        // A loaded callback left behind would let a later load act on a request that is already
        // settled.
        EXPECT_FALSE(CAdsDelegateClass::getInstance()->hasLoadedCallback());
        GameDataClass::getInstance()->removeVideoMc_fuc();
    }
}

TEST_F(AdsFlowTest, PlacementChoosesTheAdvertKind) {
    RecordingJava java;
    // With the advert reported as loaded, the request goes straight to showing and no waiting
    // dialog mixes its calls into the record.
    java.answer("isRewardedAdLoaded", true);
    platform::PlatformBridge::setCallInterface(&java);
    struct Case {
        const char* placement;
        int kind;
    };
    // The match is case-sensitive: "revive" asks for kind 0, while "Revive" gets kind 1 like the
    // other placements.
    for (const Case& c : {Case{"revive", 0}, Case{"Receive", 1}, Case{"BuySong", 1}, Case{"Revive", 1}}) {
        java.clearCalls();
        GameDataClass::getInstance()->showVideo_fuc(c.placement);
        const std::string k = std::to_string(c.kind);
        // Each record is the method name, its JNI signature and the argument. Loading is asked
        // twice before the show, and all three calls must carry the same kind.
        EXPECT_EQ(java.calls(),
                  (std::vector<std::string>{"isRewardedAdLoaded (I)Z " + k, "isRewardedAdLoaded (I)Z " + k,
                                            "showReardedAd (I)V " + k}))
            << c.placement;
    }
    EXPECT_TRUE(CAdsDelegateClass::getInstance()->getIsCurrentSceneActive());
    VideoAdsHandler::getInstance()->cleanVideoCallbacks();
    // The request marked the scene as active; cleaning the callbacks takes the mark back.
    EXPECT_FALSE(CAdsDelegateClass::getInstance()->getIsCurrentSceneActive());
}

TEST_F(AdsFlowTest, TheFirstReportSettlesTheVideoResult) {
    // Some providers also report the advert closed after the reward; the first report counts.
    RecordingJava java;
    java.answer("isRewardedAdLoaded", true);
    platform::PlatformBridge::setCallInterface(&java);
    CAdsDelegateClass* ads = CAdsDelegateClass::getInstance();
    struct Case {
        const char* what;
        void (CAdsDelegateClass::*first)();
        void (CAdsDelegateClass::*second)();
        int result;
    };
    const Case cases[] = {
        {"viewed, then closed", &CAdsDelegateClass::onRewardedAdViewed, &CAdsDelegateClass::onRewardedAdCanceled,
         3},
        {"canceled, then viewed", &CAdsDelegateClass::onRewardedAdCanceled, &CAdsDelegateClass::onRewardedAdViewed,
         4},
    };
    // No frame is stepped, so a report settles the result at once. The second case expects 4 after
    // the first ended with 3, so each new request must open the result again.
    for (const Case& c : cases) {
        GameDataClass::getInstance()->showVideo_fuc("Receive");
        (ads->*c.first)();
        (ads->*c.second)();
        EXPECT_EQ(result(), c.result) << c.what;
    }
}

TEST_F(AdsFlowTest, CleanedRequestIgnoresTheLateReport) {
    step(1.5f);
    GameDataClass::getInstance()->showVideo_fuc("BuySong");
    step(1.0f);
    ASSERT_TRUE(DesktopToolkit::getInstance()->isShowingAd());
    VideoAdsHandler::getInstance()->cleanVideoCallbacks();  // the song list left the stage
    // The 3 s video is 1 s in when the request is cleaned, so these 4 s carry it past its end. Its
    // report must leave the result at -1.
    step(4.0f);
    EXPECT_EQ(result(), -1);
}

TEST_F(AdsFlowTest, SecondWaitingRequestReplacesTheFirstDialog) {
    // The load takes 3 s, so both requests, at 0 s and 1.5 s, find no video and have to wait.
    DesktopToolkit::getInstance()->setNextVideoOutcome(VideoOutcome::Late, 3.0f);
    GameDataClass::getInstance()->showVideo_fuc("Coins");
    step(1.5f);
    GameDataClass::getInstance()->showVideo_fuc("Coins");
    int dialogs = 0;
    // Counts every match, because a lookup by name would not tell one dialog from two.
    for (eng::Node* n : scene()->getChildren()) dialogs += n->getName() == kWaitDialog ? 1 : 0;
    EXPECT_EQ(dialogs, 1);
    step(8.0f);  // loaded at 3 s, watched by 6 s; no stale timeout (6.6 s) may overwrite the result
    EXPECT_EQ(result(), 3);
    EXPECT_FALSE(onScene(kWaitDialog));
}

TEST_F(AdsFlowTest, InterstitialRunsTheCallbackOnceWhenOverOrSkipped) {
    struct Case {
        const char* what;
        float waitBeforeShow;  // the first interstitial is ready 1 s after start-up
        bool skip;
        bool shown;
        float callbackMin, callbackMax;  // seconds from showFull
    };
    // The ready case ends at 2 + 0.5 = 2.5 s. The other two show no advert and call back from a
    // 0.1 s timer.
    const Case cases[] = {
        {"ready", 1.5f, false, true, 2.45f, 2.7f},  // 2 s advert + 0.5 s close delay
        {"skipped", 1.5f, true, false, 0.09f, 0.2f},
        {"not ready", 0.0f, false, false, 0.09f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesktopToolkit::getInstance()->reset();
        step(c.waitBeforeShow);
        int calls = 0;
        float calledAt = -1.0f;
        bool shown = false;
        FullAdsHandler::getInstance()->showFull([&calls]() { ++calls; }, c.skip);
        // The blocker is up as soon as showFull returns, even when the advert is skipped.
        EXPECT_TRUE(onScene(kBlocker));
        // Six seconds run past the blocker's 5 s bound, so a second callback coming from that
        // bound would be counted.
        for (int frame = 1; frame <= 60 * 6; ++frame) {
            step(1.0f / 60.0f);
            shown = shown || DesktopToolkit::getInstance()->isShowingAd();
            if (calledAt < 0 && calls > 0) {
                calledAt = static_cast<float>(frame) / 60.0f;
                // When the caller's callback has run, the blocker must be gone within the same
                // frame, so the next step is not held up.
                EXPECT_FALSE(onScene(kBlocker));
            }
        }
        EXPECT_EQ(calls, 1);
        EXPECT_GE(calledAt, c.callbackMin);
        EXPECT_LE(calledAt, c.callbackMax);
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(onScene(kBlocker));
    }
}

TEST_F(AdsFlowTest, CancelledInterstitialRunsNothingAndTheBlockerStillGoes) {
    step(1.5f);
    int calls = 0;
    FullAdsHandler::getInstance()->showFull([&calls]() { ++calls; }, false);
    step(1.0f);
    ASSERT_TRUE(DesktopToolkit::getInstance()->isShowingAd());
    FullAdsHandler::getInstance()->cleanFullCallbacks();  // the board left the stage
    // 1 + 3 = 4 s after the show the 2 s advert is over, but with its callbacks cleaned nobody is
    // called.
    step(3.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(DesktopToolkit::getInstance()->isShowingAd());
    step(1.5f);  // the blocker's own 5 s bound
    EXPECT_FALSE(onScene(kBlocker));
    EXPECT_EQ(calls, 0);

    // Skipped and cancelled before the 0.1 s timer.
    FullAdsHandler::getInstance()->showFull([&calls]() { ++calls; }, true);
    FullAdsHandler::getInstance()->cleanFullCallbacks();
    // Long enough for both the 0.1 s timer and the 5 s bound to pass.
    step(6.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(onScene(kBlocker));
}

TEST_F(AdsFlowTest, InterstitialThatNeverClosesIsEndedByTheBlocker) {
    RecordingJava java;
    java.answer("isFullAdFinished", true);
    platform::PlatformBridge::setCallInterface(&java);
    int calls = 0;
    FullAdsHandler::getInstance()->showFull([&calls]() { ++calls; }, false);
    EXPECT_EQ(java.calls().back(), "doShowFullAdC (Z)V true");
    // 4.8 s is just short of the 5 s bound; the next step reaches 5.3 s. The callback may run only
    // between the two.
    step(4.8f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(onScene(kBlocker));
    step(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(onScene(kBlocker));
    // A close report that comes after all runs nothing more.
    CPlatformDelegateClass::getInstance()->onFullAdClose();
    step(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(AdsFlowTest, CallbackMayStartTheNextStep) {
    std::vector<std::string> order;
    // Each callback starts the next request while it is still running. A handler that cleared its
    // stored callback or blocker only after the call would wipe out the ones just set.
    FullAdsHandler::getInstance()->onPopScene([&order]() {
        order.push_back("pop");
        FullAdsHandler::getInstance()->showFull(
            [&order]() {
                order.push_back("full");
                FullAdsHandler::getInstance()->showFull([&order]() { order.push_back("again"); }, true);
            },
            true);
    });
    EXPECT_TRUE(onScene(kBlocker));
    // Past the first 0.1 s timer but short of the second, which starts only when "pop" has run.
    step(0.15f);
    EXPECT_EQ(order, (std::vector<std::string>{"pop"}));
    EXPECT_TRUE(onScene(kBlocker)) << "the next step's blocker";
    // Enough for the two remaining 0.1 s timers, one after the other, after which no blocker may
    // be left.
    step(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"pop", "full", "again"}));
    EXPECT_FALSE(onScene(kBlocker));
}

}  // namespace
