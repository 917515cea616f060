// The JNI implementation against a real JVM started inside the test process, with the Java
// stand-ins of the toolkit classes (tests/platform/java) that record calls and answer scripted
// values.
#include "platform/JniCaller.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformTestWorld.h"
#include "core/ActionInstant.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "platform/CAdsDelegateClass.h"
#include "platform/CJavaHelper.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/DeviceManagerClass.h"
#include "platform/EngineJavaHelper.h"
#include "platform/FirebaseAnalyticsService.h"
#include "platform/JniLocalRef.h"
#include "platform/NativeAdsDelegate.h"
#include "platform/PlatformBridge.h"
#include "platform/RemoteConfigLibraryClass.h"
#include "platform/RewardedAdsListener.h"
#include "platform/ToolkitClasses.h"

using platform::JavaValue;
using platform::JniCaller;

// The JVM is never destroyed (it cannot be created again in the process); its memory is not a
// leak of ours in sanitizer builds.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjli.so\n"; }

namespace {

// Stays null until JvmEnvironment has started the JVM. A JNIEnv is valid only on its own thread,
// here the one that created the JVM, so tests must not hand it to another.
JNIEnv* g_env = nullptr;

// One JVM per process (a JVM cannot be created twice), shared by every test of the binary.
class JvmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // The option array holds a raw pointer into this string, so its characters must stay put
        // until the JVM has read them; static storage keeps them for the whole process.
        static std::string classPath = std::string("-Djava.class.path=") + TREVALON_PLATFORM_JAVA_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},  // the JVM checks every JNI call we make
            {const_cast<char*>("-Xrs"), nullptr},         // leave the process's signals alone
            {const_cast<char*>("-Xmx64m"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_10;
        args.nOptions = sizeof(options) / sizeof(options[0]);
        args.options = options;
        // An option the JVM does not know makes the start fail instead of being skipped, so the
        // tests cannot run unnoticed without the JNI checks.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        void* env = nullptr;
        // On failure this returns with g_env still null, which the fixture's SetUp tests before it
        // touches JNI.
        ASSERT_EQ(JNI_CreateJavaVM(&vm, &env, &args), JNI_OK);
        g_env = static_cast<JNIEnv*>(env);
    }
};

// The initializer registers the environment during static initialization, before the tests are
// run. GoogleTest takes ownership of the object, so nothing here may delete it.
[[maybe_unused]] ::testing::Environment* const g_jvm =
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// Puts the real JVM behind PlatformBridge for the length of one test. The game's classes reach
// Java through the bridge, while the helpers below script the answers and read back what Java saw
// through a JniCaller of their own.
class JniCallerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(g_env, nullptr);
        world_ = std::make_unique<PlatformTestWorld>();
        // Comes after the world is built, because the world's constructor sets the bridge's call
        // interface back to null.
        platform::PlatformBridge::useJniEnv(g_env);
        CPlatformDelegateClass::getInstance();  // points CJavaHelper at the function library
        CJavaHelper::getInstance()->setClassName(platform::kFunctionLibraryClass);
        // The JVM and its loaded classes outlive a test, so the recorder is reset before each one
        // to keep earlier scripts and calls out of it.
        recorder("reset", "()V", {});
    }
    void TearDown() override {
        // CJavaHelper is shared by the whole process and some tests point it at other classes, so
        // the usual class is put back even when a test stopped early.
        CJavaHelper::getInstance()->setClassName(platform::kFunctionLibraryClass);
        platform::PlatformBridge::useJniEnv(nullptr);
        world_.reset();
        // Few JNI calls are allowed while an exception is pending, so one left behind would spoil
        // the next test; here it is blamed on the test that caused it.
        EXPECT_FALSE(g_env->ExceptionCheck());
    }

    // Calls the test-side recorder directly through a caller of its own.
    JavaValue recorder(const std::string& method, const std::string& signature,
                       const platform::JavaArgs& args) {
        JniCaller caller(g_env);
        JavaValue out;
        // A failed call is reported but does not stop the test; the caller then gets whatever
        // value out holds.
        EXPECT_TRUE(caller.callStatic("cn/quorvel/toolkits/Recorder", method, signature, args, &out))
            << method;
        return out;
    }
    // Sets the answer for a Java method by name. The value is text whatever the return type, such
    // as "50.5" for a float or "true" for a boolean; words starting with "!" ask for special
    // behaviour, as "!throw" does for an exception.
    void script(const std::string& method, const std::string& value) {
        recorder("script", "(Ljava/lang/String;Ljava/lang/String;)V", {method, value});
    }
    // Returns the recorded calls, one per line as name|arg|arg, and empties the record, so the
    // next read shows only what came after this one.
    std::string takeCalls() {
        return platform::javaValueToString(recorder("takeCalls", "()Ljava/lang/String;", {}));
    }
    // Gives the text Java last received as hexadecimal code points separated by spaces. Since Java
    // spells them out in plain ASCII, a mistake in converting text on the way in cannot be hidden
    // by the opposite mistake on the way back.
    std::string lastCodePoints() {
        return platform::javaValueToString(recorder("lastCodePoints", "()Ljava/lang/String;", {}));
    }

    // Destroyed in TearDown, not with the fixture, so that its destructor's check for leftover
    // engine objects runs at a known point, after the bridge has let go of the JVM.
    std::unique_ptr<PlatformTestWorld> world_;
};

