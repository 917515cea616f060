#include "core/ActionManager.h"

#include <algorithm>

#include "core/Action.h"
#include "core/Log.h"
#include "core/Node.h"

namespace eng {

struct ActionManager::Entry {
    ENG_POOLED_ALLOCATION
    Node* target;                 // retained while the entry exists
    PoolVector<Action*> actions;  // retained; a null slot is a removed action awaiting compaction
    size_t live = 0;               // non-null slots
    bool paused = false;
    bool dead = false;  // no live actions left; freed at the next compaction
};

// Sized for a busy scene (a coin shower runs actions on a few hundred nodes at once), so the
// table is not rebuilt in the middle of play.
ActionManager::ActionManager() {
    byTarget_.reserve(kExpectedTargets);
    entries_.reserve(kExpectedTargets);
}

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget()) {
        ENG_LOGE("ActionManager::addAction: the action already runs");
        return;
    }
    Entry* e = find(target);
    if (!e) {
        e = new Entry{target, {}, 0, paused, false};
        target->retain();
        byTarget_[target] = e;
        entries_.push_back(e);
    }
    action->retain();
    e->actions.push_back(action);
    ++e->live;
    action->startWithTarget(target);
}

void ActionManager::removeAt(Entry* e, size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    e->actions[index] = nullptr;
    --e->live;
    a->stop();
    if (e->live == 0 && !e->dead) {
        e->dead = true;
        byTarget_.erase(e->target);
    }
    needsCompact_ = true;
    if (ticking_) {
        // Freed after the frame: the action may be the one running now. Keep it alive.
        a->autorelease();
    } else {
        a->release();
    }
}

void ActionManager::removeAllActions() {
    std::vector<Entry*> all = entries_;
    for (Entry* e : all) {
        for (size_t i = 0; i < e->actions.size(); ++i) removeAt(e, i);
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) removeAt(e, i);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* e = find(action->getTarget());
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] == action) {
            removeAt(e, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeAt(e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) removeAt(e, i);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    return e ? e->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const Entry* e : entries_) n += e->live;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    compact();
    ticking_ = true;
    // Entries and actions added during the frame lie beyond the counts taken here.
    const size_t nEntries = entries_.size();
    for (size_t i = 0; i < nEntries; ++i) {
        Entry* e = entries_[i];
        if (e->dead || e->paused) continue;
        const size_t nActions = e->actions.size();
        for (size_t j = 0; j < nActions; ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            a->step(dt);
            // The step may have stopped the action, or every action of the target.
            if (e->actions[j] == a && a->isDone()) removeAt(e, j);
            if (e->dead || e->paused) break;
        }
    }
    ticking_ = false;
    compact();
}

void ActionManager::purgeStopped() { compact(); }

void ActionManager::compact() {
    if (!needsCompact_ || ticking_) return;
    needsCompact_ = false;
    // The list keeps its capacity from one compaction to the next (no allocation per frame).
    std::vector<Node*> toRelease = std::move(releaseScratch_);
    toRelease.clear();
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](Entry* e) {
        if (e->dead) {
            toRelease.push_back(e->target);
            delete e;
            return true;
        }
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        return false;
    });
    entries_.erase(it, entries_.end());
    // Releasing a target may destroy it, and its destructor calls back into this manager.
    for (Node* n : toRelease) n->release();
    toRelease.clear();
    if (releaseScratch_.capacity() < toRelease.capacity()) releaseScratch_ = std::move(toRelease);
}

}  // namespace eng
