#include "platform/DesktopToolkit.h"

#include <sys/stat.h>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "platform/DesktopAdOverlay.h"
#include "platform/JavaCallbacks.h"
#include "platform/JavaSignature.h"
#include "platform/ToolkitClasses.h"
#include "platform/Utf16Codec.h"
#include "services/FileUtils.h"
#include "services/MessageBox.h"
#include "testing/HeadlessApp.h"

using platform::JavaArgs;
using platform::JavaValue;

namespace {

constexpr const char* kStepHookKey = "DesktopToolkit";
constexpr const char* kAnalyticsFile = "analytics.log";
constexpr const char* kRemoteConfigFile = "remote_config.json";
// Simulated memory figures of the desktop "device" (bytes).
constexpr int64_t kTotalMemory = 4LL * 1024 * 1024 * 1024;
constexpr int64_t kFreeMemory = 2LL * 1024 * 1024 * 1024;
// Draw order of the advert overlay: above every dialog of the game.
constexpr int kOverlayZ = 1 << 30;

// A double narrowed the way Java's (long) cast does it: NaN is 0, values beyond the range
// saturate. A plain cast of such a value (a remote number like 1e30) is undefined behaviour.
int64_t javaLongFromDouble(double d) {
    // NaN has to be caught first: it fails both comparisons below and would reach the cast.
    if (std::isnan(d)) return 0;
    // The bound is 2^63 written as a double. INT64_MAX itself has no exact double, so the test is
    // >= against the next value up: 1e30 gives INT64_MAX, while 2.9 falls through to the cast and
    // gives 2.
    if (d >= 9223372036854775808.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// std::get throws when the argument holds another type, so str() and num() belong in handlers
// only, where callStatic() has already matched the arguments to the signature.
const std::string& str(const JavaArgs& a, size_t i) { return std::get<std::string>(a[i]); }
int32_t num(const JavaArgs& a, size_t i) { return std::get<int32_t>(a[i]); }

// "1.2.3" -> 10203: the version code grows with every release of the version name.
int32_t versionCode(const std::string& name) {
    // Parts that sscanf does not reach stay 0, so "1.2" gives 10200. Minor and patch have two
    // digits each: "1.0.99" is 10099 and "1.1.0" is 10100, but a patch of 100 would equal the next
    // minor version, so both must stay below 100.
    int parts[3] = {0, 0, 0};
    std::sscanf(name.c_str(), "%d.%d.%d", &parts[0], &parts[1], &parts[2]);
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

int64_t nowMilliseconds() {
    using namespace std::chrono;
    // Wall-clock time for the analytics lines; the adverts run on clock_ instead, which only
    // tick() moves.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A handler's "no result" answer for void methods.
std::optional<JavaValue> none() {
    // The optional is filled and holds the monostate. An empty optional would mean "no such
    // method", and callStatic() would return false for a void call that did its work.
    return std::optional<JavaValue>(std::in_place, std::in_place_type<std::monostate>);
}

}  // namespace

DesktopToolkit* DesktopToolkit::getInstance() {
    // The step hook, the script hook and the advert callbacks all keep a raw this, so they rely on
    // the object living until the process ends. The constructor runs inside this initialisation,
    // so nothing it calls may come back to getInstance().
    static DesktopToolkit* instance = new DesktopToolkit();
    return instance;
}

DesktopToolkit::DesktopToolkit() {
    registerFunctionLibrary();
    registerServices();
    due_.reserve(8);
    logBuffer_.reserve(128);
    eng::Director::getInstance()->addStepHook(kStepHookKey, [this](float dt) { tick(dt); });
    // Returns false for an unknown word and leaves the scripted outcome as it was.
    eng::testing::HeadlessApp::setVideoScriptHook([this](const std::string& word, float lateSeconds) {
        const std::optional<VideoOutcome> outcome = videoOutcomeFromWord(word);
        if (outcome) setNextVideoOutcome(*outcome, lateSeconds);
        return outcome.has_value();
    });
    // Starts the first video and interstitial loads. With clock_ at 0 both fall due at 1 s of
    // frame time.
    reset();
}

std::optional<VideoOutcome> DesktopToolkit::videoOutcomeFromWord(const std::string& word) {
    // The match is exact, including case: "Viewed" is an unknown word.
    if (word == "viewed") return VideoOutcome::Viewed;
    if (word == "canceled") return VideoOutcome::Canceled;
    if (word == "unavailable") return VideoOutcome::Unavailable;
    if (word == "late") return VideoOutcome::Late;
    return std::nullopt;
}

void DesktopToolkit::reset() {
    // Clearing pending_ is not enough. When reset() is called from work that tick() is running,
    // the rest of that frame's work already sits in due_, and an overlay on the scene still holds
    // its finish callback. Both compare their stored generation with this one and do nothing.
    ++generation_;
    pending_.clear();
    // The outcome and the loaded and loading flags must be restored before the two requests at the
    // end: a request returns early while a flag is set, and a leftover Unavailable or Late would
    // be used up by the first load.
    outcome_ = VideoOutcome::Viewed;
    lateSeconds_ = 0.0f;
    videoLoaded_ = videoLoading_ = false;
    interstitialLoaded_ = interstitialLoading_ = false;
    showing_ = false;
    analyticsWarned_ = false;
    // Makes the next remoteValues() read the file afresh even if its text is unchanged.
    remoteRead_ = false;
    remoteText_.clear();
    remote_.clear();
    requestVideo();
    requestInterstitial();
}

void DesktopToolkit::setNextVideoOutcome(VideoOutcome outcome, float lateSeconds) {
    outcome_ = outcome;
    // A negative delay counts as 0, which means the load completes on the next tick.
    lateSeconds_ = std::max(lateSeconds, 0.0f);
    if (outcome == VideoOutcome::Unavailable || outcome == VideoOutcome::Late) {
        // The scripted video is the next one loaded: whatever is loaded or loading now is gone.
        videoLoaded_ = false;
        videoLoading_ = false;
        // The load's callback stays in pending_ but no longer matches the token, so it will do
        // nothing. No new load starts here; that takes a later requestVideo().
        ++videoLoadToken_;
    }
}

// ---- time -------------------------------------------------------------------------------

void DesktopToolkit::after(float seconds, std::function<void()> fn) {
    // The due time is absolute on clock_, which reset() does not set back. A delay of 0 means the
    // next tick, never the current call.
    pending_.push_back({clock_ + seconds, generation_, std::move(fn)});
}

void DesktopToolkit::tick(float dt) {
    clock_ += dt;
    // Due work runs in order; work it adds waits for a later frame.
    std::vector<Pending>& due = due_;
    // Work is moved out before any of it runs, because a callback may call after() and grow
    // pending_, which would invalidate an iterator over it. The order is that of queueing, not of
    // due time: if one long frame makes a 2 s job and a later queued 1 s job due, the 2 s job runs
    // first.
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The tolerance absorbs rounding in the summed frame times. A hundred steps of 0.01f reach
        // only about 0.99999998, and a 1 s load should still complete on that step, not one frame
        // later.
        if (it->at <= clock_ + 1e-6) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // A callback must not lead back into tick(), which would add to and clear the list being
    // walked here.
    for (Pending& p : due) {
        if (p.generation == generation_) p.fn();
    }
    due.clear();  // the work is gone once it ran, as before; the list keeps its capacity
}

// ---- adverts ----------------------------------------------------------------------------

void DesktopToolkit::requestVideo() {
    // One load at a time, and none while a video is ready. A scripted Unavailable or Late is not
    // held up by this, since setNextVideoOutcome() cleared both flags.
    if (videoLoaded_ || videoLoading_) return;
    // The scripted failure is used up by this request without queueing a load, so the request
    // after it loads normally in 1 s.
    if (outcome_ == VideoOutcome::Unavailable) {
        ENG_LOGI("desktop toolkit: no rewarded video available");
        outcome_ = VideoOutcome::Viewed;
        return;
    }
    float delay = kLoadSeconds;
    if (outcome_ == VideoOutcome::Late) {
        delay = lateSeconds_;
        outcome_ = VideoOutcome::Viewed;
    }
    videoLoading_ = true;
    // Example: load 5 is running when Late is scripted, which moves the token to 6, and the next
    // request starts load 7. When load 5 falls due it sees 7 and returns, so it neither reports a
    // video nor clears the loading flag of load 7.
    const unsigned token = ++videoLoadToken_;
    after(delay, [this, token]() {
        if (token != videoLoadToken_) return;  // dropped by a scripted outcome
        // Both flags change before the callback, so game code that asks isRewardedAdLoaded from
        // inside it already gets true.
        videoLoading_ = false;
        videoLoaded_ = true;
        ENG_LOGI("desktop toolkit: rewarded video loaded");
        Java_cn_quorvel_toolkits_RewardedAdsLibrary_onNativeRewardedAdLoaded(nullptr, nullptr);
    });
}

void DesktopToolkit::showVideo(std::function<void(bool watched)> done) {
    // One advert at a time: a video that is loaded while another advert is showing stays loaded,
    // and a scripted Canceled stays in force for the next real showing.
    if (!videoLoaded_ || showing_) {
        // Nothing to watch: the advert ends at once, unwatched (on the next frame).
        ENG_LOGW("desktop toolkit: video shown while none is loaded");
        after(0.0f, [done]() { done(false); });
        return;
    }
    videoLoaded_ = false;
    // While a video is loaded the outcome can only be Viewed or Canceled, as the other two drop
    // it. Canceled becomes a close time of 1 s in a 3 s video; -1 lets the countdown run out.
    const bool cancel = outcome_ == VideoOutcome::Canceled;
    outcome_ = VideoOutcome::Viewed;
    showOverlay("video", kVideoSeconds, cancel ? kCancelAfterSeconds : -1.0f, [this, done](bool watched) {
        // The next video starts loading once this one is over, as advert providers do.
        requestVideo();
        done(watched);
    });
}

// Works like requestVideo() but without an outcome or a token: only reset() can void this load,
// and the generation check in tick() covers that. The game gets no callback here and has to ask
// isFullAdFinished.
void DesktopToolkit::requestInterstitial() {
    if (interstitialLoaded_ || interstitialLoading_) return;
    interstitialLoading_ = true;
    after(kLoadSeconds, [this]() {
        interstitialLoading_ = false;
        interstitialLoaded_ = true;
        ENG_LOGI("desktop toolkit: interstitial loaded");
    });
}

void DesktopToolkit::showInterstitial() {
    if (!interstitialLoaded_ || showing_) {
        ENG_LOGW("desktop toolkit: interstitial shown while none is loaded");
        // The close is reported even though nothing was shown, so a game that waits for it can go
        // on. It comes a frame later, so the caller has returned by then.
        after(0.0f,
              []() { Java_cn_quorvel_toolkits_FunctionLibrary_onInterstitialClosed(nullptr, nullptr); });
        return;
    }
    // Has to be cleared before the overlay ends, or the requestInterstitial() in the callback
    // would return early and no further interstitial would load.
    interstitialLoaded_ = false;
    showOverlay("interstitial", kInterstitialSeconds, -1.0f, [this](bool) {
        requestInterstitial();
        Java_cn_quorvel_toolkits_FunctionLibrary_onInterstitialClosed(nullptr, nullptr);
    });
}

void DesktopToolkit::showOverlay(const std::string& caption, float seconds, float closeAfter,
                                 std::function<void(bool)> done) {
    showing_ = true;
    const unsigned generation = generation_;
    auto finished = [this, generation, done](bool watched) {
        if (generation != generation_) return;  // reset() while it was showing
        // Cleared before done() runs, so the callback may start another advert right away.
        showing_ = false;
        done(watched);
    };
    ENG_LOGI("desktop toolkit: showing %s (%.1f s)", caption.c_str(), seconds);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Without a scene the end is queued instead. A Canceled video ends unwatched after 1 s, a
    // Viewed one ends watched after 3 s, the same times as with an overlay.
    if (scene == nullptr) {
        // No stage to draw on: the advert still takes its time.
        const bool watched = closeAfter < 0.0f;
        after(watched ? seconds : closeAfter, [finished, watched]() { finished(watched); });
        return;
    }
    // The scene's node tree holds the overlay from here on. If the scene goes away first, the
    // overlay still reports false, which is what clears showing_.
    scene->addChild(DesktopAdOverlay::create(caption, seconds, closeAfter, finished), kOverlayZ);
}

// ---- analytics and remote values --------------------------------------------------------

void DesktopToolkit::appendAnalytics(const std::string& event,
                                     const std::vector<std::pair<std::string, JavaValue>>& extra) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Names may come from song titles: invalid UTF-8 is replaced so that every line stays JSON.
    auto text = [&writer](const std::string& s) {
        const std::string clean = platform::Utf16Codec::sanitizeUtf8(s);
        writer.String(clean.c_str(), static_cast<rapidjson::SizeType>(clean.size()));
    };
    writer.StartObject();
    writer.Key("event");
    text(event);
    for (const auto& [name, value] : extra) {
        writer.Key(name.c_str());
        if (const auto* s = std::get_if<std::string>(&value))
            text(*s);
        else if (const auto* i = std::get_if<int32_t>(&value))
            writer.Int(*i);
        else
            writer.Null();
    }
    writer.Key("time");
    writer.Int64(nowMilliseconds());
    writer.EndObject();

    const std::string path = eng::FileUtils::getInstance()->getWritablePath() + kAnalyticsFile;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kAnalyticsLogMaxBytes) {
        const std::string old = path + ".1";
        if (std::rename(path.c_str(), old.c_str()) != 0 && !analyticsWarned_) {
            ENG_LOGW("desktop toolkit: cannot move the full %s to %s: %s", path.c_str(), old.c_str(), std::strerror(errno));
            analyticsWarned_ = true;
        }
    }
    FILE* f = std::fopen(path.c_str(), "ab");
    if (f == nullptr) {
        // Logged once: a read-only directory would otherwise log on every event.
        if (!analyticsWarned_)
            ENG_LOGW("desktop toolkit: cannot append to %s; events are dropped", path.c_str());
        analyticsWarned_ = true;
        return;
    }
    std::fprintf(f, "%s\n", buffer.GetString());
    std::fclose(f);
}

const std::map<std::string, JavaValue>& DesktopToolkit::remoteValues() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kRemoteConfigFile;
    std::string textNow;
    if (files->isFileExist(path)) textNow = files->getStringFromFile(path);
    // The file is read on each call but parsed only when its text differs from the last one. This
    // also limits the warning for a damaged file to once per content. Callers must look up afresh
    // each time, since the next call may rebuild the map.
    if (remoteRead_ && textNow == remoteText_) return remote_;
    remoteRead_ = true;
    remoteText_ = textNow;
    remote_.clear();
    // A file that does not exist and an empty one both end here, with no values and no warning.
    if (textNow.empty()) return remote_;

    rapidjson::Document doc;
    // The iterative parser does not recurse, so deeply nested input cannot exhaust the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(textNow.c_str(), textNow.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        ENG_LOGW("desktop toolkit: %s is damaged (%s); remote values use their defaults", path.c_str(),
                 doc.HasParseError() ? rapidjson::GetParseError_En(doc.GetParseError()) : "not an object");
        return remote_;
    }
    // Integers that fit 64 bits are stored as int64_t and other numbers as double, so 5 and 5.0
    // are stored as different types. If a name occurs twice, the last usable value wins.
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        const rapidjson::Value& v = it->value;
        JavaValue value;
        if (v.IsString())
            value = std::string(v.GetString(), v.GetStringLength());
        else if (v.IsBool())
            value = v.GetBool();
        else if (v.IsInt64())
            value = int64_t{v.GetInt64()};
        else if (v.IsNumber())
            value = v.GetDouble();
        else
            continue;  // arrays, objects, null: no remote value
        remote_[std::string(it->name.GetString(), it->name.GetStringLength())] = std::move(value);
    }
    return remote_;
}