// Each row makes one game-side call and compares the entire Java record with it, so an extra call,
// a missing one or swapped arguments all fail.
TEST_F(JniCallerTest, EveryCallShapeReachesItsJavaMethodWithItsArguments) {
    CPlatformDelegateClass* p = CPlatformDelegateClass::getInstance();
    p->setEnableShake(true);
    struct Case {
        std::function<void()> call;
        std::string recorded;
    };
    // The recorded name is the Java one and can differ from the C++ one: setBannerIsAtTop arrives
    // as setBannerIsTop, getCanPlayVedio as canShowVedioAd. Arguments can differ too:
    // doShowInterstitialAd adds true, the last flag of doCopyPictureToPhoto is not in the record,
    // and the remote config getters show the key but not the default.
    const std::vector<Case> cases = {
        {[&] { p->setBannerIsAtTop(false); }, "setBannerIsTop|false"},
        {[&] { p->setBannerVisible(true); }, "setBannerVisible|true"},
        {[&] { p->setHalfBannerAdVisiable(true); }, "setHalfBannerAdVisiable|true"},
        {[&] { p->startLoadBannerAd(); }, "startLoadAds"},
        {[&] { p->doRequestFullAd(); }, "doRequestFullAd"},
        {[&] { p->doShowInterstitialAd(); }, "doShowFullAdC|true"},
        {[&] { p->doShowVedioAd(); }, "doShowVedioAd"},
        {[&] { p->doRate(); }, "doRate"},
        {[&] { p->doAlert("hello"); }, "alert|hello"},
        {[&] { p->doEventByName("opengame"); }, "doEventByName|opengame"},
        {[&] { p->doEventVaule("coins", -7); }, "doEventVaule|coins|-7"},
        {[&] { p->doEventPageStart("home"); }, "doEventPageStart|home"},
        {[&] { p->doEventPageEnd("home"); }, "doEventPageEnd|home"},
        {[&] { p->setPlayerLevel(12); }, "setPlayerLevel|12"},
        {[&] { p->doOpenStoreUrl("id1"); }, "doOpenStoreUrl|id1"},
        {[&] { p->doOpenStoreUrlForTavrel("id2"); }, "doOpenStoreUrlForTavrel|id2"},
        {[&] { p->doListDeveloperApps("dev"); }, "doListDeveloperApps|dev"},
        {[&] { p->doSendEmail(); }, "doSendEmail"},
        {[&] { p->showAppWall(); }, "showAppWall"},
        {[&] { p->doCopyPictureToPhoto("a.png", "b.png", true); }, "copyToPhoto|a.png|b.png"},
        {[&] { p->doShareImage("x", "y", "z"); }, "doShareImage|x|y|z"},
        {[&] { p->doSetHorizontalAlignment(2); }, "setHorizontalAlignment|2"},
        {[&] { p->doShake(30); }, "doShake|30"},
        {[&] { p->onVibrate(250); }, "vibrate|250"},
        {[&] { p->onCancelVibrate(); }, "cancelVibrate"},
        {[&] { p->openWebUrl("https://example.org/?a=1&b=2"); }, "openWebUrl|https://example.org/?a=1&b=2"},
        {[&] { p->downloadUrl("u"); }, "downloadUrl|u"},
        {[&] { p->getOnlineParam("k"); }, "GetOnlineParam|k"},
        {[&] { p->getAppPageInfo(); }, "getPackageInfo"},
        {[&] { p->getReleaseVersion(); }, "GetReleaseVersion"},
        {[&] { p->getDeviceIdentify(); }, "GetDeviceIdentify"},
        {[&] { p->getInstallAppPackages(); }, "GetInstallApps"},
        {[&] { p->getCurrentCountry(); }, "getCurrentCountry"},
        {[&] { p->getCurVersionName(); }, "getCurVersionName"},
        {[&] { p->getCurVersionCode(); }, "getCurVersionCode"},
        {[&] { p->getTotalMemory(); }, "getTotalMemory"},
        {[&] { p->getMemoryFree(); }, "getMemoryFree"},
        {[&] { p->getInternalToatalSpace(); }, "getInternalToatalSpace"},
        {[&] { p->isNetworkConnected(); }, "isNetworkConnected"},
        {[&] { p->getBannerHeight(); }, "getBannerHeight"},
        {[&] { p->isFullAdFinished(); }, "isFullAdFinished"},
        {[&] { p->getCanPlayVedio(); }, "canShowVedioAd"},
        {[] { track_firebase_event("First_Game"); }, "trackEvent|First_Game"},
        {[] { FirebaseAnalyticsService::getInstance()->trackEvent2("a", "b", "c"); }, "trackEvent2|a|b|c"},
        {[] { FirebaseAnalyticsService::getInstance()->trackLevelUp(3); }, "trackLevelUp|3"},
        {[] { RemoteConfigLibraryClass::getInstance()->getString("s", "d"); }, "getString|s"},
        {[] { RemoteConfigLibraryClass::getInstance()->getBoolean("b", true); }, "getBoolean|b"},
        {[] { RemoteConfigLibraryClass::getInstance()->getLong("new_song", 1); }, "getLong|new_song"},
        {[] { RemoteConfigLibraryClass::getInstance()->getDouble("d", 1.5); }, "getDouble|d"},
        {[] { DeviceManagerClass::getInstance()->getTotalMemory(); }, "getTotalMemory"},
        {[] { DeviceManagerClass::getInstance()->getMemoryFree(); }, "getMemoryFree"},
        {[] { NativeAdsDelegate::getInstance()->setVerticalGravity(80); }, "setVerticalGravity|80"},
        {[] { NativeAdsDelegate::getInstance()->showNativeBanner(true); }, "showBanner|true"},
        {[] { NativeAdsDelegate::getInstance()->hideNativeBanner(); }, "hideBanner"},
        {[] { NativeAdsDelegate::getInstance()->getBannerHeight(); }, "getBannerHeight"},
        {[] { CAdsDelegateClass::getInstance()->requestAds(); }, "requestAds"},
        {[] { CAdsDelegateClass::getInstance()->startLoadAds(); }, "startLoadAds"},
        {[] { CAdsDelegateClass::getInstance()->isRewardedAdLoaded(0); }, "isRewardedAdLoaded|0"},
        {[] { CAdsDelegateClass::getInstance()->showReardedAd(1); }, "showReardedAd|1"},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(takeCalls(), c.recorded + "\n");
    }
    // Several call shapes of CJavaHelper raise a message box when the Java method is missing, so
    // an empty history backs up that the rows above found theirs.
    EXPECT_TRUE(eng::messageBoxHistory().empty());

    // The engine helper is another class with its own recorder.
    EngineJavaHelper::setTouchIndex(0);
    JniCaller caller(g_env);
    JavaValue engineCalls;
    ASSERT_TRUE(caller.callStatic(platform::kEngineHelperClass, "takeCalls", "()Ljava/lang/String;", {},
                                  &engineCalls));
    EXPECT_EQ(platform::javaValueToString(engineCalls), "setTouchIndex|0\n");
}

