/*
 * Runs a game world frame by frame at a fixed 1/60 s and feeds it touches, keys and scripted
 * advert outcomes, so that time is a count of frames and not the wall clock. Construction resets
 * the shared Director and points files and settings at the given folders; destruction tears that
 * world down again. Inputs are stamped through nextInputTime(), which uses up the part of a frame
 * that advanceToMusic() leaves in pending_. Stepping in between discards that part, so the input
 * has to follow advanceToMusic() directly.
 */
#include "testing/HeadlessApp.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Node.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "render/RenderCaches.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "testing/SceneDump.h"

namespace eng::testing {
namespace {
constexpr float kFrame = 1.0f / 60.0f;

// One hook shared by all instances, built on first use and empty until setVideoScriptHook() fills
// it.
HeadlessApp::VideoScriptHook& videoScriptHook() {
    static HeadlessApp::VideoScriptHook hook;
    return hook;
}

// First node named `name` below n (not n itself), children in drawing order, depth first.
Node* findDescendant(Node* n, const std::string& name) {
    for (Node* c : n->getChildren()) {
        if (c->getName() == name) return c;
        if (Node* hit = findDescendant(c, name)) return hit;
    }
    return nullptr;
}
}  // namespace

HeadlessApp::HeadlessApp(const std::string& assetRoot, const std::string& writableDir, uint32_t seed) {
    Director* d = Director::getInstance();
    d->reset();
    FileUtils::getInstance()->setAssetRoot(assetRoot);
    FileUtils::getInstance()->setWritablePath(writableDir);
    // Closes a store left open on an earlier path; the next getInstance() opens settings.db in
    // writableDir.
    UserDefault::destroyInstance();
    Random::shared().seed(seed);
    d->setFrameSize(720.0f, 1280.0f);
    d->setDesignResolutionSize(720.0f, 1280.0f, ResolutionPolicy::SHOW_ALL);
    d->setAnimationInterval(kFrame);
    // The lambda holds this, so the destructor has to clear the clock before the object goes.
    d->getEventDispatcher()->setInputClock([this] { return clock(); });
}

HeadlessApp::~HeadlessApp() {
    input_.touchCancel();
    Director::getInstance()->getEventDispatcher()->setInputClock(nullptr);
    Director::getInstance()->reset();
    // Cached pictures, frames and fonts belong to the world that is going away.
    purgeRenderCaches();
    // So does the sound: a track left playing would run on in the next world's clock.
    AudioEngine::destroyInstance();
}

void HeadlessApp::stepFrames(int n) {
    pending_ = 0.0;  // whole frames again
    for (int i = 0; i < n; ++i) {
        Director::getInstance()->step(kFrame);
        ++frames_;
        if (afterFrame_) afterFrame_();
    }
}

void HeadlessApp::step(float seconds) {
    pending_ = 0.0;
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0f)) return;
    // Rounds to the nearest frame: 0.1 s gives 6 frames, 0.005 s gives none.
    stepFrames(static_cast<int>(std::lround(seconds / kFrame)));
}

// Multiplied from the count rather than summed, so rounding errors do not pile up over a long run.
double HeadlessApp::clock() const { return static_cast<double>(frames_) * kFrame; }

