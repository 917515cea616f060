// Touch and key delivery: who is asked first, who keeps a touch, who gets nothing.
#include "core/EventDispatcher.h"

#include <string>
#include <vector>

#include "core/Director.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "support/RefLeakCheck.h"

using namespace eng;

namespace {

// Feeds hand-made touches and keys to the Director's dispatcher and checks which listeners hear
// them and in what order. SetUp puts an empty scene on stage, child hangs named nodes in the tree,
// and listen ties listeners to them that write each callback into the shared log. Comparing the
// whole log makes an extra callback fail a test just as a missing one does. Nodes must hang in the
// running scene before a dispatch, since listeners of nodes off the stage are passed over.
class EventDispatcherTest : public trevalon::testsupport::RefLeakTest {
  protected:
    void SetUp() override {
        RefLeakTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        d = Director::getInstance()->getEventDispatcher();
    }
    // A listener on node that logs "<name>:<phase>" and claims the touch when claim is set.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // name and claim are copied into the callbacks, which run after this call has returned;
        // log is reached through this, so the fixture has to outlive the dispatches.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        // With a null node the listener comes back unregistered, and the caller has to add it, as
        // the fixed-priority test does.
        if (node) d->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // Siblings with the same z are drawn in the order they are added, so the order of calls to
    // this helper is part of a test's setup.
    Node* child(Node* parent, int z, const std::string& name) {
        Node* n = Node::create();
        parent->addChild(n, z, name);
        return n;
    }
    Scene* scene = nullptr;
    EventDispatcher* d = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, TheNodeDrawnOnTopIsAskedFirst) {
    // Drawing order: below(z -1 of back), back, backChild, front (added later, same z), top (z 5).
    Node* back = child(scene, 0, "back");
    Node* below = child(back, -1, "below");
    Node* backChild = child(back, 0, "backChild");
    Node* top = child(scene, 5, "top");
    Node* front = child(scene, 0, "front");
    for (Node* n : {below, back, backChild, front, top}) listen(n, n->getName(), false, false);
    d->dispatchTouchBegan(0, Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "front:began", "backChild:began", "back:began",
                                             "below:began"}));
    // Reordering changes who is on top.
    log.clear();
    // back now beats top (10 against 5) and takes its subtree along, and backChild is drawn over
    // its parent, so it comes first. The listeners are not added again: the dispatcher has to pick
    // up the new z by itself.
    back->setLocalZOrder(10);
    d->dispatchTouchBegan(1, Vec2(1, 1));
    EXPECT_EQ(log.front(), "backChild:began");
}

TEST_F(EventDispatcherTest, ClaimingSwallowingAndOwnershipTable) {
    struct Case {
        const char* what;
        bool topClaims, topSwallows, bottomClaims;
        std::vector<std::string> expected;
    };
    // Swallowing counts only together with a claim: in the third row top swallows but refuses, so
    // bottom is still asked, claims, and alone gets the move and the end. In the last row both are
    // asked and neither hears more.
    const Case cases[] = {
        {"swallowing claimer hides the touch", true, true, true, {"top:began", "top:moved", "top:ended"}},
        {"non-swallowing claimers share it",
         true,
         false,
         true,
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
        {"a refusal passes it on",
         false,
         true,
         true,
         {"top:began", "bottom:began", "bottom:moved", "bottom:ended"}},
        {"nobody claims", false, false, false, {"top:began", "bottom:began"}},
    };
    for (const Case& c : cases) {
        // Takes the last row's nodes off the stage, so their listeners stay silent in this row
        // although touch id 0 is used again.
        scene->removeAllChildren();
        log.clear();
        Node* bottom = child(scene, 0, "bottom");
        Node* top = child(scene, 1, "top");
        listen(top, "top", c.topClaims, c.topSwallows);
        listen(bottom, "bottom", c.bottomClaims, false);
        d->dispatchTouchBegan(0, Vec2(5, 5));
        d->dispatchTouchMoved(0, Vec2(6, 6));
        d->dispatchTouchEnded(0, Vec2(7, 7));
        d->dispatchTouchMoved(0, Vec2(8, 8));  // after the end: nobody
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(EventDispatcherTest, AClaimedTouchStaysWithItsClaimer) {
    Node* a = child(scene, 0, "a");
    listen(a, "a", true, true);
    d->dispatchTouchBegan(0, Vec2(0, 0));
    // A node put on top after the touch began does not take the touch over.
    Node* b = child(scene, 9, "b");
    // b would be asked before a, but listeners are asked only when a touch begins; the later
    // phases go straight to whoever claimed it.
    listen(b, "b", true, true);
    d->dispatchTouchMoved(0, Vec2(1, 0));
    d->dispatchTouchEnded(0, Vec2(2, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:ended"}));
}

TEST_F(EventDispatcherTest, TouchCarriesLocationsInDesignPoints) {
    Node* a = child(scene, 0, "a");
    auto* l = EventListenerTouchOneByOne::create();
    std::vector<Vec2> seen;
    // Claims only when the event names a target: without one the touch is refused, the move
    // callback never runs, seen stays empty and the check below fails.
    l->onTouchBegan = [](Touch*, Event* e) { return e->getCurrentTarget() != nullptr; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        // Each move overwrites seen, so the last one is checked: the previous point is (15, 25),
        // the new one (30, 20), and the delta is the step between them, (15, -5), not the distance
        // from the start.
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()};
    };
    d->addEventListenerWithSceneGraphPriority(l, a);
    d->dispatchTouchBegan(3, Vec2(10, 20));
    d->dispatchTouchMoved(3, Vec2(15, 25));
    d->dispatchTouchMoved(3, Vec2(30, 20));
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 20}, {15, 25}, {30, 20}, {15, -5}}));
}