TEST_F(JniCallerTest, AnswersFromJavaReachTheGame) {
    CPlatformDelegateClass* p = CPlatformDelegateClass::getInstance();
    script("getBannerHeight", "0");
    // CPlatformDelegateClass adds 15 to Java's height, so 0 gives 15 and 50.5 gives 65.5;
    // NativeAdsDelegate passes on the plain 50.5.
    EXPECT_FLOAT_EQ(p->getBannerHeight(), 15.0f);
    script("getBannerHeight", "50.5");
    EXPECT_FLOAT_EQ(p->getBannerHeight(), 65.5f);
    EXPECT_FLOAT_EQ(NativeAdsDelegate::getInstance()->getBannerHeight(), 50.5f);

    script("isFullAdFinished", "true");
    EXPECT_TRUE(p->isFullAdFinished());
    script("isNetworkConnected", "false");
    EXPECT_TRUE(p->isNetworkConnected());  // asked, then true whatever the answer
    script("copyToPhoto", "true");
    EXPECT_TRUE(p->doCopyPictureToPhoto("a", "b", false));
    script("getCurVersionCode", "-42");
    EXPECT_EQ(p->getCurVersionCode(), -42);
    script("getPackageInfo", "cn.quorvel.trevalon");
    EXPECT_EQ(p->getAppPageInfo(), "cn.quorvel.trevalon");

    // The search below accepts a match anywhere in the recent lines, so older lines are dropped
    // first.
    eng::clearRecentLogLines();
    script("downloadUrl", "file:///x");
    EXPECT_EQ(p->downloadUrl("u"), "file:///x");
    bool logged = false;
    // The answer follows the digits without a space, and the whole line has to match, including
    // the level letter in front.
    for (const std::string& line : eng::recentLogLines()) logged = logged || line == "I 99999file:///x";
    EXPECT_TRUE(logged);

    RemoteConfigLibraryClass* remote = RemoteConfigLibraryClass::getInstance();
    struct LongCase {
        const char* java;
        int32_t expected;
    };
    // getLong keeps the low 32 bits of the Java long and does not clamp: 4294967301 is 2^32 + 5
    // and gives 5, while 2147483648 is 2^31 and wraps to INT32_MIN. The -1 row shows that a
    // negative answer is not replaced by the default 3.
    for (const LongCase& c :
         std::vector<LongCase>{{"3", 3}, {"-1", -1}, {"4294967301", 5}, {"2147483648", INT32_MIN}}) {
        script("getLong", c.java);
        EXPECT_EQ(remote->getLong("StageModeLifeCount", 3), c.expected) << c.java;
    }
    script("getDouble", "0.125");
    // The default differs from the scripted answer, so a pass means that Java's value was used;
    // 0.125 is exact in binary.
    EXPECT_DOUBLE_EQ(remote->getDouble("d", 9.0), 0.125);
    script("getBoolean", "true");
    EXPECT_TRUE(remote->getBoolean("b", false));
    // This is 6 * 2^30, too large for 32 bits, so unlike getLong above the value must keep its
    // full 64-bit width all the way.
    script("getTotalMemory", "6442450944");
    EXPECT_EQ(DeviceManagerClass::getInstance()->getTotalMemory(), 6442450944LL);
    takeCalls();
}