bool HeadlessApp::advanceToMusic(double seconds, std::string* error) {
    AudioEngine* audio = AudioEngine::getInstance();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!audio->isBackgroundMusicPlaying()) return fail("no music is playing");
    // Counts the part of a frame still owed, so asking for the same moment twice succeeds and an
    // earlier one fails.
    const double standing = audio->getMusicPosition() + pending_;
    if (standing > seconds + 1e-9) {
        return fail("the music is at " + std::to_string(standing) + " s, past " + std::to_string(seconds) + " s");
    }
    pending_ = 0.0;
    // A frame moves the music by one frame's time, so the moment lies less than a frame ahead.
    for (double at = audio->getMusicPosition(); at + kFrame <= seconds + 1e-9;) {
        stepFrames(1);
        const double next = audio->getMusicPosition();
        if (!audio->isBackgroundMusicPlaying()) return fail("the music stopped before " + std::to_string(seconds) + " s");
        // Without this check a track that stands still or jumps back could keep the loop running
        // forever.
        if (!(next > at)) return fail("the music does not move");
        at = next;
    }
    const double left = seconds - audio->getMusicPosition();
    // From 0 s to a target of 0.04 s, two frames run and about 0.0067 s stays pending.
    pending_ = left > 1e-9 ? std::min(left, static_cast<double>(kFrame)) : 0.0;
    return true;
}

double HeadlessApp::nextInputTime() {
    if (!(pending_ > 0.0)) return clock();
    // Read before stepFrames(), which zeroes pending_ and moves the clock on by a whole frame.
    const double at = clock() + pending_;
    stepFrames(1);  // the frame that holds the moment; the input is handled after it
    return at;
}

void HeadlessApp::tap(float x, float y) {
    input_.touchDown({x, y}, nextInputTime());
    stepFrames(1);
    input_.touchUp({x, y}, clock());
}

void HeadlessApp::press(float x, float y) { input_.touchDown({x, y}, nextInputTime()); }
void HeadlessApp::move(float x, float y) { input_.touchMove({x, y}, nextInputTime()); }
void HeadlessApp::release(float x, float y) { input_.touchUp({x, y}, nextInputTime()); }

void HeadlessApp::cancel() { input_.touchCancel(); }

void HeadlessApp::drag(float x1, float y1, float x2, float y2, float seconds) {
    // At least one frame, so even a drag of zero seconds makes one move, which ends at the target.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
    input_.touchDown({x1, y1}, nextInputTime());
    for (int i = 1; i <= frames; ++i) {
        stepFrames(1);
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        input_.touchMove({x1 + (x2 - x1) * t, y1 + (y2 - y1) * t});
    }
    input_.touchUp({x2, y2});
}

bool HeadlessApp::key(const std::string& name) {
    // Called only to run the frame owed by advanceToMusic(); the key itself carries no time.
    nextInputTime();
    if (input_.keyTap(name)) return true;
    ENG_LOGE("HeadlessApp::key: unknown key '%s'", name.c_str());
    return false;
}

// Walks the path from the running scene, whose own name is not matched. Empty parts are skipped,
// so "/a//b/" equals "a/b" and "" gives the scene itself; null when a part is not found.
eng::Node* HeadlessApp::find(const std::string& path) const {
    Node* n = Director::getInstance()->getRunningScene();
    size_t pos = 0;
    while (n && pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        const std::string name = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (name.empty()) {
            if (slash >= path.size()) break;
            continue;
        }
        Node* next = n->getChildByName(name);
        // A direct child wins over a deeper node. The first hit is final: "a/b" fails if that a
        // has no b below it, even if another a does.
        if (!next) next = findDescendant(n, name);
        n = next;
        if (slash >= path.size()) break;
    }
    return n;
}

eng::Scene* HeadlessApp::runningScene() const { return Director::getInstance()->getRunningScene(); }

std::string HeadlessApp::dump() const { return dumpWorldJson(); }

bool HeadlessApp::video(const std::string& outcome, float lateSeconds) {
    if (!videoScriptHook()) {
        ENG_LOGE("HeadlessApp::video: no advert simulator is installed");
        return false;
    }
    if (!videoScriptHook()(outcome, lateSeconds)) {
        ENG_LOGE("HeadlessApp::video: unknown outcome '%s'", outcome.c_str());
        return false;
    }
    return true;
}

// Replaces the hook for every instance; an empty one makes video() fail again.
void HeadlessApp::setVideoScriptHook(VideoScriptHook hook) { videoScriptHook() = std::move(hook); }

}  // namespace eng::testing
