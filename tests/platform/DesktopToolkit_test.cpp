#include "platform/DesktopToolkit.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformTestWorld.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/DesktopAdOverlay.h"
#include "platform/FirebaseAnalyticsService.h"
#include "platform/RemoteConfigLibraryClass.h"
#include "platform/RewardedAdsListener.h"
#include "platform/ToolkitClasses.h"
#include "render/Label.h"

using platform::PlatformBridge;

namespace {

// Turns the ad callbacks into words in the order they arrive, so that a test can compare a whole
// sequence at once and notice extra or missing reports.
class Events : public RewardedAdsListener {
  public:
    std::vector<std::string> seen;
    void onRewardedAdLoaded() override { seen.push_back("loaded"); }
    void onRewardedAdViewed() override { seen.push_back("viewed"); }
    void onRewardedAdClicked() override { seen.push_back("clicked"); }
    void onRewardedAdCanceled() override { seen.push_back("canceled"); }
};

class DesktopToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override { RewardedAdsListener::setCurrent(&events_); }
    // The current listener is a plain pointer to events_, which is destroyed before world_. It is
    // taken back here so that no report can reach it during that clean-up.
    void TearDown() override { RewardedAdsListener::setCurrent(nullptr); }

    // Asks the way the game does, by class, method and signature. The last argument is the answer
    // if the call is not handled, so an unanswered question reads as no video.
    bool videoLoaded() {
        return platform::javaValueToBool(PlatformBridge::callOr(
            platform::kRewardedAdsLibraryClass, "isRewardedAdLoaded", "(I)Z", {int32_t{1}}, false));
    }
    void rewarded(const char* method, platform::JavaArgs args = {}) {
        // The signature has to match the arguments: this helper covers calls without arguments and
        // calls with a single int.
        const std::string sig = args.empty() ? "()V" : "(I)V";
        PlatformBridge::callOr(platform::kRewardedAdsLibraryClass, method, sig, args, {});
    }
    // The overlay is found by name in the running scene, so null means that no ad is on the stage.
    eng::Node* overlay() {
        return eng::Director::getInstance()->getRunningScene()->getChildByName(DesktopAdOverlay::kName);
    }
    // The start-up load: a video is ready 1 s after start-up.
    void waitForStartUpVideo() {
        // 1.1 s is just past the 1 s load. Its "loaded" event is cleared afterwards, so tests see
        // only what they cause themselves.
        world_.step(1.1f);
        ASSERT_TRUE(videoLoaded());
        events_.seen.clear();
    }
    std::string writable(const std::string& name) { return (world_.dir() / name).string(); }

    PlatformTestWorld world_;
    Events events_;
};

