#pragma once
// The Director runs the frame loop: one running scene, the scheduler, the action manager and
// the event dispatcher, the window (frame) size and the design resolution.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;

enum class ResolutionPolicy {
    /// The whole design canvas is shown, scaled by min(frameW/designW, frameH/designH),
    /// centred in the frame with bars where the aspect ratios differ.
    SHOW_ALL,
};

class Director {
  public:
    /// The one director (created on first use, lives for the process).
    static Director* getInstance();

    /// Makes scene the running scene now when none runs (it enters the stage at once);
    /// otherwise the same as replaceScene.
    void runWithScene(Scene* scene);
    /// Makes scene (retained) the running scene at the start of the next frame, or at the
    /// end of the current one when called during step(); the old scene leaves the stage, is
    /// cleaned up and released. The last request in a frame wins.
    void replaceScene(Scene* scene);
    /// The running scene, or nullptr (not retained).
    Scene* getRunningScene() const { return runningScene_; }

    /// One frame of dt seconds: step hooks (unscaled dt), a scene change asked for before the
    /// frame, the scheduler and the actions (dt x time scale), a scene change asked for during
    /// the frame, then the autorelease pool is drained and the step-end hook runs.
    void step(float dt);
    /// Draws the running scene through renderer (nothing when there is none), then the
    /// notification node.
    void drawScene(Renderer* renderer);

    /// A node drawn above whatever scene runs (notices that every screen must show): retained
    /// and on the stage from now on, so its schedules and actions run; it outlives scene changes,
    /// is offered no touch, and goes with reset(). Null takes the current one off.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return notificationNode_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    /// Window size in pixels (default 720 x 1280).
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    /// Design canvas in points; visible size = design size under SHOW_ALL.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    Size getWinSize() const { return designSize_; }
    /// Pixels per design point.
    float getDesignScale() const { return scale_; }
    /// The frame rectangle (pixels, origin bottom-left) the design canvas is drawn into.
    const Rect& getViewport() const { return viewport_; }
    /// A frame pixel position (origin top-left, y down) as a design point (y up).
    Vec2 convertFrameToDesign(const Vec2& framePoint) const;

    /// Seconds per frame (default 1/60).
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return animationInterval_; }
    /// Frames stepped since start (or the last reset).
    unsigned long long getTotalFrames() const { return totalFrames_; }

    /// Stops / restarts the frame loop (the app in the background): while stopped, the loop
    /// that drives step() runs no frames, and the time away is not passed on as one long frame.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimationRunning() const { return animating_; }

    /// Asks the frame loop to stop.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    /// fn(dt) runs at the start of every step with the unscaled dt. A key added again
    /// replaces the old hook. Hooks survive reset() (services install them once).
    void addStepHook(const std::string& key, std::function<void(float)> fn);
    void removeStepHook(const std::string& key);
    /// fn runs at the very end of every step, once the step is over (isStepping() false) and
    /// before the frame is drawn: a service finishes there what the step's work began. One
    /// function (a later call replaces it, null removes it); it survives reset().
    void setStepEndHook(std::function<void()> fn) { stepEnd_ = std::move(fn); }
    /// True while step() runs.
    bool isStepping() const { return stepping_; }

    /// Tears the world down: the running and pending scenes leave the stage and are released,
    /// scheduler, actions, listeners and notifications are cleared, the pool is drained and
    /// the sizes, interval, time scale and frame count return to their defaults.
    void reset();

  private:
    Director();
    ~Director();
    void applyPendingScene();
    /// Takes the running scene off the stage and releases it.
    void retireRunningScene();
    void dropDeadHooks();
    void updateViewport();

    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    Node* notificationNode_ = nullptr;
    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;

    Size frameSize_{720.0f, 1280.0f};
    Size designSize_{720.0f, 1280.0f};
    float scale_ = 1.0f;
    Rect viewport_{0.0f, 0.0f, 720.0f, 1280.0f};
    float animationInterval_ = 1.0f / 60.0f;
    bool animating_ = true;
    unsigned long long totalFrames_ = 0;
    bool ended_ = false;
    bool stepping_ = false;

    struct StepHook {
        std::string key;
        std::function<void(float)> fn;
        bool alive = true;
    };
    std::vector<std::shared_ptr<StepHook>> hooks_;  // shared: a hook may remove itself while running
    bool runningHooks_ = false;
    std::function<void()> stepEnd_;
};

}  // namespace eng
