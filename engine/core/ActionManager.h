#pragma once
// Runs the actions of every node, one vector per target, in the order they were started.
// Actions and targets stay alive while they run (retained); actions may be started and
// stopped from inside actions and callbacks: stopped ones are skipped at once and freed after
// the frame, ones started during a frame take their first step in the next frame. A node is
// released by the manager at the end of the frame in which its last action stopped.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/SmallBlockPool.h"

namespace eng {

class Action;
class Node;

class ActionManager {
  public:
    /// How many nodes with actions the tables are made for before they grow.
    static constexpr size_t kExpectedTargets = 512;
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts action on target (both retained while it runs); paused applies when the target
    /// has no running actions yet. An action that already runs is refused (logged).
    void addAction(Action* action, Node* target, bool paused);
    /// Stops and removes actions; nothing when none match.
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    /// The first running action of target with the tag, or nullptr (not retained).
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// Total number of running actions.
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    /// Advances every unpaused action by dt seconds.
    void update(float dt);
    /// Lets go of the targets whose actions have all been stopped. Stopping between frames
    /// only flags them (so that tearing down a big scene stays linear); update() and
    /// removeAllActions() purge too, and Director::step once more before the pool drains.
    void purgeStopped();

  private:
    struct Entry;
    Entry* find(const Node* target) const;
    void removeAt(Entry* e, size_t index);
    void compact();

    PoolHashMap<const Node*, Entry*> byTarget_;
    std::vector<Entry*> entries_;
    bool ticking_ = false;
    bool needsCompact_ = false;
    std::vector<Node*> releaseScratch_;  // reused by compact()
};

}  // namespace eng
