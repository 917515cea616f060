#pragma once
// Delivers touches and keys to listeners. Order: fixed-priority listeners with a negative
// priority (lowest first), then scene-graph listeners from the node drawn on top down to the
// bottom one, then fixed-priority listeners with priority >= 0 (lowest first). A listener
// whose node is not on the stage, or is paused, gets nothing. Listeners may be added and
// removed from inside callbacks: a removed one gets nothing more, an added one starts with
// the next event.
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "core/Event.h"
#include "core/EventListener.h"
#include "core/EventListenerKeyboard.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/KeyCode.h"
#include "core/Touch.h"
#include "core/Types.h"

namespace eng {

class Node;

class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Registers listener (retained) for node, ordered by the node's place in the drawing
    /// order. A listener already registered, or a null one, is refused (logged).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Binds a touch blocker to node: a swallowing listener with scene-graph priority that
    /// claims every touch, so nothing drawn below node sees one. Owned by the dispatcher and
    /// dropped with the node; returned for callers that add end or move handlers.
    EventListenerTouchOneByOne* addTouchBlocker(Node* node);
    /// Registers listener (retained) with a fixed priority (see the order above).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    /// Unregisters and releases listener; nothing when it is not registered.
    void removeEventListener(EventListener* listener);
    /// Removes every listener bound to node (not its children's).
    void removeEventListenersForTarget(Node* node);
    /// Removes every listener and forgets the touches in progress.
    void removeAllEventListeners();
    /// Number of registered listeners.
    size_t getListenerCount() const;

    /// Input injection from backends and tests; points in design coordinates (y up). timestamp:
    /// when the event happened, seconds on the input clock (see core/Touch.h); kNow dates it by
    /// the input clock as it is dispatched.
    static constexpr double kNow = std::numeric_limits<double>::quiet_NaN();
    void dispatchTouchBegan(int id, const Vec2& designPoint, double timestamp = kNow);
    void dispatchTouchMoved(int id, const Vec2& designPoint, double timestamp = kNow);
    void dispatchTouchEnded(int id, const Vec2& designPoint, double timestamp = kNow);
    void dispatchTouchCancelled(int id, const Vec2& designPoint, double timestamp = kNow);
    void dispatchKey(KeyCode key, bool pressed);

    /// The clock touch timestamps are read on, in seconds: the backend's own event clock (SDL's
    /// milliseconds on the desktop, the driver's time in a headless run). An empty function
    /// restores the default, a monotonic clock of the process. It survives removeAllEventListeners.
    void setInputClock(std::function<double()> clock) { inputClock_ = std::move(clock); }
    /// Now on the input clock, seconds.
    double getInputTime() const;

  private:
    enum class Phase { MOVED, ENDED, CANCELLED };
    struct ActiveTouch {
        Touch* touch = nullptr;
        std::vector<EventListenerTouchOneByOne*> claimers;  // retained
    };
    bool canReceive(const EventListener* l) const;
    std::vector<EventListener*> orderedListeners(EventListener::Type type) const;
    void continueTouch(int id, const Vec2& p, double timestamp, Phase phase);
    void endTouch(std::map<int, ActiveTouch>::iterator it);

    std::vector<EventListener*> listeners_;
    std::map<int, ActiveTouch> touches_;
    unsigned long long nextOrder_ = 1;
    std::function<double()> inputClock_;
};

}  // namespace eng