// ---- the call table ---------------------------------------------------------------------

void DesktopToolkit::add(const char* classPath, const char* method, const char* signature, Handler handler) {
    // Registering the same class path, method and signature again replaces the earlier handler.
    handlers_.insert_or_assign(Key(classPath, method, signature),
                               Entry{std::move(handler), platform::JavaSignature(signature)});
}

bool DesktopToolkit::hasStaticMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature) {
    // Tells only that the method is in the table. callStatic() can still return false for it, for
    // instance when a remote key has no value.
    return handlers_.find(KeyView(classPath, method, signature)) != handlers_.end();
}

bool DesktopToolkit::callStatic(const std::string& classPath, const std::string& method,
                                const std::string& signature, const JavaArgs& args, JavaValue* result) {
    // False means an unknown method, arguments that do not fit, or a handler that answered
    // nothing; in all three cases *result is left untouched.
    auto it = handlers_.find(KeyView(classPath, method, signature));
    if (it == handlers_.end()) return false;
    const platform::JavaSignature& sig = it->second.signature;
    // This must come before the handler, which indexes and unpacks its arguments without checks of
    // its own.
    if (!sig.acceptsArgs(args)) {
        ENG_LOGE("desktop toolkit: %s%s called with unsuitable arguments", method.c_str(), signature.c_str());
        return false;
    }
    std::optional<JavaValue> answer = it->second.handler(args);
    if (!answer) return false;
    // A wrong type is replaced by the default of the declared result type, and the call still
    // counts as made, so the caller gets a value it can unpack.
    if (!platform::javaValueHasType(*answer, sig.result())) {
        ENG_LOGE("desktop toolkit: %s%s answered the wrong type", method.c_str(), signature.c_str());
        *answer = platform::defaultJavaValue(sig.result());
    }
    if (result != nullptr) *result = std::move(*answer);
    return true;
}

