// Scene-graph behaviour: drawing order, transforms, cascaded looks, stage callbacks and
// changes made to the tree from inside callbacks.
#include "core/Node.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Actions.h"
#include "core/Director.h"
#include "core/LayerColor.h"
#include "core/NotificationCenter.h"
#include "core/Scene.h"
#include "support/RefLeakCheck.h"

using namespace eng;

namespace {

// Runs an empty scene for each test, so a node enters the stage as soon as it is added to the
// scene and leaves it on removal.
class NodeTest : public trevalon::testsupport::RefLeakTest {
  protected:
    void SetUp() override {
        RefLeakTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    Scene* scene = nullptr;
    std::vector<std::string> log;  // outlives the scene: probes log while the world is torn down
};

// Records draw calls and stage callbacks into a shared log.
class Probe : public Node {
  public:
    // The log pointer is set before the node is returned, since draw and both stage callbacks use
    // it unchecked. The pool owns the first reference until a parent takes the node.
    static Probe* create(std::vector<std::string>* log, const std::string& name) {
        auto* p = new Probe();
        p->log_ = log;
        p->setName(name);
        p->autorelease();
        return p;
    }
    // Touches neither the renderer nor the transform, which is why the tests can visit a tree of
    // probes with a null renderer.
    void draw(Renderer*, const AffineTransform&) override { log_->push_back("draw " + getName()); }
    // The base call comes first and enters the children, so a child logs before its parent. The
    // hook runs last, when the probe itself is already on stage.
    void onEnter() override {
        Node::onEnter();
        log_->push_back("enter " + getName());
        if (onEnterHook) onEnterHook();
    }
    // Logs before the base call takes the children off stage, so on exit the parent comes before
    // its children.
    void onExit() override {
        log_->push_back("exit " + getName());
        Node::onExit();
    }
    // Optional; it lets a test change the tree while the parent is still entering its children.
    std::function<void()> onEnterHook;

  private:
    std::vector<std::string>* log_ = nullptr;
};

TEST_F(NodeTest, VisitDrawsByZThenInsertionWithNegativeZBelowTheParent) {
    Probe* root = Probe::create(&log, "root");
    root->addChild(Probe::create(&log, "a"), 1);
    root->addChild(Probe::create(&log, "b"), -1);
    root->addChild(Probe::create(&log, "c"), 0);
    root->addChild(Probe::create(&log, "d"), 1);
    root->addChild(Probe::create(&log, "e"), -5);
    Probe* hidden = Probe::create(&log, "hidden");
    hidden->addChild(Probe::create(&log, "underHidden"));
    // Hiding a node hides its subtree as well: neither "hidden" nor "underHidden" may appear among
    // the draws, though "hidden" keeps its place in the child list.
    hidden->setVisible(false);
    root->addChild(hidden, 0);
    log.clear();
    // The root is not on stage; drawing needs only the visit. Children with z below 0 come before
    // the root itself, the others after it.
    root->visit(nullptr, AffineTransform::IDENTITY);
    EXPECT_EQ(log, (std::vector<std::string>{"draw e", "draw b", "draw root", "draw c", "draw a", "draw d"}));
    // The visit leaves the children sorted by z, with equal z in insertion order: c before hidden
    // at 0, a before d at 1.
    std::vector<std::string> names;
    for (Node* n : root->getChildren()) names.push_back(n->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"e", "b", "c", "hidden", "a", "d"}));
    root->removeAllChildren();
}

// Expected world points leave out the parent, whose offset of (5, 5) is added in the checks. In
// the second row the anchor lies at (5, 10) inside the node, so local (0, 0) lands at (100 - 5, 50
// - 10) = (95, 40). In the last row the local point is the anchor itself, so neither scale nor
// rotation moves it from (10, 10).
TEST_F(NodeTest, TransformsAndSpaceConversionsTable) {
    struct Case {
        Vec2 pos, anchor;
        Size size;
        float sx, sy, rot;
        Vec2 local, world;
    };
    const Case cases[] = {
        {{100, 50}, {0, 0}, {10, 10}, 1, 1, 0, {0, 0}, {100, 50}},
        {{100, 50}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, {0, 0}, {95, 40}},
        {{0, 0}, {0, 0}, {0, 0}, 2, 3, 0, {1, 1}, {2, 3}},
        {{0, 0}, {0, 0}, {0, 0}, 1, 1, 90, {1, 0}, {0, -1}},  // clockwise with y up
        {{10, 10}, {0.5f, 0.5f}, {4, 4}, 2, 2, 180, {2, 2}, {10, 10}},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        parent->setPosition(5, 5);
        scene->addChild(parent);
        Node* n = Node::create();
        n->setPosition(c.pos);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        parent->addChild(n);
        Vec2 w = n->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x + 5, 1e-4f) << "case pos " << c.pos.x << " rot " << c.rot;
        EXPECT_NEAR(w.y, c.world.y + 5, 1e-4f) << "case pos " << c.pos.x << " rot " << c.rot;
        // The way back must undo the parent's offset as well as the node's own transform, so it
        // starts from the computed world point and not from the table.
        Vec2 back = n->convertToNodeSpace(w);
        EXPECT_NEAR(back.x, c.local.x, 1e-4f);
        EXPECT_NEAR(back.y, c.local.y, 1e-4f);
        parent->removeFromParent();
    }
}

