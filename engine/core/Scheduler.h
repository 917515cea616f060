#pragma once
// Time-driven callbacks of the main thread: per-frame updates (ordered by priority) and
// interval callbacks (interval, repeat count, delay), each owned by a target pointer that can
// be paused and resumed as a whole. Callbacks may schedule and unschedule anything, their own
// entry included, while the scheduler runs: removed entries are skipped at once and freed
// after the frame; entries added during a frame start with the next frame.
#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/SmallBlockPool.h"

namespace eng {

/// Repeat count meaning "for ever".
constexpr unsigned kRepeatForever = UINT_MAX - 1;
#ifndef CC_REPEAT_FOREVER
#define CC_REPEAT_FOREVER (UINT_MAX - 1)
#endif

class Scheduler {
  public:
    /// How many scheduled targets and callbacks the tables are made for before they grow.
    static constexpr size_t kExpectedTargets = 512;
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Schedules fn(dt) for target under key: every interval seconds (0 = every frame),
    /// repeat + 1 calls in all (kRepeatForever: no end). With delay > 0 the first call comes
    /// delay seconds after scheduling, otherwise one interval after. dt given to fn is the
    /// interval (or the frame time for interval 0). The same (key, target) again replaces
    /// the old entry. paused applies when the target has no entries yet.
    void schedule(std::function<void(float)> fn, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    /// Calls fn(dt) every frame for target; lower priority runs first. Replaces an earlier
    /// update of the same target.
    void scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> fn);
    /// Removes one entry; nothing when it does not exist.
    void unschedule(const std::string& key, void* target);
    void unscheduleUpdate(void* target);
    /// Removes every entry and the update of target, and forgets its paused state.
    void unscheduleAllForTarget(void* target);
    /// Removes everything (main-thread functions not yet run included).
    void unscheduleAll();

    /// Pauses / resumes every entry of target. A target without entries keeps no state: the
    /// paused flag given when it next schedules decides (Node passes its own state).
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    /// True when (key, target) is scheduled and not yet finished.
    bool isScheduled(const std::string& key, void* target) const;
    bool isUpdateScheduled(void* target) const;

    /// Factor applied to every dt (actions too, through the Director). Default 1.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    /// Runs fn on the main thread during the next update. Safe from any thread.
    void performFunctionInMainThread(std::function<void()> fn);

    /// Advances one frame by dt seconds (already time-scaled by the caller): updates in
    /// priority order, then interval callbacks in scheduling order, then main-thread functions.
    void update(float dt);

  private:
    struct TargetState;
    struct Timer;
    struct Update;
    TargetState* stateFor(void* target, bool paused);
    void dropStateIfEmpty(void* target);
    void killTimer(Timer* t);
    void killUpdate(Update* u);
    bool fire(Timer* t, float dt);
    void tick(Timer* t, float dt);
    void compact();

    PoolHashMap<void*, std::unique_ptr<TargetState>> targets_;
    std::vector<Timer*> timers_;
    std::vector<Update*> updates_;
    std::vector<Update*> pendingUpdates_;
    bool ticking_ = false;
    bool needsCompact_ = false;
    float timeScale_ = 1.0f;

    std::mutex mainThreadMutex_;
    std::vector<std::function<void()>> mainThreadFns_;
    std::vector<std::function<void()>> runningFns_;
};

}  // namespace eng