void DesktopToolkit::registerFunctionLibrary() {
    const char* F = platform::kFunctionLibraryClass;
    // Calls a run makes on every hit (the vibrations) log at debug level, the rest at info.
    auto log = [this](const char* what, eng::LogLevel level = eng::LogLevel::Info) {
        return [this, what, level](const JavaArgs& a) {
            std::string& line = logBuffer_;
            line.assign("desktop toolkit: ").append(what);
            for (const JavaValue& v : a) {
                // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on
                // " " + std::to_string().
                if (const auto* s = std::get_if<std::string>(&v))
                    line.append(" ").append(*s);
                else if (const auto* i = std::get_if<int32_t>(&v))
                    line.append(" ").append(std::to_string(*i));
                else if (const auto* b = std::get_if<bool>(&v))
                    line += *b ? " true" : " false";
            }
            eng::logLine(level, line);
            return none();
        };
    };
    auto text = [](std::string value) {
        return [value](const JavaArgs&) { return std::optional<JavaValue>(value); };
    };

    // Banner: nothing is drawn over the game on the desktop, so it is 0 pixels high.
    add(F, "setBannerIsTop", "(Z)V", log("banner at top"));
    add(F, "setBannerVisible", "(Z)V", log("banner visible"));
    add(F, "setHalfBannerAdVisiable", "(Z)V", log("half banner visible"));
    add(F, "startLoadAds", "()V", [this](const JavaArgs&) {
        after(kLoadSeconds,
              []() { Java_cn_quorvel_toolkits_FunctionLibrary_onBannerShow(nullptr, nullptr); });
        return none();
    });
    add(F, "getBannerHeight", "()F", [](const JavaArgs&) { return std::optional<JavaValue>(0.0f); });

    add(F, "doRequestFullAd", "()V", [this](const JavaArgs&) {
        requestInterstitial();
        return none();
    });
    add(F, "isFullAdFinished", "()Z",
        [this](const JavaArgs&) { return std::optional<JavaValue>(interstitialLoaded_); });
    add(F, "doShowFullAdC", "(Z)V", [this](const JavaArgs&) {
        showInterstitial();
        return none();
    });
    add(F, "canShowVedioAd", "()Z",
        [this](const JavaArgs&) { return std::optional<JavaValue>(videoLoaded_); });
    add(F, "doShowVedioAd", "()V", [this](const JavaArgs&) {
        showVideo([](bool) { Java_cn_quorvel_toolkits_FunctionLibrary_onVedioAdEnd(nullptr, nullptr); });
        return none();
    });

    add(F, "doRate", "()V", log("open the rating page"));
    add(F, "alert", "(Ljava/lang/String;)V", [](const JavaArgs& a) {
        eng::MessageBox(str(a, 0), "");
        return none();
    });
    add(F, "doEventByName", "(Ljava/lang/String;)V", [this](const JavaArgs& a) {
        appendAnalytics(str(a, 0), {});
        return none();
    });
    add(F, "doEventVaule", "(Ljava/lang/String;I)V", [this](const JavaArgs& a) {
        appendAnalytics(str(a, 0), {{"value", a[1]}});
        return none();
    });
    add(F, "doEventPageStart", "(Ljava/lang/String;)V", [this](const JavaArgs& a) {
        appendAnalytics("page_start", {{"page", a[0]}});
        return none();
    });
    add(F, "doEventPageEnd", "(Ljava/lang/String;)V", [this](const JavaArgs& a) {
        appendAnalytics("page_end", {{"page", a[0]}});
        return none();
    });
    add(F, "setPlayerLevel", "(I)V", log("player level"));
    add(F, "doOpenStoreUrl", "(Ljava/lang/String;)V", log("open the store page of"));
    add(F, "doOpenStoreUrlForTavrel", "(Ljava/lang/String;)V", log("open the store page of"));
    add(F, "doListDeveloperApps", "(Ljava/lang/String;)V", log("list the developer's apps of"));
    add(F, "doSendEmail", "()V", log("send an email"));
    add(F, "showAppWall", "()V", log("show the app wall"));
    add(F, "copyToPhoto", "(Ljava/lang/String;Ljava/lang/String;)Z", [](const JavaArgs& a) {
        ENG_LOGI("desktop toolkit: no photo library to copy %s into", str(a, 0).c_str());
        return std::optional<JavaValue>(false);
    });
    add(F, "doShareImage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", log("share"));
    add(F, "setHorizontalAlignment", "(I)V", log("banner alignment"));
    add(F, "doShake", "(I)V", log("vibrate (shake)", eng::LogLevel::Debug));
    add(F, "vibrate", "(I)V", log("vibrate ms", eng::LogLevel::Debug));
    add(F, "cancelVibrate", "()V", log("cancel vibration", eng::LogLevel::Debug));
    add(F, "openWebUrl", "(Ljava/lang/String;)V", log("open the web page"));
    add(F, "downloadUrl", "(Ljava/lang/String;)Ljava/lang/String;", [](const JavaArgs& a) {
        ENG_LOGI("desktop toolkit: no download manager for %s", str(a, 0).c_str());
        return std::optional<JavaValue>(std::string());
    });
    add(F, "GetOnlineParam", "(Ljava/lang/String;)Ljava/lang/String;", [this](const JavaArgs& a) {
        const auto& values = remoteValues();
        auto it = values.find(str(a, 0));
        return std::optional<JavaValue>(it != values.end() ? platform::javaValueToString(it->second)
                                                           : std::string());
    });
    add(F, "getPackageInfo", "()Ljava/lang/String;", text(TREVALON_PACKAGE_NAME));
    add(F, "GetReleaseVersion", "()Ljava/lang/String;", text(TREVALON_VERSION_NAME));
    add(F, "GetDeviceIdentify", "()Ljava/lang/String;", text("desktop"));
    add(F, "GetInstallApps", "()Ljava/lang/String;", text(""));
    add(F, "getCurrentCountry", "()Ljava/lang/String;", text("US"));
    add(F, "getCurVersionName", "()Ljava/lang/String;", text(TREVALON_VERSION_NAME));
    add(F, "getCurVersionCode", "()I",
        [](const JavaArgs&) { return std::optional<JavaValue>(versionCode(TREVALON_VERSION_NAME)); });
    add(F, "getTotalMemory", "()Ljava/lang/String;", text(std::to_string(kTotalMemory)));
    add(F, "getMemoryFree", "()Ljava/lang/String;", text(std::to_string(kFreeMemory)));
    add(F, "getInternalToatalSpace", "()Ljava/lang/String;", text(std::to_string(kTotalMemory)));
    add(F, "isNetworkConnected", "()Z", [](const JavaArgs&) { return std::optional<JavaValue>(true); });
}