TEST_F(NodeTest, BoundingBoxIsInTheParentSpace) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 40));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    n->setScale(0.5f);
    // The scaled size is 50 by 20 around the centre (200, 300), so the lower left corner is at
    // (200 - 25, 300 - 10) = (175, 290).
    EXPECT_EQ(n->getBoundingBox(), Rect(175, 290, 50, 20));
    n->setRotation(90);
    // A quarter turn about the centre swaps width and height and leaves the middle in place.
    // Tolerances are used because the rotation brings in rounding.
    Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.size.width, 20, 1e-3f);
    EXPECT_NEAR(r.size.height, 50, 1e-3f);
    EXPECT_NEAR(r.getMidX(), 200, 1e-3f);
}

// Each node's switch governs what it hands to its children, not what it takes from its parent.
// Values multiply as fractions of 255.
TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setOpacity(128);
    b->setOpacity(128);
    c->setOpacity(255);
    EXPECT_EQ(c->getDisplayedOpacity(), 255);
    b->setCascadeOpacityEnabled(true);
    EXPECT_EQ(c->getDisplayedOpacity(), 128);  // b cascades, a does not
    a->setCascadeOpacityEnabled(true);
    // With both switches on, b shows 128 * 128 / 255, about 64, and passes that to c, whose own
    // 255 leaves it unchanged.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    a->setColor(Color3B(255, 0, 128));
    a->setCascadeColorEnabled(true);
    // The colour changes after cascading was turned on, so the displayed value must be refreshed
    // here too. Per channel: 128 * 255 / 255 = 128, 255 * 0 / 255 = 0 and 255 * 128 / 255 = 128. b
    // does not cascade colour, so c stays white.
    b->setColor(Color3B(128, 255, 255));
    EXPECT_EQ(b->getDisplayedColor(), Color3B(128, 0, 128));
    EXPECT_EQ(c->getDisplayedColor(), Color3B::WHITE);
}

TEST_F(NodeTest, StageCallbacksChainThroughTheSubtree) {
    Probe* p = Probe::create(&log, "p");
    // The child joins while p is off stage, so nothing is logged until p is added to the scene.
    p->addChild(Probe::create(&log, "c"));
    EXPECT_FALSE(p->isRunning());
    scene->addChild(p);
    EXPECT_TRUE(p->isRunning());
    EXPECT_TRUE(p->getChildByName("c")->isRunning());
    p->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"enter c", "enter p", "exit p", "exit c"}));
}

TEST_F(NodeTest, ChildrenAddedOrRemovedFromInsideOnEnter) {
    // When the parent enters, child a removes sibling b and adds d: b never enters, d enters once.
    Node* parent = Node::create();
    Probe* a = Probe::create(&log, "a");
    Probe* b = Probe::create(&log, "b");
    Probe* c = Probe::create(&log, "c");
    Probe* d = Probe::create(&log, "d");
    for (Node* n : {(Node*)a, (Node*)b, (Node*)c}) parent->addChild(n);
    // Runs while the parent is still going through its children. The new child enters inside
    // addChild, which puts "enter d" before "enter c", and the running pass must not enter it a
    // second time.
    a->onEnterHook = [&] {
        parent->removeChild(b);
        parent->addChild(d);
    };
    scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter d", "enter c"}));
    EXPECT_EQ(parent->getChildrenCount(), 3u);
    // The pointer to b is still good after its removal because no frame has been stepped and the
    // pool holds a reference.
    EXPECT_FALSE(b->isRunning());
}

TEST_F(NodeTest, RemovalStopsActionsAndCallbacks) {
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    n->schedule([&](float) { ++calls; }, "tick");
    stepFrames(30);
    // The pool has drained during the frames above, so the scene is the last owner. This reference
    // keeps the node alive for the checks that follow its removal.
    n->retain();
    n->removeFromParent();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("tick"));
    const float x = n->getPositionX();
    const int before = calls;
    stepFrames(30);
    EXPECT_EQ(n->getPositionX(), x);
    EXPECT_EQ(calls, before);
    // Taken while the test's reference is the only thing that should hold the node, so letting go
    // must lower the count by exactly one. The step gives the pool a chance to drop anything still
    // waiting there.
    const long alive = Ref::liveCount();
    n->release();
    stepFrames(1);
    EXPECT_EQ(Ref::liveCount(), alive - 1) << "nothing keeps a removed node once its owner lets go";
}