TEST_F(DesktopToolkitTest, ScriptedVideoOutcomes) {
    struct Case {
        const char* name;
        VideoOutcome outcome;
        float late;
        // The events expected in the whole case, counted after the start-up load was cleared.
        std::vector<std::string> afterTenSeconds;
        bool overlayShown;
    };
    // Each case runs the game's pattern: ask whether a video is loaded, else request one and wait
    // up to 5 s; show it when loaded.
    const std::vector<Case> cases = {
        {"viewed", VideoOutcome::Viewed, 0, {"viewed", "loaded"}, true},  // the next one loads after it
        {"canceled", VideoOutcome::Canceled, 0, {"canceled", "loaded"}, true},
        {"unavailable", VideoOutcome::Unavailable, 0, {}, false},
        {"late", VideoOutcome::Late, 6.0f, {"loaded"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reset starts the toolkit over with a new start-up load, so no script or video is left
        // from the case before.
        DesktopToolkit::getInstance()->reset();
        waitForStartUpVideo();

        // Scripting "unavailable" or "late" also withdraws the video that is already loaded, which
        // sends those cases down the request branch below. The other two outcomes leave it ready
        // to show.
        DesktopToolkit::getInstance()->setNextVideoOutcome(c.outcome, c.late);
        bool shown = false;
        bool waiting = false;
        if (videoLoaded()) {
            rewarded("showReardedAd", {int32_t{1}});
            shown = true;
        } else {
            rewarded("requestAds");
            waiting = true;
        }
        EXPECT_EQ(overlay() != nullptr, c.overlayShown);
        // 50 steps of 0.1 s make the 5 s, and the loop ends early once a video is loaded. The late
        // one needs 6 s and so misses it.
        for (int i = 0; i < 50 && waiting; ++i) {  // the game's 5 s wait
            world_.step(0.1f);
            waiting = !videoLoaded();
        }
        EXPECT_EQ(waiting, !shown) << "nothing to show within 5 s";
        // Another 5 s covers the 3 s of a viewed video and the 1 s load after it. For the late
        // case it brings the total past 6 s, so its "loaded" arrives after the game gave up.
        world_.step(5.0f);
        EXPECT_EQ(events_.seen, c.afterTenSeconds);
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_EQ(shown, c.overlayShown);
        EXPECT_FALSE(DesktopToolkit::getInstance()->isShowingAd());
    }
}

TEST_F(DesktopToolkitTest, HeadlessAppScriptsTheNextVideoByWord) {
    waitForStartUpVideo();
    // An unknown word is refused with false.
    EXPECT_FALSE(world_.app().video("watched"));
    ASSERT_TRUE(world_.app().video("canceled"));
    rewarded("showReardedAd", {int32_t{1}});
    world_.step(5.0f);
    EXPECT_EQ(events_.seen, (std::vector<std::string>{"canceled", "loaded"}));

    events_.seen.clear();
    ASSERT_TRUE(world_.app().video("late", 3.0f));
    // The "late" word withdraws the ready video at once; the new one is due 3 s after the request.
    EXPECT_FALSE(videoLoaded());
    rewarded("requestAds");
    // 2.5 s is before the 3 s delay, and another 1 s makes 3.5 s, after it.
    world_.step(2.5f);
    EXPECT_FALSE(videoLoaded());
    world_.step(1.0f);
    EXPECT_TRUE(videoLoaded());
}

TEST_F(DesktopToolkitTest, AViewedVideoCountsDownOnTheStageAndLoadsTheNextOne) {
    waitForStartUpVideo();
    rewarded("showReardedAd", {int32_t{0}});
    auto* shown = dynamic_cast<DesktopAdOverlay*>(overlay());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getDisplayText(), "video 3");
    // Showing a video uses it up, so none is loaded until the next load is done.
    EXPECT_FALSE(videoLoaded());
    world_.step(1.0f);
    EXPECT_EQ(shown->getSecondsLeft(), 2);
    // The caption has to follow the same countdown as the overlay's own text.
    auto* caption = dynamic_cast<eng::Label*>(shown->getChildByName(DesktopAdOverlay::kCaptionName));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "video 2");
    // 1.0 + 1.9 = 2.9 s, still short of the 3 s video, so nothing is reported; the next 0.2 s
    // crosses the end.
    world_.step(1.9f);
    EXPECT_TRUE(events_.seen.empty());
    world_.step(0.2f);
    EXPECT_EQ(events_.seen, std::vector<std::string>{"viewed"});
    EXPECT_EQ(overlay(), nullptr);
    // The next load starts by itself when the video ends and takes 1 s, without a request.
    world_.step(1.1f);
    EXPECT_TRUE(videoLoaded());
    EXPECT_EQ(events_.seen, (std::vector<std::string>{"viewed", "loaded"}));
}

TEST_F(DesktopToolkitTest, ScriptingWhileAVideoShowsLeavesThatVideoAlone) {
    waitForStartUpVideo();
    rewarded("showReardedAd", {int32_t{1}});
    // The script waits for the next load; the running video keeps the outcome it started with.
    DesktopToolkit::getInstance()->setNextVideoOutcome(VideoOutcome::Unavailable);
    world_.step(3.1f);
    EXPECT_EQ(events_.seen, std::vector<std::string>{"viewed"});
    // 3 s is ample for a normal 1 s load, so the missing video is due to the script.
    world_.step(3.0f);
    EXPECT_FALSE(videoLoaded()) << "the reload after it met the scripted 'unavailable'";
    rewarded("requestAds");
    world_.step(1.1f);
    EXPECT_TRUE(videoLoaded()) << "scripts apply once";
}