// JNI's own UTF functions use modified UTF-8, which writes a character outside the BMP as two
// three-byte surrogates and has no four-byte form. Ordinary UTF-8 from the game therefore has to
// be converted to UTF-16 and back.
TEST_F(JniCallerTest, TextCrossesAsRealUtf16BothWays) {
    CPlatformDelegateClass* p = CPlatformDelegateClass::getInstance();
    // An emoji (outside the BMP), an accented letter and a stray byte in an event name.
    track_firebase_event(
        "Play_StartBtn_Song_3_\xF0\x9F\x8E\xB5"
        "\xC3\xA9"
        "\xFF");
    // The four emoji bytes arrive as the single code point 1f3b5, C3 A9 as e9, and the stray FF as
    // the replacement character fffd; the bad byte costs neither the call nor the text before it.
    EXPECT_EQ(lastCodePoints(),
              "50 6c 61 79 5f 53 74 61 72 74 42 74 6e 5f 53 6f 6e 67 5f 33 5f 1f3b5 e9 fffd");
    p->doAlert("\xE4\xB8\xAD\xE6\x96\x87");  // two CJK characters
    EXPECT_EQ(lastCodePoints(), "4e2d 6587");

    struct Back {
        const char* script;
        std::string expected;
    };
    // A proper surrogate pair returns as one four-byte UTF-8 sequence. An unpaired half, high or
    // low, becomes EF BF BD, the UTF-8 form of U+FFFD, with the text around it kept, and a null
    // Java string reads as an empty one.
    for (const Back& c : std::vector<Back>{{"!astral", "A\xF0\x9F\x8E\xB5\xC3\xA9"},
                                           {"!lonehigh", "x\xEF\xBF\xBDy"},
                                           {"!lonelow", "\xEF\xBF\xBD"},
                                           {"!null", ""}}) {
        script("getCurrentCountry", c.script);
        EXPECT_EQ(p->getCurrentCountry(), c.expected) << c.script;
    }
    takeCalls();
}

