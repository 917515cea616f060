/*
 * Runs one interstitial or scene-pop step at a time behind a touch blocker. A step keeps its
 * callback in a member and waits for a short timer, the platform's close report or the blocker's
 * timeout. For an interstitial, whichever comes first goes through afterCallAdsCanceld, which
 * moves the callback out and disarms the rest, so it runs once. The two kinds of step share one
 * cleanup, so ending either also drops the other's callback and timer.
 */
#include "platform/FullAdsHandler.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "kit/FullTouchDialog.h"
#include "platform/CPlatformDelegateClass.h"

namespace {
constexpr const char* kBlockerName = "dialog_banLayer";
constexpr int kBlockerZ = 10000;
constexpr float kShortDelay = 0.1f;
constexpr const char* kSkipTimer = "FullAdsHandler_skip";
constexpr const char* kPopSceneTimer = "FullAdsHandler_popScene";

void removeBlocker() {
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
        scene->removeChildByName(kBlockerName);
}
}  // namespace

FullAdsHandler* FullAdsHandler::getInstance() {
    static FullAdsHandler* instance = new FullAdsHandler();
    return instance;
}

void FullAdsHandler::putUpBlocker() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Without a scene there is no blocker and so no timeout; the step then ends only by its timer
    // or the platform's close report.
    if (scene == nullptr) {
        ENG_LOGW("interstitial: no running scene for the blocker");
        return;
    }
    FullTouchDialog* blocker = FullTouchDialog::create();
    blocker->setTimeoutCallback_fuc([this](FullTouchDialog*) { afterCallAdsCanceld(); });
    scene->addChild(blocker, kBlockerZ, kBlockerName);
}

void FullAdsHandler::showFull(Callback callback, bool skip) {
    putUpBlocker();
    FullCancelCallback = std::move(callback);
    if (skip || !CPlatformDelegateClass::getInstance()->isFullAdFinished()) {
        eng::Director::getInstance()->getScheduler()->schedule(
            [this](float) {
                eng::Director::getInstance()->getScheduler()->unschedule(kSkipTimer, this);
                afterCallAdsCanceld();
            },
            this, kShortDelay, 0, 0.0f, false, kSkipTimer);
        return;
    }
    showAvailableFull();
}

void FullAdsHandler::showAvailableFull() {
    CPlatformDelegateClass* platform = CPlatformDelegateClass::getInstance();
    // Set before the show call, so that a close reported during that call still ends the step.
    platform->setFullAdClosedCallback([this]() { afterCallAdsCanceld(); });
    platform->doShowInterstitialAd();
}

void FullAdsHandler::afterCallAdsCanceld() {
    removeBlocker();
    // A late second report, or a blocker timing out during a pop step, stops here with only the
    // blocker removed.
    if (!FullCancelCallback) return;
    // The step is cleaned before the callback runs, so a callback that starts the next
    // interstitial keeps it.
    Callback callback = std::move(FullCancelCallback);
    cleanFullCallbacks();
    callback();
}

void FullAdsHandler::onPopScene(Callback callback) {
    putUpBlocker();
    OnPopSceneCallback = std::move(callback);
    eng::Director::getInstance()->getScheduler()->schedule(
        [this](float) {
            eng::Director::getInstance()->getScheduler()->unschedule(kPopSceneTimer, this);
            removeBlocker();
            if (!OnPopSceneCallback) return;
            // Moved to a local first, because the cleanup below empties the member.
            Callback callback = std::move(OnPopSceneCallback);
            cleanFullCallbacks();
            callback();
        },
        this, kShortDelay, 0, 0.0f, false, kPopSceneTimer);
}

// Leaves the blocker up; after a bare cancel, its timeout takes it down.
void FullAdsHandler::cleanFullCallbacks() {
    FullCancelCallback = nullptr;
    OnPopSceneCallback = nullptr;
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    scheduler->unschedule(kSkipTimer, this);
    scheduler->unschedule(kPopSceneTimer, this);
    CPlatformDelegateClass::getInstance()->setFullAdClosedCallback(nullptr);
}