TEST_F(DesktopToolkitTest, TheOverlaySwallowsTouchesAndItsCloseButtonCancels) {
    int below = 0;
    // This listener counts the touches that get past the overlay.
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++below;
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    waitForStartUpVideo();
    rewarded("showReardedAd", {int32_t{1}});
    world_.app().tap(360, 640);
    EXPECT_EQ(below, 0);
    // A tap beside the close button is swallowed but does not end the video.
    EXPECT_TRUE(events_.seen.empty());

    eng::Node* close = overlay()->getChildByName(DesktopAdOverlay::kCloseButtonName);
    ASSERT_NE(close, nullptr);
    // The button's centre is converted to world space, so the tap hits it wherever the overlay
    // places it.
    const eng::Vec2 centre = close->convertToWorldSpace(
        eng::Vec2{close->getContentSize().width / 2, close->getContentSize().height / 2});
    world_.app().tap(centre.x, centre.y);
    // The cancel is reported during the tap itself; the overlay is checked one step later.
    EXPECT_EQ(events_.seen, std::vector<std::string>{"canceled"});
    world_.step(0.1f);
    EXPECT_EQ(overlay(), nullptr);
    // The same tap as before now arrives, which shows that the overlay was what held it back.
    world_.app().tap(360, 640);
    EXPECT_EQ(below, 1);
    eng::EventDispatcher* touches = eng::Director::getInstance()->getEventDispatcher();
    // The listener refers to the local counter, so it has to be removed before the test returns.
    touches->removeEventListener(listener);
}

TEST_F(DesktopToolkitTest, AVideoStillEndsWhenItsSceneIsReplaced) {
    waitForStartUpVideo();
    rewarded("showReardedAd", {int32_t{1}});
    // The overlay is a child of the running scene and goes away with it.
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    world_.step(0.1f);
    // The loss is reported as a cancel, so a game waiting for the end of the video still gets an
    // answer, and the toolkit no longer counts an ad as showing.
    EXPECT_EQ(events_.seen, std::vector<std::string>{"canceled"});
    EXPECT_FALSE(DesktopToolkit::getInstance()->isShowingAd());
}

TEST_F(DesktopToolkitTest, InterstitialsLoadShowAndReportClosedThroughTheFacade) {
    CPlatformDelegateClass* p = CPlatformDelegateClass::getInstance();
    DesktopToolkit::getInstance()->reset();
    // No interstitial is ready right after the reset; it loads within the next 1.1 s.
    EXPECT_FALSE(p->isFullAdFinished());
    world_.step(1.1f);
    ASSERT_TRUE(p->isFullAdFinished());
    int closed = 0;
    p->setFullAdClosedCallback([&] { ++closed; });
    p->doShowInterstitialAd();
    ASSERT_NE(overlay(), nullptr);
    // Like a video, an interstitial is used up as soon as it is shown.
    EXPECT_FALSE(p->isFullAdFinished());
    world_.step(2.1f);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(closed, 0);  // the facade waits 0.5 s after the close report
    // The overlay was gone by 2.1 s but the callback is held back; by 2.6 s it has run exactly
    // once.
    world_.step(0.5f);
    EXPECT_EQ(closed, 1);

    // Function-library videos end through the video-end callback, watched or not.
    int ended = 0;
    p->setVedioPlayEnd_callBack([&] { ++ended; });
    world_.step(1.1f);
    ASSERT_TRUE(p->getCanPlayVedio());
    DesktopToolkit::getInstance()->setNextVideoOutcome(VideoOutcome::Canceled);
    p->doShowVedioAd();
    world_.step(1.1f);
    EXPECT_EQ(ended, 1);
    // The callback refers to a local variable while the facade is a shared instance, so it is
    // cleared before the test ends.
    p->setVedioPlayEnd_callBack(nullptr);

    // A banner load reports the banner shown.
    p->startLoadBannerAd();
    world_.step(1.2f);
    EXPECT_TRUE(p->getIsBannerShow());
}