TEST_F(JniCallerTest, MissingMethodsGiveTheirFallbacks) {
    // A class without the toolkit's methods ("doShake" exists there with another signature).
    CJavaHelper* java = CJavaHelper::getInstance();
    // The call checks its own fallback value; box tells whether a message box titled with the
    // method name must appear as well.
    struct Case {
        std::function<void()> call;
        const char* method;
        bool box;
    };
    // The fallbacks are false, 0, 0.0f and the empty string. Whether a box appears depends on the
    // call shape and follows no simple rule: a void call without arguments shows one, a void call
    // with a bool does not. Each shape therefore needs its own row.
    const std::vector<Case> cases = {
        {[&] { java->callStaticVoidVoidFunction("startLoadAds"); }, "startLoadAds", true},
        {[&] { EXPECT_FALSE(java->callStaticBoolVoidFunction("isFullAdFinished")); }, "isFullAdFinished",
         false},
        {[&] { EXPECT_EQ(java->callStaticIntVoidFunction("getCurVersionCode"), 0); }, "getCurVersionCode",
         false},
        {[&] { EXPECT_EQ(java->callStaticFloatVoidFunction("getBannerHeight"), 0.0f); }, "getBannerHeight",
         false},
        {[&] { EXPECT_EQ(java->callStaticStringVoidFunction("getPackageInfo"), ""); }, "getPackageInfo",
         true},
        {[&] { java->callStaticVoidBoolFunction("setBannerVisible", true); }, "setBannerVisible", false},
        {[&] { java->callStaticVoidIntFunction("setPlayerLevel", 1); }, "setPlayerLevel", true},
        {[&] { java->callStaticVoidIntForDoShake("doShake", 30); }, "doShake", true},
        {[&] { java->callStaticVoidStringFunction("openWebUrl", "u"); }, "openWebUrl", false},
        {[&] { java->callStaticVoidString_IntFunction("doEventVaule", "e", 1); }, "doEventVaule", true},
        {[&] { java->callStaticVoidString3Function("doShareImage", "a", "b", "c"); }, "doShareImage", false},
        {[&] { EXPECT_EQ(java->callStaticString_StringFunction("downloadUrl", "u"), ""); }, "downloadUrl",
         false},
        {[&] { EXPECT_FALSE(java->callStaticBoolString2Function("copyToPhoto", "a", "b")); }, "copyToPhoto",
         false},
    };
    eng::clearRecentLogLines();
    // The first class exists but lacks the methods, the second cannot be found at all; callers
    // must see the same result for both.
    for (const char* cls : {"cn/quorvel/toolkits/EmptyLibrary", "cn/quorvel/toolkits/NoSuchLibrary"}) {
        java->setClassName(cls);
        for (int round = 0; round < 2; ++round) {  // the second round answers from the cache
            for (const Case& c : cases) {
                eng::clearMessageBoxHistory();
                c.call();
                // A failed class or method look-up in JNI leaves a Java exception pending, which
                // has to be cleared before the next JNI call, even when the caller only wants a
                // default.
                ASSERT_FALSE(g_env->ExceptionCheck()) << c.method;
                const auto& boxes = eng::messageBoxHistory();
                // The count has to hold in both rounds, so a remembered failure still shows its
                // box each time. It is an ASSERT because boxes[0] is read next.
                ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << cls << " " << c.method;
                if (c.box) {
                    EXPECT_EQ(boxes[0].text, "function not exist!");
                    EXPECT_EQ(boxes[0].title, c.method);
                }
            }
        }
    }
    // Failed look-ups are remembered: each is made (and logged) once, not once per call.
    int lookups = 0, classLookups = 0;
    for (const std::string& line : eng::recentLogLines()) {
        // Each comparison adds 0 or 1. The two rounds ask EmptyLibrary for startLoadAds twice, yet
        // only one line may appear.
        lookups += line == "W java: cn/quorvel/toolkits/EmptyLibrary.startLoadAds()V not found";
        // All 13 cases in both rounds, 26 calls, ask for this class, and the failure may be logged
        // only once.
        classLookups += line == "W java: class cn/quorvel/toolkits/NoSuchLibrary not found";
    }
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(classLookups, 1);

    JniCaller caller(g_env);
    EXPECT_TRUE(caller.hasStaticMethod(platform::kFunctionLibraryClass, "doShake", "(I)V"));
    // The signature is part of the look-up: EmptyLibrary does have a doShake, but it takes a
    // String and returns an int, so asking for (I)V finds nothing. That is why the doShake row
    // above gets its fallback.
    EXPECT_FALSE(caller.hasStaticMethod("cn/quorvel/toolkits/EmptyLibrary", "doShake", "(I)V"));
    EXPECT_TRUE(
        caller.hasStaticMethod("cn/quorvel/toolkits/EmptyLibrary", "doShake", "(Ljava/lang/String;)I"));
}