// Every phase carries the time its event happened (given by the backend, or read off the input
// clock when it gives none); the start time stays with the touch.
TEST_F(EventDispatcherTest, TouchCarriesItsEventTimesOnTheInputClock) {
    double now = 40.0;
    d->setInputClock([&now] { return now; });
    auto* l = EventListenerTouchOneByOne::create();
    std::vector<std::pair<double, double>> seen;  // (time of this event, time it began)
    auto note = [&](Touch* t) { seen.emplace_back(t->getTimestamp(), t->getStartTimestamp()); };
    l->onTouchBegan = [&](Touch* t, Event*) {
        note(t);
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { note(t); };
    l->onTouchEnded = [&](Touch* t, Event*) { note(t); };
    d->addEventListenerWithSceneGraphPriority(l, scene);
    d->dispatchTouchBegan(0, Vec2(1, 1), 39.5);  // seen half a second before it is handled
    now = 41.0;
    d->dispatchTouchMoved(0, Vec2(2, 2));
    // The given time wins over the clock's 41.0, even though it lies before the time of the move.
    d->dispatchTouchEnded(0, Vec2(3, 3), 40.75);
    EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{39.5, 39.5}, {41.0, 39.5}, {40.75, 39.5}}));
    // The installed clock refers to the local now, so it has to go before the test returns.
    d->setInputClock(nullptr);
    const double a = d->getInputTime();
    EXPECT_GE(d->getInputTime(), a) << "the default clock runs on";
}

TEST_F(EventDispatcherTest, ListenersOfNodesOffTheStageOrPausedGetNothing) {
    Node* detached = Node::create();
    listen(detached, "detached", true, false);
    Node* paused = child(scene, 0, "paused");
    paused->pause();
    listen(paused, "paused", true, false);
    Node* disabled = child(scene, 0, "disabled");
    listen(disabled, "disabled", true, false)->setEnabled(false);
    Node* hidden = child(scene, 0, "hidden");
    hidden->setVisible(false);  // an invisible blocker still takes touches
    listen(hidden, "hidden", false, false);
    d->dispatchTouchBegan(0, Vec2(1, 1));
    d->dispatchKey(KeyCode::KEY_BACK, true);
    EXPECT_EQ(log, (std::vector<std::string>{"hidden:began"}));

    // A claimer whose node leaves the stage mid-touch gets no more of it.
    log.clear();
    Node* leaving = child(scene, 3, "leaving");
    // leaving swallows, so hidden, still on stage below it, is not asked about touch 1 and stays
    // out of the log.
    listen(leaving, "leaving", true, true);
    d->dispatchTouchBegan(1, Vec2(1, 1));
    leaving->removeFromParent();
    d->dispatchTouchMoved(1, Vec2(2, 2));
    d->dispatchTouchEnded(1, Vec2(2, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"leaving:began"}));
}

TEST_F(EventDispatcherTest, FixedPrioritiesGoAroundTheSceneGraph) {
    Node* n = child(scene, 0, "graph");
    listen(n, "graph", false, false);
    // The priorities are added unsorted: lower numbers go first, negative ones before the scene
    // graph and positive ones after it.
    for (int p : {5, -3, 1, -10}) {
        EventListenerTouchOneByOne* l = listen(nullptr, "p" + std::to_string(p), false, false);
        d->addEventListenerWithFixedPriority(l, p);
    }
    d->dispatchTouchBegan(0, Vec2(0, 0));
    EXPECT_EQ(log,
              (std::vector<std::string>{"p-10:began", "p-3:began", "graph:began", "p1:began", "p5:began"}));
}