std::vector<std::string> readLines(const std::string& path) {
    // Binary mode keeps the bytes as written. A raw newline inside an event would split it in two
    // here and spoil the line count.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(DesktopToolkitTest, AnalyticsEventsAreAppendedAsJsonLines) {
    track_firebase_event("First_Game");
    // The name holds what JSON has to escape or repair: quotes, a backslash, a newline, a
    // four-byte UTF-8 character and a lone FF byte, which is never valid UTF-8.
    track_firebase_event("Play_StartBtn_Song_3_\"Star\\\" \xF0\x9F\x8E\xB5\n\xFF");
    CPlatformDelegateClass::getInstance()->doEventByName("opengame");
    FirebaseAnalyticsService::getInstance()->trackEvent2("unlock", "song", "3");

    const std::vector<std::string> lines = readLines(writable("analytics.log"));
    ASSERT_EQ(lines.size(), 4u);
    // Parsing gives back the same text, except that the invalid byte has become EF BF BD, the
    // UTF-8 form of the replacement character U+FFFD.
    const std::vector<std::string> events = {
        "First_Game", "Play_StartBtn_Song_3_\"Star\\\" \xF0\x9F\x8E\xB5\n\xEF\xBF\xBD", "opengame", "unlock"};
    for (size_t i = 0; i < lines.size(); ++i) {
        rapidjson::Document doc;
        doc.Parse(lines[i].c_str());
        ASSERT_FALSE(doc.HasParseError()) << lines[i];
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("event") && doc["event"].IsString());
        EXPECT_EQ(std::string(doc["event"].GetString(), doc["event"].GetStringLength()), events[i]);
        EXPECT_TRUE(doc.HasMember("time") && doc["time"].IsInt64());
    }
    // The parameter's name and value are written as separate members beside the event.
    EXPECT_NE(lines[3].find("\"key\":\"song\",\"value\":\"3\""), std::string::npos) << lines[3];
}

// The log is bounded: once it has reached its size it becomes analytics.log.1 (replacing the one
// before) and the event starts a new log; one old log is kept, never more.
TEST_F(DesktopToolkitTest, AFullAnalyticsLogIsRotatedKeepingOneOldLog) {
    const std::string log = writable("analytics.log");
    // Two rounds are needed: in the second an old log already exists, and the one filled with "b"
    // has to replace the one filled with "a".
    for (const char* fill : {"a", "b"}) {
        // The log is filled to exactly its limit, so reaching the size is enough for the next
        // event to rotate it.
        const std::string full(DesktopToolkit::kAnalyticsLogMaxBytes, fill[0]);
        // The temporary stream is closed at the end of the statement, so the whole text is in the
        // file before the event is tracked.
        std::ofstream(log, std::ios::binary | std::ios::trunc) << full;
        track_firebase_event(std::string("after_") + fill);
        const std::vector<std::string> lines = readLines(log);
        ASSERT_EQ(lines.size(), 1u) << fill;
        EXPECT_NE(lines[0].find(std::string("\"after_") + fill + "\""), std::string::npos) << lines[0];
        std::ifstream old(log + ".1", std::ios::binary);
        // A plain comparison keeps a failure from printing two texts of the log's full size.
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(old), {}) == full) << "the full log is not the old one: " << fill;
    }
    // Below the size the log only grows.
    track_firebase_event("again");
    // "after_b" and "again" share the new log, which is far below its limit.
    EXPECT_EQ(readLines(log).size(), 2u);
    size_t logs = 0;
    for (const auto& e : std::filesystem::directory_iterator(world_.dir()))
        logs += e.path().filename().string().rfind("analytics.log", 0) == 0;
    // The count covers all names starting with analytics.log, so a second old log would show up
    // here.
    EXPECT_EQ(logs, 2u);
}

