/*
 * Keeps one flat list of registered listeners and turns each touch or key into a series of
 * callbacks. A key or a new touch takes its listeners from orderedListeners, which filters and
 * sorts that list for the single event; listeners that claim the touch are stored in touches_
 * under the finger id. Later phases of the finger go through continueTouch, which calls the stored
 * claimers without ordering anything again, and does nothing for an id that has no entry. Delivery
 * runs over retained snapshots and asks canReceive again before each callback, because a callback
 * may change listeners_ or touches_ or dispatch further events.
 */
#include "core/EventDispatcher.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/Director.h"
#include "core/Log.h"
#include "core/Node.h"
#include "core/Scene.h"

namespace eng {
namespace {
// A retained copy of the listeners to call, so callbacks may register and unregister
// listeners (their own included) while the event is delivered.
class ListenerSnapshot {
  public:
    explicit ListenerSnapshot(std::vector<EventListener*> v) : v_(std::move(v)) {
        for (EventListener* l : v_) l->retain();
    }
    ~ListenerSnapshot() {
        for (EventListener* l : v_) l->release();
    }
    // A copy would release the same references a second time without having retained them.
    ListenerSnapshot(const ListenerSnapshot&) = delete;
    ListenerSnapshot& operator=(const ListenerSnapshot&) = delete;
    const std::vector<EventListener*>& get() const { return v_; }

  private:
    std::vector<EventListener*> v_;
};

// Numbers the wanted nodes in drawing order (children with z < 0, the node, the others).
// Invisible nodes count too: an invisible full-screen blocker must still take touches.
void numberInDrawOrder(Node* n, const std::unordered_set<Node*>& wanted, std::unordered_map<Node*, long>& out,
                       long& next) {
    // The split relies on children being sorted by ascending local z. For a node with two leaf
    // children at z -1 and z 2, all wanted, the first child gets 0, the node 1 and the second
    // child 2.
    const auto& children = n->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i], wanted, out, next);
    if (wanted.count(n)) out[n] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], wanted, out, next);
}
}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

EventListenerTouchOneByOne* EventDispatcher::addTouchBlocker(Node* node) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Swallowing takes effect only together with a claim, so the blocker has to answer true for
    // the delivery loop to stop at it.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        ENG_LOGE("EventDispatcher: null listener or node");
        return;
    }
    if (listener->registered_) {
        ENG_LOGE("EventDispatcher: listener already registered");
        return;
    }
    // The node is stored without being retained, while canReceive dereferences it. Its listeners
    // must therefore be unregistered before the node is destroyed.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->order_ = nextOrder_++;
    listener->registered_ = true;
    listener->retain();
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        ENG_LOGE("EventDispatcher: null listener");
        return;
    }
    if (listener->registered_) {
        ENG_LOGE("EventDispatcher: listener already registered");
        return;
    }
    // A null node_ is what marks the listener as fixed-priority for canReceive and
    // orderedListeners. Priority 0 is sorted into the group that runs after the scene graph.
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->order_ = nextOrder_++;
    listener->registered_ = true;
    listener->retain();
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    // Cleared before release, which may destroy the listener. A snapshot or a claimed touch may
    // still hold it, and the false flag makes canReceive turn it away there.
    listener->registered_ = false;
    listener->node_ = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    // Matches are collected first because removeEventListener erases from listeners_, which would
    // invalidate a loop running over it.
    std::vector<EventListener*> mine;
    for (EventListener* l : listeners_)
        if (l->node_ == node) mine.push_back(l);
    for (EventListener* l : mine) removeEventListener(l);
}

// Iterates over a copy since each removal shrinks listeners_. Touches in progress are then dropped
// without a cancelled callback, so later phases of those fingers find no entry.
void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all = listeners_;
    for (EventListener* l : all) removeEventListener(l);
    while (!touches_.empty()) endTouch(touches_.begin());
}

size_t EventDispatcher::getListenerCount() const { return listeners_.size(); }

bool EventDispatcher::canReceive(const EventListener* l) const {
    if (!l->registered_ || !l->enabled_) return false;
    if (!l->node_) return true;
    return l->node_->isRunning() && !l->node_->isPaused();
}

std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Type type) const {
    std::vector<EventListener*> before, graph, after;
    std::unordered_set<Node*> nodes;
    for (EventListener* l : listeners_) {
        if (l->type_ != type || !canReceive(l)) continue;
        if (l->node_) {
            graph.push_back(l);
            nodes.insert(l->node_);
        } else if (l->fixedPriority_ < 0) {
            before.push_back(l);
        } else {
            after.push_back(l);
        }
    }
    // order_ is different for each registration, so equal priorities still have a definite order;
    // std::sort is not stable and would not keep one by itself.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);

    std::vector<EventListener*> out = before;
    if (!graph.empty()) {
        // The tree is walked again for each event that has a scene-graph candidate, so changes of
        // z order or parent count from the next event on without any cached order to invalidate.
        std::unordered_map<Node*, long> drawIndex;
        long next = 0;
        if (Scene* scene = Director::getInstance()->getRunningScene())
            numberInDrawOrder(scene, nodes, drawIndex, next);
        // Nodes not reached from the running scene are off the stage and get nothing.
        graph.erase(std::remove_if(graph.begin(), graph.end(),
                                   [&](EventListener* l) { return !drawIndex.count(l->node_); }),
                    graph.end());
        // With draw indices 0, 1 and 2, the listener on index 2 is called first. Listeners on the
        // same node share an index and run in registration order.
        std::sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            long ia = drawIndex[a->node_], ib = drawIndex[b->node_];
            if (ia != ib) return ia > ib;  // drawn last = on top = asked first
            return a->order_ < b->order_;
        });
        out.insert(out.end(), graph.begin(), graph.end());
    }
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