TEST_F(NodeTest, ANodeRemovingItselfFromItsOwnCallbackIsSafe) {
    // Each of three nodes removes itself on its first tick; none is skipped or run twice and
    // the last reference goes while its callback is still on the stack.
    std::vector<int> ran;
    std::vector<Node*> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(Node::create());
        scene->addChild(nodes.back());
    }
    stepFrames(1);  // the pool lets go: only the scene keeps them
    for (int i = 0; i < 3; ++i) {
        Node* n = nodes[static_cast<size_t>(i)];
        // The node and its index are captured by value because both are local to the loop body;
        // the result list outlives the callbacks.
        n->schedule(
            [&ran, n, i](float) {
                ran.push_back(i);
                n->removeFromParent();
            },
            "self");
    }
    const long alive = Ref::liveCount();
    // One frame is enough for the three removals. The further frames would expose a callback that
    // fired again after its node had left.
    stepFrames(3);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_EQ(Ref::liveCount(), alive - 3);
}

TEST_F(NodeTest, LookupsAndRefusals) {
    Node* a = Node::create();
    scene->addChild(a, 0, "a");
    scene->addChild(Node::create(), 0, 42);
    EXPECT_EQ(scene->getChildByName("a"), a);
    EXPECT_NE(scene->getChildByTag(42), nullptr);
    EXPECT_EQ(scene->getChildByName("zz"), nullptr);
    EXPECT_EQ(a->getScene(), scene);
    Node* other = Node::create();
    // The refusal leaves a with its first parent; to move a node it has to be removed from the old
    // parent first.
    other->addChild(a);  // a already has a parent: refused
    EXPECT_EQ(a->getParent(), scene);
    EXPECT_TRUE(scene->removeChildByTag(42));
    // The tag was used by one child only, so the second attempt finds nothing and reports false.
    EXPECT_FALSE(scene->removeChildByTag(42));
    scene->removeChild(other);  // not a child: ignored
    a->setUserObject(Node::create());
    EXPECT_NE(a->getUserObject(), nullptr);
}

TEST_F(NodeTest, LayerColorDrawsThroughTheHook) {
    std::vector<Color4B> fills;
    // The hook is shared by all colour layers and captures a local list by reference, so it has to
    // be cleared before this test returns.
    LayerColor::setDrawHook(
        [&](Renderer*, const AffineTransform&, const LayerColor* l) { fills.push_back(l->getFillColor()); });
    LayerColor* l = LayerColor::create(Color4B(10, 20, 30, 200), 50, 60);
    EXPECT_EQ(l->getContentSize(), Size(50, 60));
    scene->addChild(l);
    // Without a given size the layer takes the director's visible size. It is never added to the
    // scene, so its colour must not turn up among the fills.
    LayerColor* full = LayerColor::create(Color4B(1, 2, 3, 4));
    EXPECT_EQ(full->getContentSize(), Director::getInstance()->getVisibleSize());
    Director::getInstance()->drawScene(nullptr);
    LayerColor::setDrawHook(nullptr);
    // With the hook cleared this draw records nothing, so the list still holds the one entry from
    // the first draw.
    Director::getInstance()->drawScene(nullptr);
    EXPECT_EQ(fills, (std::vector<Color4B>{Color4B(10, 20, 30, 200)}));
}

TEST_F(NodeTest, ADestroyedNodeLeavesNoObserverBehind) {
    auto* nc = NotificationCenter::getInstance();
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    // The observer is tied to n and is not removed by hand; destroying the node has to take it off
    // the list. The second post would otherwise raise the count to 2.
    nc->addObserver(
        n, [&](Ref*) { ++calls; }, "gold_up");
    nc->postNotification("gold_up");
    n->removeFromParent();
    stepFrames(1);  // the pool lets go: the node is freed
    nc->postNotification("gold_up");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(nc->observerCount("gold_up"), 0u);
}

TEST_F(NodeTest, RemoveAllChildrenKeepsChildrenAddedByExitCallbacks) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Probe* a = Probe::create(&log, "a");
    Probe* b = Probe::create(&log, "b");
    parent->addChild(a);
    parent->addChild(b);
    Probe* late = Probe::create(&log, "late");
    // A node that runs a test function as it leaves the stage, after the base class has finished
    // its own exit. It writes no log line, so its exit does not show in the expected list.
    struct ExitAdds : Node {
        std::function<void()> fn;
        void onExit() override {
            Node::onExit();
            fn();
        }
    };
    auto* c = new ExitAdds();
    c->autorelease();
    // Adds a child to the very parent that is being emptied. c is the last child, so a and b have
    // already left by the time this happens.
    c->fn = [&] { parent->addChild(late); };
    parent->addChild(c);
    // Drops the enter lines from the setup, so that only the effects of the removal are compared.
    log.clear();
    parent->removeAllChildren();
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit b", "enter late"}));
    // Only the children present when the call began are removed. The parent itself is still on
    // stage, so the late child enters at once and stays running.
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren()[0], late);
    EXPECT_TRUE(late->isRunning());
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_FALSE(a->isRunning());
}

}  // namespace