// A throwing method gives the same default as a missing one, false or an empty string, but without
// the message box and without being remembered as missing.
TEST_F(JniCallerTest, AJavaExceptionIsClearedAndGivesTheDefault) {
    CPlatformDelegateClass* p = CPlatformDelegateClass::getInstance();
    script("isFullAdFinished", "!throw");
    EXPECT_FALSE(p->isFullAdFinished());
    EXPECT_FALSE(g_env->ExceptionCheck());
    script("getCurrentCountry", "!throw");
    EXPECT_EQ(p->getCurrentCountry(), "");
    EXPECT_TRUE(eng::messageBoxHistory().empty());  // the method exists: no "function not exist!"
    script("isFullAdFinished", "true");
    // The method that threw before answers normally again, so one exception does not disable later
    // calls.
    EXPECT_TRUE(p->isFullAdFinished());
    takeCalls();
}

TEST_F(JniCallerTest, CallsLeaveNoLocalReferencesBehind) {
    // The game's thread never returns to Java, so every leaked local reference would stay for
    // good. The JVM's JNI checks print a warning on stdout once a native frame holds more than
    // its capacity (32); hundreds of calls must never trigger it.
    CPlatformDelegateClass* p = CPlatformDelegateClass::getInstance();
    const std::string capture = (world_->dir() / "jvm-stdout.txt").string();
    // Sends text that is already buffered to the real stdout; otherwise it would end up in the
    // capture file.
    std::fflush(stdout);
    const int saved = dup(1);
    const int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The JVM prints from its own native code, so the redirect is made on descriptor 1 itself;
    // swapping the buffer of std::cout would miss it. No ASSERT may stand between here and the
    // dup2 that restores it, since an early return would leave stdout pointing at the file.
    dup2(fd, 1);
    // The mix covers text going in, text coming back and a failed class look-up. doShareImage
    // alone passes 300 strings over the loop, far beyond the capacity of 32 if they were kept.
    for (int i = 0; i < 100; ++i) {
        p->doEventByName("event \xF0\x9F\x8E\xB5");
        p->doShareImage("a", "b", "c");
        p->getCurrentCountry();
        p->downloadUrl("u");
        RemoteConfigLibraryClass::getInstance()->getString("k", "d");
        CJavaHelper::getInstance()->setClassName("cn/quorvel/toolkits/NoSuchLibrary");
        CJavaHelper::getInstance()->callStaticVoidStringFunction("openWebUrl", "u");
        // Put back within the round, because the next round's calls on p go through the same
        // helper and need the real class.
        CJavaHelper::getInstance()->setClassName(platform::kFunctionLibraryClass);
    }
    // Buffered output has to reach the file before descriptor 1 is switched back, or a warning
    // could slip past the check.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(fd);
    std::ifstream in(capture);
    std::stringstream out;
    out << in.rdbuf();
    // Only this phrase from the JVM's warning counts, so unrelated output in the file does not
    // fail the test.
    EXPECT_EQ(out.str().find("JNI local refs"), std::string::npos) << out.str();
    takeCalls();
}

