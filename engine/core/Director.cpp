/*
 * Drives the frame loop from one shared instance: each step runs the hooks, switches scenes,
 * advances timers and actions, then drains the autorelease pool. Scene changes pass through a
 * single pending slot, so a scene asked for in mid-frame is swapped in only at two fixed points of
 * the step. Drawing is a separate call that visits the running scene and then the notification
 * node. The frame and design sizes together yield the scale and viewport, recomputed whenever
 * either is set.
 */
#include "core/Director.h"

#include <algorithm>

#include "core/ActionManager.h"
#include "core/AutoreleasePool.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Scene.h"
#include "core/Scheduler.h"

namespace eng {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it safely.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      eventDispatcher_(new EventDispatcher()) {
    updateViewport();
}

Director::~Director() {
    delete eventDispatcher_;
    delete actionManager_;
    delete scheduler_;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENG_LOGE("Director::runWithScene: null scene");
        return;
    }
    // With a scene running or a step under way, the scene only becomes pending; otherwise it is
    // entered at once, before this call returns.
    if (runningScene_ || stepping_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    runningScene_ = scene;
    scene->onEnter();
    // onEnter may already have ended this scene, for instance through reset(), and then the second
    // callback must not follow.
    if (runningScene_ == scene) scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENG_LOGE("Director::replaceScene: null scene");
        return;
    }
    // Retained before the old pending scene is released, so queuing the same scene twice cannot
    // destroy it.
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
}

void Director::retireRunningScene() {
    Scene* old = runningScene_;
    if (!old) return;
    // Cleared before the callbacks, so a nested call finds nothing to retire and the scene is not
    // exited twice.
    runningScene_ = nullptr;
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    old->release();
}

void Director::applyPendingScene() {
    if (!nextScene_) return;
    Scene* next = nextScene_;
    // Emptied first: a scene queued by the callbacks below stays pending for the next call.
    nextScene_ = nullptr;
    if (next == runningScene_) {
        next->release();
        return;
    }
    retireRunningScene();
    runningScene_ = next;  // takes over the reference held as the pending scene
    next->onEnter();
    if (runningScene_ == next) next->onEnterTransitionDidFinish();
}

void Director::step(float dt) {
    stepping_ = true;
    ++totalFrames_;

    runningHooks_ = true;
    // Hooks added by a hook lie beyond this count and first run in the next step.
    const size_t nHooks = hooks_.size();
    for (size_t i = 0; i < nHooks; ++i) {
        if (!hooks_[i]->alive) continue;
        std::shared_ptr<StepHook> h = hooks_[i];  // keeps the function alive if it removes itself
        h->fn(dt);
    }
    runningHooks_ = false;
    dropDeadHooks();

    applyPendingScene();
    // Hooks got the raw dt; timers and actions get the scaled one, so at time scale 0.5 a 0.02 s
    // frame advances them by 0.01 s.
    const float scaled = dt * scheduler_->getTimeScale();
    scheduler_->update(scaled);
    actionManager_->update(scaled);
    // A scene queued by a timer or action enters here, in time for the next draw, but gets its
    // first update in the next step.
    applyPendingScene();
    actionManager_->purgeStopped();  // the nodes of a scene that just left may go with the pool

    AutoreleasePool::drain();
    stepping_ = false;
    if (stepEnd_) stepEnd_();
}

void Director::drawScene(Renderer* renderer) {
    if (runningScene_) runningScene_->visit(renderer, AffineTransform::IDENTITY);
    if (notificationNode_) notificationNode_->visit(renderer, AffineTransform::IDENTITY);
}

void Director::setNotificationNode(Node* node) {
    if (node == notificationNode_) return;
    if (node) {
        node->retain();
        node->onEnter();
    }
    Node* old = notificationNode_;
    notificationNode_ = node;
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
    }
}

void Director::setFrameSize(float width, float height) {
    frameSize_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    updateViewport();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width <= 0.0f || height <= 0.0f) {
        ENG_LOGE("Director: design resolution %gx%g refused", width, height);
        return;
    }
    designSize_ = Size(width, height);
    updateViewport();
}

void Director::updateViewport() {
    // Show-all: the whole canvas fits, centred, with bars on the sides that do not fill.
    scale_ = std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    const float w = designSize_.width * scale_;
    const float h = designSize_.height * scale_;
    // A 1080 x 1280 frame with a 720 x 1280 design gives scale min(1.5, 1) = 1 and bars 180 wide
    // left and right.
    viewport_ = Rect((frameSize_.width - w) * 0.5f, (frameSize_.height - h) * 0.5f, w, h);
}

Vec2 Director::convertFrameToDesign(const Vec2& framePoint) const {
    if (scale_ <= 0.0f) return Vec2::ZERO;
    // Frame y counts down from the top, design y up from the bottom. Points on the bars map
    // outside the design area, not to its edge.
    const float fromBottom = frameSize_.height - framePoint.y;
    return {(framePoint.x - viewport_.origin.x) / scale_, (fromBottom - viewport_.origin.y) / scale_};
}

void Director::setAnimationInterval(float seconds) {
    if (seconds <= 0.0f) {
        ENG_LOGE("Director: animation interval %g refused", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::addStepHook(const std::string& key, std::function<void(float)> fn) {
    for (auto& h : hooks_) {
        if (h->key == key) h->alive = false;
    }
    hooks_.push_back(std::make_shared<StepHook>(StepHook{key, std::move(fn), true}));
    // While hooks run, dead ones are only flagged, because erasing would shift the indices step()
    // is using.
    if (!runningHooks_) dropDeadHooks();
}

void Director::removeStepHook(const std::string& key) {
    for (auto& h : hooks_) {
        if (h->key == key) h->alive = false;
    }
    if (!runningHooks_) dropDeadHooks();
}

void Director::dropDeadHooks() {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const auto& h) { return !h->alive; }),
                 hooks_.end());
}

// Scenes leave before actions, timers and listeners are cleared, so whatever their exit callbacks
// start is removed too. Step hooks stay registered.
void Director::reset() {
    animating_ = true;
    setNotificationNode(nullptr);
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    retireRunningScene();
    // Exit callbacks may have queued a scene again; drop it too.
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.0f);
    eventDispatcher_->removeAllEventListeners();
    NotificationCenter::getInstance()->removeEveryObserver();
    AutoreleasePool::drain();
    // Releasing objects may have freed nodes that held the last reference to others.
    actionManager_->removeAllActions();
    AutoreleasePool::drain();

    frameSize_ = Size(720.0f, 1280.0f);
    designSize_ = Size(720.0f, 1280.0f);
    updateViewport();
    animationInterval_ = 1.0f / 60.0f;
    totalFrames_ = 0;
    ended_ = false;
    stepping_ = false;
}

}  // namespace eng
