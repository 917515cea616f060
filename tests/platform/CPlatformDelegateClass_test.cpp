/*
 * Drives the platform facade with a recording Java interface behind the bridge and compares what
 * reaches Java, in order, with what the game should have caused. Notifications and callbacks are
 * noted in the same list as the Java calls, so one comparison checks their order too. Delayed work
 * runs when a test steps the world's clock, which lets a test look just before and just after a
 * deadline. The fixture puts the facade's switches into a known state first and takes the
 * callbacks and observers away afterwards.
 */
#include "platform/CPlatformDelegateClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformTestWorld.h"
#include "RecordingJava.h"
#include "core/ActionInstant.h"
#include "core/NotificationCenter.h"
#include "platform/DeviceManagerClass.h"
#include "platform/FirebaseAnalyticsService.h"
#include "platform/NativeAdsDelegate.h"
#include "platform/RemoteConfigLibraryClass.h"

namespace {

class CPlatformDelegateClassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The recorder has to be in place before the setters below, because setBannerVisible makes
        // a Java call of its own.
        platform::PlatformBridge::setCallInterface(&java_);
        p_ = CPlatformDelegateClass::getInstance();
        p_->setEnableShake(true);
        p_->setBannerVisible(true);
        // Drops the calls made by the set-up, so a test can compare the whole list from its first
        // entry.
        java_.clearCalls();
    }
    void TearDown() override {
        // The callbacks capture the fixture or locals of a test body, so none may stay set once
        // the test is over. Observers are registered with the fixture as target, and one call
        // removes them all.
        p_->setBannerShowCall(nullptr);
        p_->setRateTouchCallBack(nullptr);
        p_->setFullAdClosedCallback(nullptr);
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
    }
    // Notifications and Java calls in one time line.
    void observe(const std::string& name) {
        eng::NotificationCenter::getInstance()->addObserver(
            this, [this, name](eng::Ref*) { java_.note(name); }, name);
    }

    PlatformTestWorld world_;
    RecordingJava java_;
    CPlatformDelegateClass* p_ = nullptr;
};

TEST_F(CPlatformDelegateClassTest, BannerShownWhileHiddenIsHiddenAgainAfterBothNotifications) {
    observe("BannerShow");
    observe("BannerShow2");
    p_->setBannerShowCall(eng::CallFunc::create([this] { java_.note("BannerShowCall"); }));
    // Stores "hidden" as the wanted state; the clear below removes the Java call this makes, so a
    // later "setBannerVisible false" can only come from the timer.
    p_->setBannerVisible(false);
    java_.clearCalls();

    p_->onBannerShow();
    EXPECT_TRUE(p_->getIsBannerShow());
    // 5/60 s is about 0.083 s, short of the 0.1 s delay; the 2/60 s that follow bring it to about
    // 0.117 s, just past it.
    world_.step(5.0f / 60.0f);
    EXPECT_TRUE(java_.calls().empty()) << "nothing happens inside the Java callback or before 0.1 s";
    world_.step(2.0f / 60.0f);
    // Observers of both notifications run before the banner is hidden again, and the call action
    // runs last.
    EXPECT_EQ(java_.calls(), (std::vector<std::string>{"BannerShow", "BannerShow2",
                                                       "setBannerVisible (Z)V false", "BannerShowCall"}));
    world_.step(1.0f);
    EXPECT_EQ(java_.calls().size(), 4u) << "the timer ran once";
}

TEST_F(CPlatformDelegateClassTest, BannerShownWhileWantedVisibleIsLeftAlone) {
    observe("BannerShow2");
    p_->onBannerShow();
    world_.step(0.2f);
    // The fixture asked for a visible banner, so the list holds the observed notification and no
    // setBannerVisible call.
    EXPECT_EQ(java_.calls(), std::vector<std::string>{"BannerShow2"});
    EXPECT_TRUE(p_->getBannerIsVisible());
}

TEST_F(CPlatformDelegateClassTest, BannerRequestsStoreTheWantedState) {
    p_->setBannerIsAtTop(false);
    p_->setBannerVisible(false);
    EXPECT_FALSE(p_->getBannerIsAtTop());
    EXPECT_FALSE(p_->getBannerIsVisible());
    EXPECT_EQ(java_.calls(),
              (std::vector<std::string>{"setBannerIsTop (Z)V false", "setBannerVisible (Z)V false"}));
}

TEST_F(CPlatformDelegateClassTest, CallActionSettersRetainAndRelease) {
    eng::CallFunc* first = eng::CallFunc::create([] {});
    eng::CallFunc* second = eng::CallFunc::create([] {});
    // The test's own references keep both actions alive, so their counts can still be read after
    // the facade has let go.
    first->retain();
    second->retain();
    p_->setBannerShowCall(first);
    p_->setBannerShowCall(first);               // the same again: no second owner
    EXPECT_EQ(first->getReferenceCount(), 3u);  // ours, the pool's, the facade's
    p_->setBannerShowCall(second);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(p_->getBannerShowCall(), second);
    p_->setRateTouchCallBack(second);
    // Ours, the pool's, and one for each of the two facade slots that now hold the same action.
    EXPECT_EQ(second->getReferenceCount(), 4u);
    p_->setBannerShowCall(nullptr);
    p_->setRateTouchCallBack(nullptr);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    first->release();
    second->release();
}

TEST_F(CPlatformDelegateClassTest, InterstitialClosedRunsTheCallbackOnceHalfASecondLater) {
    int runs = 0;
    p_->setFullAdClosedCallback([&] { ++runs; });
    p_->onFullAdClose();
    world_.step(0.2f);
    // The first report is 0.2 s old here. At 0.45 s nothing may have run, and by 1.45 s exactly
    // one run is expected, although there were two reports.
    p_->onFullAdClose();  // a second report within 0.5 s
    world_.step(0.25f);
    EXPECT_EQ(runs, 0);
    world_.step(1.0f);
    EXPECT_EQ(runs, 1);
    p_->onFullAdClose();
    world_.step(1.0f);
    EXPECT_EQ(runs, 1) << "the callback is one-shot";
}