// The native callbacks, called from Java as the device calls them. The JVM is bound to the
// functions the executable exports under the exact callback names.
class RecordingListener : public RewardedAdsListener {
  public:
    // Kept in order of arrival, so a test can check the sequence as well as which callbacks ran.
    std::vector<std::string> events;
    void onRewardedAdLoaded() override { events.push_back("loaded"); }
    void onRewardedAdViewed() override { events.push_back("viewed"); }
    void onRewardedAdClicked() override { events.push_back("clicked"); }
    void onRewardedAdCanceled() override { events.push_back("canceled"); }
};

// Looks up each callback in the running process and registers it for the given class. The symbol
// is built the way JNI names exports: onBannerShow of cn/quorvel/toolkits/FunctionLibrary becomes
// Java_cn_quorvel_toolkits_FunctionLibrary_onBannerShow. JNI also escapes an underscore inside a
// name as _1, which is not done here, so names must not contain one.
void bindExportedNatives(const char* cls, const std::vector<const char*>& methods) {
    const std::string prefix = std::string("Java_") + cls + "_";
    std::vector<JNINativeMethod> natives;
    for (const char* m : methods) {
        std::string symbol = prefix + m;
        for (char& c : symbol) {
            if (c == '/') c = '_';
        }
        // dlsym sees only dynamic symbols, so the executable must be linked with its callbacks
        // exported.
        void* fn = dlsym(RTLD_DEFAULT, symbol.c_str());
        // A failed ASSERT leaves only this helper; the calling test carries on with the natives
        // unbound.
        ASSERT_NE(fn, nullptr) << symbol << " is not exported";
        // All callbacks are registered as taking nothing and returning void; one with parameters
        // would need its own signature here.
        natives.push_back({const_cast<char*>(m), const_cast<char*>("()V"), fn});
    }
    platform::JniLocalRef<jclass> klass(g_env, g_env->FindClass(cls));
    ASSERT_TRUE(klass);
    ASSERT_EQ(g_env->RegisterNatives(klass.get(), natives.data(), static_cast<jint>(natives.size())), JNI_OK);
}