void DesktopToolkit::registerServices() {
    const char* A = platform::kAnalyticsLibraryClass;
    add(A, "trackEvent", "(Ljava/lang/String;)V", [this](const JavaArgs& a) {
        appendAnalytics(str(a, 0), {});
        return none();
    });
    add(A, "trackEvent2", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        [this](const JavaArgs& a) {
            appendAnalytics(str(a, 0), {{"key", a[1]}, {"value", a[2]}});
            return none();
        });
    add(A, "trackLevelUp", "(I)V", [this](const JavaArgs& a) {
        appendAnalytics("level_up", {{"level", a[0]}});
        return none();
    });

    // Remote values: a key the file does not hold answers as missing (the caller's default).
    const char* R = platform::kRemoteConfigLibraryClass;
    add(R, "getString", "(Ljava/lang/String;)Ljava/lang/String;",
        [this](const JavaArgs& a) -> std::optional<JavaValue> {
            const auto& values = remoteValues();
            auto it = values.find(str(a, 0));
            if (it == values.end()) return std::nullopt;
            // Every stored type can be given as text: true becomes "true" and 5 becomes "5".
            if (const auto* s = std::get_if<std::string>(&it->second)) return JavaValue(*s);
            if (const auto* b = std::get_if<bool>(&it->second))
                return JavaValue(std::string(*b ? "true" : "false"));
            if (const auto* l = std::get_if<int64_t>(&it->second)) return JavaValue(std::to_string(*l));
            char buf[64];
            // 17 significant digits are enough to read back the same double, at the price of
            // longer text: 0.1 gives "0.10000000000000001".
            std::snprintf(buf, sizeof buf, "%.17g", platform::javaValueToDouble(it->second));
            return JavaValue(std::string(buf));
        });
    add(R, "getBoolean", "(Ljava/lang/String;)Z", [this](const JavaArgs& a) -> std::optional<JavaValue> {
        const auto& values = remoteValues();
        auto it = values.find(str(a, 0));
        if (it == values.end()) return std::nullopt;
        // Text counts only as exactly "true" or "false"; "TRUE" or "1" answers as missing. Numbers
        // are true unless they are 0.
        if (const auto* s = std::get_if<std::string>(&it->second)) {
            if (*s == "true") return JavaValue(true);
            if (*s == "false") return JavaValue(false);
            return std::nullopt;
        }
        if (const auto* b = std::get_if<bool>(&it->second)) return JavaValue(*b);
        return JavaValue(platform::javaValueToDouble(it->second) != 0.0);
    });
    add(R, "getLong", "(Ljava/lang/String;)J", [this](const JavaArgs& a) -> std::optional<JavaValue> {
        const auto& values = remoteValues();
        auto it = values.find(str(a, 0));
        if (it == values.end()) return std::nullopt;
        if (const auto* l = std::get_if<int64_t>(&it->second)) return JavaValue(*l);
        if (const auto* d = std::get_if<double>(&it->second)) return JavaValue(javaLongFromDouble(*d));
        if (const auto* s = std::get_if<std::string>(&it->second)) {
            char* end = nullptr;
            const long long v = std::strtoll(s->c_str(), &end, 10);
            // The whole text must be a decimal number: "12" gives 12, while "12abc" and "1e3" stop
            // early and answer as missing. Empty text needs its own test, because strtoll ends on
            // the terminator there and it would pass as 0. A boolean also answers as missing.
            if (s->empty() || *end != '\0') return std::nullopt;
            return JavaValue(int64_t{v});
        }
        return std::nullopt;
    });
    add(R, "getDouble", "(Ljava/lang/String;)D", [this](const JavaArgs& a) -> std::optional<JavaValue> {
        const auto& values = remoteValues();
        auto it = values.find(str(a, 0));
        if (it == values.end()) return std::nullopt;
        // Integers widen to double, so a file may hold 3 where 3.0 is meant.
        if (std::holds_alternative<int64_t>(it->second) || std::holds_alternative<double>(it->second)) {
            return JavaValue(platform::javaValueToDouble(it->second));
        }
        if (const auto* s = std::get_if<std::string>(&it->second)) {
            char* end = nullptr;
            const double v = std::strtod(s->c_str(), &end);
            // The same whole-text rule as in getLong, but strtod reads exponents, so "1e3" gives
            // 1000 here.
            if (s->empty() || *end != '\0') return std::nullopt;
            return JavaValue(v);
        }
        return std::nullopt;
    });

    const char* D = platform::kDeviceLibraryClass;
    add(D, "getTotalMemory", "()J", [](const JavaArgs&) { return std::optional<JavaValue>(kTotalMemory); });
    add(D, "getMemoryFree", "()J", [](const JavaArgs&) { return std::optional<JavaValue>(kFreeMemory); });

    const char* V = platform::kRewardedAdsLibraryClass;
    add(V, "startLoadAds", "()V", [this](const JavaArgs&) {
        requestVideo();
        return none();
    });
    add(V, "requestAds", "()V", [this](const JavaArgs&) {
        requestVideo();
        return none();
    });
    // The kind argument is ignored: one loaded video serves every kind, and canShowVedioAd reports
    // the same flag.
    add(V, "isRewardedAdLoaded", "(I)Z",
        [this](const JavaArgs&) { return std::optional<JavaValue>(videoLoaded_); });
    add(V, "showReardedAd", "(I)V", [this](const JavaArgs& a) {
        ENG_LOGI("desktop toolkit: rewarded video of kind %d", num(a, 0));
        showVideo([](bool watched) {
            if (watched)
                Java_cn_quorvel_toolkits_RewardedAdsLibrary_onRewardedAdViewed(nullptr, nullptr);
            else
                Java_cn_quorvel_toolkits_RewardedAdsLibrary_onRewardedAdCanceled(nullptr, nullptr);
        });
        return none();
    });

    const char* B = platform::kBannerLibraryClass;
    add(B, "setVerticalGravity", "(I)V", [](const JavaArgs& a) {
        ENG_LOGI("desktop toolkit: native banner gravity %d", num(a, 0));
        return none();
    });
    const char* N = platform::kNativeAdsLibraryClass;
    add(N, "showBanner", "(Z)V", [this](const JavaArgs&) {
        ENG_LOGI("desktop toolkit: native banner shown");
        // The measured callback waits for the next frame, so showBanner has returned before the
        // game asks for the height, which is 0 here.
        after(0.0f,
              []() { Java_cn_quorvel_toolkits_AdmobNativeUtils_onBannerHeightMeasured(nullptr, nullptr); });
        return none();
    });
    add(N, "hideBanner", "()V", [](const JavaArgs&) {
        ENG_LOGI("desktop toolkit: native banner hidden");
        return none();
    });
    add(N, "getBannerHeight", "()F", [](const JavaArgs&) { return std::optional<JavaValue>(0.0f); });

    // Accepted and ignored. With the entry in the table the call succeeds instead of answering as
    // missing.
    add(platform::kEngineHelperClass, "setTouchIndex", "(I)V", [](const JavaArgs&) { return none(); });
}