TEST_F(DesktopToolkitTest, AnUnwritableAnalyticsLogDropsEventsAndWarnsOnce) {
    std::filesystem::create_directory(writable("analytics.log"));  // cannot be opened as a file
    // Earlier lines are dropped so that only the warnings of the two failed writes are counted.
    eng::clearRecentLogLines();
    track_firebase_event("First_Game");
    track_firebase_event("opengame");
    int warnings = 0;
    for (const std::string& line : eng::recentLogLines())
        warnings += line.find("analytics.log") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

void writeFile(const std::string& path, const std::string& text) {
    // The old content is replaced, and the file is closed before the function returns, so the next
    // read sees all of it.
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(DesktopToolkitTest, RemoteValuesComeFromTheFileOrTheDefaults) {
    RemoteConfigLibraryClass* remote = RemoteConfigLibraryClass::getInstance();
    EXPECT_EQ(remote->getLong("StageModeLifeCount", 3), 3);  // no file

    // The file appears only after a read has already found none, so an earlier miss must not be
    // remembered for good.
    writeFile(
        writable("remote_config.json"),
        R"({"new_song": 2, "AdIntervalCount": "4", "big": 4294967301, "ratio": 0.5, "flag": true, "name": "x",
            "real": 2.75, "huge": 1e30, "tiny": -1e30})");
    EXPECT_EQ(remote->getLong("new_song", 1), 2);
    // A number written as text is accepted as a number too.
    EXPECT_EQ(remote->getLong("AdIntervalCount", 2), 4);
    // 4294967301 is 2^32 + 5, and narrowing to 32 bits keeps only the 5.
    EXPECT_EQ(remote->getLong("big", 0), 5);
    // A real number is cut like Java's (long) cast, saturating beyond the 64-bit range, then
    // narrowed to 32 bits: Long.MAX_VALUE wraps to -1, Long.MIN_VALUE to 0.
    EXPECT_EQ(remote->getLong("real", 0), 2);
    EXPECT_EQ(remote->getLong("huge", 0), -1);
    EXPECT_EQ(remote->getLong("tiny", 1), 0);
    EXPECT_EQ(remote->getLong("StageModeLifeCount", 3), 3);  // not in the file
    EXPECT_EQ(remote->getLong("name", 7), 7);                // not a number
    EXPECT_DOUBLE_EQ(remote->getDouble("ratio", 1.0), 0.5);
    EXPECT_TRUE(remote->getBoolean("flag", false));
    EXPECT_EQ(remote->getString("name", ""), "x");
    // A number asked for as a string comes back as its text.
    EXPECT_EQ(remote->getString("new_song", ""), "2");
    EXPECT_EQ(CPlatformDelegateClass::getInstance()->getOnlineParam("name"), "x");

    eng::clearRecentLogLines();
    const std::string deep = std::string(100000, '[');  // would overflow a recursive parser
    // Three kinds of damage: an object that breaks off, nesting 100000 levels deep, and valid JSON
    // whose top level is not an object.
    for (const std::string& damaged : {std::string(R"({"new_song": 2,)"), deep, std::string("[1, 2]")}) {
        writeFile(writable("remote_config.json"), damaged);
        // The default 1 is returned, not the 2 read earlier, so values of the last good file are
        // not kept once it is damaged.
        EXPECT_EQ(remote->getLong("new_song", 1), 1);
        EXPECT_EQ(remote->getLong("AdIntervalCount", 2), 2);
        EXPECT_EQ(remote->getLong("StageModeLifeCount", 3), 3);
    }
    int damageLines = 0;
    for (const std::string& line : eng::recentLogLines()) {
        damageLines += line.find("remote_config.json is damaged") != std::string::npos;
    }
    // Each file is read three times, nine reads in all, yet it is reported once; a newly written
    // file is reported again.
    EXPECT_EQ(damageLines, 3) << "one line per damaged file, not per read";
}

// A run vibrates on every hit: those calls log at debug level, so a player who starts the game
// from a terminal reads only what is worth reading.
TEST_F(DesktopToolkitTest, PerHitCallsLogAtDebugLevelAndTheRestAtInfo) {
    CPlatformDelegateClass* p = CPlatformDelegateClass::getInstance();
    const struct {
        std::function<void()> call;
        const char* line;
    } cases[] = {
        {[p] { p->doShake(30); }, "D desktop toolkit: vibrate (shake) 30"},
        {[p] { p->doRate(); }, "I desktop toolkit: open the rating page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Without clearing, a line from an earlier call could satisfy the search.
        eng::clearRecentLogLines();
        c.call();
        const std::vector<std::string> lines = eng::recentLogLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
    }
}

TEST_F(DesktopToolkitTest, DeviceFactsOfTheDesktop) {
    CPlatformDelegateClass* p = CPlatformDelegateClass::getInstance();
    EXPECT_EQ(p->getAppPageInfo(), TREVALON_PACKAGE_NAME);
    EXPECT_EQ(p->getCurVersionName(), TREVALON_VERSION_NAME);
    EXPECT_GT(p->getCurVersionCode(), 0);
    EXPECT_FLOAT_EQ(p->getBannerHeight(), 15.0f);
    // The history has to start empty, so that the one entry below is known to come from doAlert.
    EXPECT_TRUE(eng::messageBoxHistory().empty());
    p->doAlert("not_Loaded text");
    // This has to stop the test on a wrong count, because the next line reads the first entry.
    ASSERT_EQ(eng::messageBoxHistory().size(), 1u);
    EXPECT_EQ(eng::messageBoxHistory()[0].text, "not_Loaded text");
}

}  // namespace