TEST_F(JniCallerTest, NativeCallbacksCalledFromJavaReachTheirHandlers) {
    bindExportedNatives("cn/quorvel/toolkits/FunctionLibrary",
                        {"onBannerShow", "onVedioAdEnd", "onInterstitialClosed"});
    bindExportedNatives(
        "cn/quorvel/toolkits/RewardedAdsLibrary",
        {"onRewardedAdViewed", "onRewardedAdClicked", "onRewardedAdCanceled", "onNativeRewardedAdLoaded"});
    bindExportedNatives("cn/quorvel/toolkits/AdmobNativeUtils", {"onBannerHeightMeasured"});
    // Goes from C++ into Java and back into the native callback on the same thread. Handlers that
    // run directly are done when this returns; work left for a later frame still needs
    // world_->step.
    auto fire = [&](const char* name) {
        recorder("fireNative", "(Ljava/lang/String;)V", {std::string(name)});
        ASSERT_FALSE(g_env->ExceptionCheck()) << name;
    };

    CPlatformDelegateClass* p = CPlatformDelegateClass::getInstance();
    std::vector<std::string> seen;
    eng::NotificationCenter::getInstance()->addObserver(
        this, [&](eng::Ref*) { seen.push_back("BannerShow"); }, "BannerShow");
    fire("onBannerShow");
    EXPECT_TRUE(p->getIsBannerShow());
    // The flag is readable straight after the callback, but the notification is checked only after
    // 0.2 s of frames, 12 at 1/60 s.
    world_->step(0.2f);
    EXPECT_EQ(seen, std::vector<std::string>{"BannerShow"});

    int videoEnds = 0;
    p->setVedioPlayEnd_callBack([&] { ++videoEnds; });
    fire("onVedioAdEnd");
    fire("onVedioAdEnd");
    EXPECT_EQ(videoEnds, 2);  // it stays set
    // The callback stays set in a singleton and refers to the local videoEnds, so it must be
    // cleared before the test ends.
    p->setVedioPlayEnd_callBack(nullptr);

    int closed = 0;
    p->setFullAdClosedCallback([&] { ++closed; });
    fire("onInterstitialClosed");
    // The closed callback is given 0.6 s of frames, 36 at 1/60 s, before it is counted.
    world_->step(0.6f);
    EXPECT_EQ(closed, 1);

    RecordingListener listener;
    // The listener used by the test lives on the stack, so the previous one is remembered here and
    // put back before the test returns.
    RewardedAdsListener* const installed = RewardedAdsListener::current();
    RewardedAdsListener::setCurrent(&listener);
    for (const char* name :
         {"onNativeRewardedAdLoaded", "onRewardedAdViewed", "onRewardedAdClicked", "onRewardedAdCanceled"}) {
        fire(name);
    }
    RewardedAdsListener::setCurrent(nullptr);
    fire("onRewardedAdViewed");  // nobody listening: dropped
    RewardedAdsListener::setCurrent(installed);
    // "viewed" appears once although it was fired twice: the second came while no listener was
    // set. "loaded" comes from onNativeRewardedAdLoaded, whose Java name differs from the listener
    // method.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"loaded", "viewed", "clicked", "canceled"}));

    int measured = 0;
    NativeAdsDelegate::getInstance()->setHeightMeasuredCallback([&] { ++measured; });
    fire("onBannerHeightMeasured");
    fire("onBannerHeightMeasured");
    EXPECT_EQ(measured, 1);  // run once, then cleared

    // The observer was added with this as its target and writes to the local seen, so it must be
    // gone before the test returns.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    takeCalls();
}

}  // namespace