TEST_F(CPlatformDelegateClassTest, ACallbackMaySetTheNextInterstitialCallback) {
    int second = 0;
    // The callback replaces itself while it runs. If the facade emptied its slot after the call
    // instead of before it, the new callback would be lost and second would stay 0.
    p_->setFullAdClosedCallback([&] { p_->setFullAdClosedCallback([&] { ++second; }); });
    p_->onFullAdClose();
    world_.step(0.6f);
    p_->onFullAdClose();
    world_.step(0.6f);
    EXPECT_EQ(second, 1);
}

TEST_F(CPlatformDelegateClassTest, ShakeSwitchGatesTheJavaCallAndIsStored) {
    p_->doShake(30);
    EXPECT_EQ(java_.calls(), std::vector<std::string>{"doShake (I)V 30"});
    java_.clearCalls();

    p_->setEnableShake(false);
    p_->doShake(30);
    EXPECT_TRUE(java_.calls().empty());
    EXPECT_FALSE(p_->getEnableShake());
    // A restart opens the store again and finds the choice.
    eng::UserDefault::destroyInstance();
    // The default passed is the opposite of the stored value, so a false here must come from the
    // store. The last check of this test does the same the other way round.
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("EnableShake", true));
    EXPECT_FALSE(p_->getEnableShake());
    p_->setEnableShake(true);
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("EnableShake", false));
}

TEST_F(CPlatformDelegateClassTest, TallScreensAreAtLeastTwiceAsHighAsWide) {
    struct Case {
        float width, height;
        bool tall;
    };
    // The limit is inclusive: 1440 is exactly 2 x 720 and counts as tall, while 1439 does not.
    for (const Case& c : std::vector<Case>{{720, 1440, true},
                                           {720, 1439, false},
                                           {720, 1280, false},
                                           {720, 1560, true},
                                           {1280, 720, false}}) {
        eng::Director::getInstance()->setFrameSize(c.width, c.height);
        // Frame and design size are kept equal, so the ratio is the same in both.
        eng::Director::getInstance()->setDesignResolutionSize(c.width, c.height,
                                                              eng::ResolutionPolicy::SHOW_ALL);
        EXPECT_EQ(p_->isDeviceIPhoneX(), c.tall) << c.width << "x" << c.height;
        EXPECT_EQ(p_->isDeviceIPhoneXSh(), c.tall ? -90 : 0);
        EXPECT_EQ(p_->isDeviceIPhoneXXh(), c.tall ? 70 : 0);
    }
}

TEST_F(CPlatformDelegateClassTest, FacadeAdditions) {
    java_.answer("getBannerHeight", 0.0f);
    // A height of 0 from Java is not passed on; the facade gives 15 instead.
    EXPECT_FLOAT_EQ(p_->getBannerHeight(), 15.0f);
    java_.answer("isNetworkConnected", false);
    EXPECT_TRUE(p_->isNetworkConnected());
    java_.clearCalls();

    p_->setRateTouchCallBack(eng::CallFunc::create([this] { java_.note("RateTouchCallBack"); }));
    p_->doRate();
    p_->doShowInterstitialAd();
    p_->doCopyPictureToPhoto("a", "b", true);
    // The rate callback runs before the Java call, not after it.
    EXPECT_EQ(java_.calls(),
              (std::vector<std::string>{"RateTouchCallBack", "doRate ()V", "doShowFullAdC (Z)V true",
                                        "copyToPhoto (Ljava/lang/String;Ljava/lang/String;)Z 'a' 'b'"}));
    EXPECT_TRUE(p_->isShowBannerToPhone());
}

TEST_F(CPlatformDelegateClassTest, ServicesGiveDefaultsQuietlyWhenJavaHasNothing) {
    java_.setAllMissing(true);
    track_firebase_event("opengame");
    FirebaseAnalyticsService::getInstance()->trackEvent2("a", "b", "c");
    NativeAdsDelegate::getInstance()->showNativeBanner(true);
    RemoteConfigLibraryClass* remote = RemoteConfigLibraryClass::getInstance();
    EXPECT_EQ(remote->getLong("StageModeLifeCount", 3), 3);
    EXPECT_EQ(remote->getString("s", "fallback"), "fallback");
    EXPECT_TRUE(remote->getBoolean("b", true));
    EXPECT_DOUBLE_EQ(remote->getDouble("d", 2.5), 2.5);
    EXPECT_EQ(DeviceManagerClass::getInstance()->getTotalMemory(), 0);
    EXPECT_EQ(NativeAdsDelegate::getInstance()->getBannerHeight(), 0.0f);
    // A total memory of 0, the fallback when Java gives no answer, does not make the device count
    // as low on memory.
    EXPECT_FALSE(DeviceManagerClass::getInstance()->isLowMemoryDevice_fuc());
    EXPECT_TRUE(DeviceManagerClass::getInstance()->isNetworkConnected());
    EXPECT_TRUE(eng::messageBoxHistory().empty());
    // The facade's shapes show the box where the table says so and still give the fallback.
    EXPECT_FLOAT_EQ(p_->getBannerHeight(), 15.0f);
    EXPECT_EQ(p_->getAppPageInfo(), "");
    // Only getAppPageInfo put up a box; getBannerHeight fell back without one.
    ASSERT_EQ(eng::messageBoxHistory().size(), 1u);
    EXPECT_EQ(eng::messageBoxHistory()[0].title, "getPackageInfo");
}

}  // namespace