TEST_F(EventDispatcherTest, ListenersRemovedOrAddedInsideCallbacks) {
    Node* a = child(scene, 2, "a");
    Node* b = child(scene, 1, "b");
    Node* c = child(scene, 0, "c");
    listen(c, "c", false, false);
    EventListenerTouchOneByOne* lb = listen(b, "b", false, false);
    // a removes b's listener, removes its own node from the stage (freeing it) and adds one for c.
    auto* la = EventListenerTouchOneByOne::create();
    la->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a:began");
        // b comes after a in this very dispatch and has not been asked yet, so its removal has to
        // take effect at once, while the listener added next must wait for the following touch.
        d->removeEventListener(lb);
        listen(c, "late", false, false);
        a->removeFromParent();
        return false;
    };
    d->addEventListenerWithSceneGraphPriority(la, a);
    d->dispatchTouchBegan(0, Vec2(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "c:began"}));
    log.clear();
    d->dispatchTouchBegan(1, Vec2(0, 0));
    // a's listener went with its node; the two listeners on c are asked in the order they were
    // added.
    EXPECT_EQ(log, (std::vector<std::string>{"c:began", "late:began"}));

    // A claimer that removes itself on "moved" does not get "ended".
    log.clear();
    Node* e = child(scene, 7, "e");
    auto* le = EventListenerTouchOneByOne::create();
    le->setSwallowTouches(true);
    // The claim is not logged, and as e swallows, the listeners on c are not asked: the log holds
    // only what e hears after its claim.
    le->onTouchBegan = [](Touch*, Event*) { return true; };
    le->onTouchMoved = [&](Touch*, Event*) {
        log.push_back("e:moved");
        d->removeEventListener(le);
    };
    le->onTouchEnded = [&](Touch*, Event*) { log.push_back("e:ended"); };
    d->addEventListenerWithSceneGraphPriority(le, e);
    d->dispatchTouchBegan(2, Vec2(0, 0));
    d->dispatchTouchMoved(2, Vec2(0, 0));
    d->dispatchTouchEnded(2, Vec2(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"e:moved"}));
}

TEST_F(EventDispatcherTest, KeysReachEveryListenerOnStage) {
    Node* a = child(scene, 0, "a");
    Node* b = child(scene, 1, "b");
    for (Node* n : {a, b}) {
        auto* k = EventListenerKeyboard::create();
        std::string name = n->getName();
        k->onKeyPressed = [&, name](KeyCode key, Event*) {
            log.push_back(name + (key == KeyCode::KEY_BACK ? ":back" : ":menu"));
        };
        k->onKeyReleased = [&, name](KeyCode, Event*) { log.push_back(name + ":up"); };
        d->addEventListenerWithSceneGraphPriority(k, n);
    }
    d->dispatchKey(KeyCode::KEY_BACK, true);
    d->dispatchKey(KeyCode::KEY_MENU, true);
    d->dispatchKey(KeyCode::KEY_MENU, false);
    // Keys go to the topmost node first like touches, but b hearing one does not keep it from a.
    EXPECT_EQ(log, (std::vector<std::string>{"b:back", "a:back", "b:menu", "a:menu", "b:up", "a:up"}));
}

TEST_F(EventDispatcherTest, ADestroyedNodeTakesItsListenersAlong) {
    Node* n = child(scene, 0, "n");
    listen(n, "n", true, true);
    EXPECT_EQ(d->getListenerCount(), 1u);
    d->dispatchTouchBegan(0, Vec2(0, 0));
    n->removeFromParent();
    stepFrames(1);  // drains the pool: the node is gone
    EXPECT_EQ(d->getListenerCount(), 0u);
    // The touch was claimed by a listener that is gone by now; its end must reach nobody.
    d->dispatchTouchEnded(0, Vec2(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"n:began"}));
}

TEST_F(EventDispatcherTest, CancelledAndLostTouches) {
    Node* n = child(scene, 0, "n");
    listen(n, "n", true, true);
    d->dispatchTouchBegan(0, Vec2(0, 0));
    d->dispatchTouchCancelled(0, Vec2(1, 1));
    d->dispatchTouchEnded(0, Vec2(1, 1));  // already over
    // A second "began" for a finger still down: the lost touch is cancelled first.
    d->dispatchTouchBegan(1, Vec2(0, 0));
    d->dispatchTouchBegan(1, Vec2(5, 5));
    // Ends the second touch only; the first was closed by its cancel, so there is one end for two
    // begins.
    d->dispatchTouchEnded(1, Vec2(5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"n:began", "n:cancelled", "n:began", "n:cancelled", "n:began",
                                             "n:ended"}));
}

}  // namespace