double EventDispatcher::getInputTime() const {
    if (inputClock_) return inputClock_();
    // Set on the first call that uses the default clock, so its times count up from about zero at
    // that moment.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& p, double timestamp) {
    // Resolved once here, so that cancelling a lost touch and beginning the new one carry the same
    // time.
    if (std::isnan(timestamp)) timestamp = getInputTime();
    // A second "began" for a finger still down: the old touch was lost, cancel it first.
    if (touches_.count(id)) dispatchTouchCancelled(id, touches_[id].touch->getLocation(), timestamp);

    auto* touch = new Touch(id, p, timestamp);
    ActiveTouch active;
    active.touch = touch;
    ListenerSnapshot snap(orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE));
    Event ev(Event::Type::TOUCH);
    for (EventListener* l : snap.get()) {
        if (!canReceive(l)) continue;  // removed or disabled by an earlier callback
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        if (!tl->onTouchBegan) continue;
        ev.setCurrentTarget(l->node_);
        auto began = tl->onTouchBegan;  // a copy: the callback may replace it
        bool claimed = began(touch, &ev);
        // A listener that unregistered itself inside the callback is not recorded even if it
        // returned true, and its swallow flag is not looked at, so the touch goes on to the next
        // listener.
        if (claimed && l->registered_) {
            // The snapshot gives up its references when this method returns; this one keeps the
            // claimer alive until endTouch releases it.
            tl->retain();
            active.claimers.push_back(tl);
            if (tl->isSwallowTouches()) break;
        }
        if (ev.isStopped()) break;
    }
    // Nobody claimed the touch, so no entry is stored and its later phases are ignored.
    if (active.claimers.empty()) {
        touch->release();
        return;
    }
    if (touches_.count(id)) {
        // A callback began the same finger again meanwhile; ours wins, the other is cancelled.
        dispatchTouchCancelled(id, touches_[id].touch->getLocation(), timestamp);
    }
    touches_[id] = std::move(active);
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& p, double timestamp) {
    continueTouch(id, p, timestamp, Phase::MOVED);
}
void EventDispatcher::dispatchTouchEnded(int id, const Vec2& p, double timestamp) {
    continueTouch(id, p, timestamp, Phase::ENDED);
}
void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& p, double timestamp) {
    continueTouch(id, p, timestamp, Phase::CANCELLED);
}

void EventDispatcher::continueTouch(int id, const Vec2& p, double timestamp, Phase phase) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* touch = it->second.touch;
    // endTouch, called below or by a callback that ends this finger, releases the stored touch;
    // this reference keeps it valid until the last callback has returned.
    touch->retain();
    touch->moveTo(p, std::isnan(timestamp) ? getInputTime() : timestamp);
    // Taken before endTouch, which erases the entry that owns the claimer list.
    ListenerSnapshot snap(
        std::vector<EventListener*>(it->second.claimers.begin(), it->second.claimers.end()));
    if (phase != Phase::MOVED) endTouch(it);  // over before the callbacks: they may begin a new one
    Event ev(Event::Type::TOUCH);
    for (EventListener* l : snap.get()) {
        // A claimer that is disabled or paused just now misses this phase. After a missed move it
        // stays in the list and can get the next one.
        if (!canReceive(l)) continue;
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        ev.setCurrentTarget(l->node_);
        // A copy: the callback may replace its own function.
        auto fn = phase == Phase::MOVED   ? tl->onTouchMoved
                  : phase == Phase::ENDED ? tl->onTouchEnded
                                          : tl->onTouchCancelled;
        if (fn) fn(touch, &ev);
        // The event object is new for each phase, so stopping a move does not hold back the later
        // end from the other claimers.
        if (ev.isStopped()) break;
    }
    touch->release();
}

void EventDispatcher::endTouch(std::map<int, ActiveTouch>::iterator it) {
    // The entry is moved out and erased before anything is released, so the map is already
    // consistent if a destructor run by a release comes back to the dispatcher. The iterator is
    // invalid afterwards.
    ActiveTouch at = std::move(it->second);
    touches_.erase(it);
    for (EventListenerTouchOneByOne* l : at.claimers) l->release();
    if (at.touch) at.touch->release();
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    ListenerSnapshot snap(orderedListeners(EventListener::Type::KEYBOARD));
    Event ev(Event::Type::KEYBOARD);
    for (EventListener* l : snap.get()) {
        if (!canReceive(l)) continue;
        auto* kl = static_cast<EventListenerKeyboard*>(l);
        ev.setCurrentTarget(l->node_);
        // Copied for the same reason as the touch callbacks: the handler may assign a new function
        // to its own listener while it runs.
        auto fn = pressed ? kl->onKeyPressed : kl->onKeyReleased;
        if (fn) fn(key, &ev);
        if (ev.isStopped()) break;
    }
}

}  // namespace eng
