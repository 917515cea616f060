/*
 * Builds and walks the scene tree: a parent's child list owns one reference per child, while the
 * child points back at its parent without owning it. Entering, leaving and cleaning up spread from
 * a node down through its children, and those callbacks may change the tree, so the walks run over
 * retained copies and check each child's parent again. Sorting and the local transform are put
 * off: setters mark them stale, and the next reader or visit brings them up to date. Actions and
 * timed callbacks live in the Director's managers, keyed by node, so a node must withdraw from
 * them before it dies.
 */
#include "core/Node.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "core/Action.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Scene.h"
#include "core/Scheduler.h"

namespace eng {
namespace {
// Counts insertions and reorders across all parents. No two children of a parent hold the same
// number, which lets it settle ties in z-order.
uint64_t g_arrival = 0;

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actions() { return Director::getInstance()->getActionManager(); }

// Children are visited over a retained copy, so a callback that adds or removes siblings
// (or the node itself) neither skips nor repeats anyone and never touches a freed node.
class ChildSnapshot {
  public:
    explicit ChildSnapshot(const PoolVector<Node*>& children) : nodes_(children) {
        for (Node* n : nodes_) n->retain();
    }
    // May destroy a child that was removed during the walk, so its destructor runs here rather
    // than in the middle of the loop.
    ~ChildSnapshot() {
        for (Node* n : nodes_) n->release();
    }
    // A copy would release the children a second time without having retained them.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    const PoolVector<Node*>& nodes() const { return nodes_; }

  private:
    PoolVector<Node*> nodes_;
};
}  // namespace

namespace {
// Every distinct node name, kept for the life of the process. Capped, so that a program that
// names nodes by ever-new ids keeps memory bounded: past the cap a node keeps its own copy.
constexpr std::size_t kMaxSharedNames = 4096;
std::mutex g_namesMutex;
std::unordered_set<std::string>& sharedNames() {
    static auto* names = new std::unordered_set<std::string>();  // never destroyed: nodes may outlive statics
    return *names;
}
// Returns a pointer that stays valid for good: the set never erases, and an unordered_set does not
// move its elements when it grows. Null means the set is full and the name is not in it; names
// already there are still found past the cap.
const std::string* sharedName(const std::string& name) {
    static const std::string* const kNoName = new std::string();
    // Nameless nodes share one string, which takes neither the lock nor a slot in the set.
    if (name.empty()) return kNoName;
    std::lock_guard<std::mutex> lock(g_namesMutex);
    std::unordered_set<std::string>& names = sharedNames();
    auto it = names.find(name);
    if (it != names.end()) return &*it;
    if (names.size() >= kMaxSharedNames) return nullptr;
    return &*names.insert(name).first;
}
}  // namespace

Node::Node() : name_(sharedName(std::string())) {}

// Called only for its side effect on the set; once the set is full, a new name is simply not kept.
void Node::keepName(const std::string& name) { sharedName(name); }

void Node::setName(const std::string& name) {
    if (const std::string* shared = sharedName(name)) {
        name_ = shared;
        ownName_.reset();
    } else {
        // The new string is built before the old one is freed, so passing this node's own
        // getName() works. name_ keeps its former target, but getName() prefers ownName_ while it
        // is set.
        ownName_ = std::make_unique<std::string>(name);
    }
}

Node* Node::create() {
    auto* n = new Node();
    n->autorelease();
    return n;
}

// Children get no exit or cleanup calls here; they only lose their parent and the reference
// insertChild took. A child that someone else retains lives on as the root of its own tree.
Node::~Node() {
    // Anything still referring to this node by pointer must forget it now.
    Director* d = Director::getInstance();
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    // An observer registered with this node as target would otherwise call into freed memory.
    NotificationCenter::getInstance()->removeAllObservers(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
}

// --- children -------------------------------------------------------------------------------

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        ENG_LOGE("Node::addChild: null child");
        return;
    }
    // Moving a child takes an explicit removal first. Otherwise two lists would hold it while
    // parent_ named only one of them.
    if (child->parent_ || child == this) {
        ENG_LOGE("Node::addChild: child '%s' already has a parent", child->getName().c_str());
        return;
    }
    // The child is linked before its callbacks run, so its onEnter can already reach its parent
    // and siblings.
    insertChild(child, localZOrder);
    if (running_) {
        child->onEnter();
        // The child may have been removed again from inside its own onEnter.
        if (child->parent_ == this && running_) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the child is added, so its onEnter can read the tag. It also sticks when the add
    // is then refused.
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

// Appends without checks; addChild has already refused null and children that have a parent.
void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    child->transformDirty_ = true;
    // Comparing with the last child is enough while the list is sorted, as the newcomer has the
    // highest arrival number. With z-orders 0 and 5, adding 5 keeps the order, while adding 3
    // calls for a sort. Once the list is marked dirty, the last child says nothing about the rest.
    if (!children_.empty() && !reorderDirty_) {
        const Node* last = children_.back();
        if (last->localZOrder_ > z) reorderDirty_ = true;
    }
    children_.push_back(child);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

// The index is only a hint that saves a second search when the callbacks leave the list alone.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Keep the child alive through its exit callbacks, which may run arbitrary code.
    child->retain();
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Done after the exit calls, and also for a child that was never on the stage, since that one
    // may hold paused actions and callbacks too.
    if (cleanup) child->cleanup();
    // The exit callbacks may have changed our children; find the child again.
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        index = it == children_.end() ? children_.size() : static_cast<size_t>(it - children_.begin());
    }
    // When a callback has already removed the child, the list's reference went with it, so
    // releasing here again would be one too many.
    if (index < children_.size()) {
        children_.erase(children_.begin() + static_cast<long>(index));
        child->parent_ = nullptr;
        child->release();
    }
    // Balances the retain at the top and may destroy the child, which must not be used afterwards.
    child->release();
}

bool Node::removeChildByTag(int tag, bool cleanup) {
    Node* n = getChildByTag(tag);
    if (!n) return false;
    removeChild(n, cleanup);
    return true;
}

bool Node::removeChildByName(const std::string& name, bool cleanup) {
    Node* n = getChildByName(name);
    if (!n) return false;
    removeChild(n, cleanup);
    return true;
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Exit and clean up every child first, then detach them in one pass: erasing one by one
    // from the front of a big child list would be quadratic. Children that the callbacks add
    // meanwhile are not part of "all" and stay.
    ChildSnapshot snap(children_);
    for (Node* child : snap.nodes()) {
        // An earlier child's callback may have removed this one, or moved it to another parent.
        if (child->parent_ != this) continue;
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
    }
    std::unordered_set<Node*> leaving(snap.nodes().begin(), snap.nodes().end());
    std::vector<Node*> gone;
    // The parent test spares a child that has moved elsewhere. remove_if calls this once per
    // element, so each leaving child lands in gone exactly once.
    auto isLeaving = [&](Node* c) {
        if (!leaving.count(c) || c->parent_ != this) return false;
        gone.push_back(c);
        return true;
    };
    children_.erase(std::remove_if(children_.begin(), children_.end(), isLeaving), children_.end());
    // Gives up the list's references only after the list is compact again. The snapshot still
    // holds its own, so no child is destroyed before the function ends.
    for (Node* c : gone) {
        c->parent_ = nullptr;
        c->release();
    }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

const PoolVector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return children_;
}

// Searches the stored order without sorting first, so with duplicate names the one found can
// change after a sort.
Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->getName() == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Gives nullptr when the topmost node is not a Scene, as in a tree that has not been put into
    // one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A fresh number puts the child behind siblings of equal z, even when its z does not change:
    // of A, B and C at 0, reordering A to 0 gives B, C, A.
    child->orderOfArrival_ = ++g_arrival;
    reorderDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // The parent has to learn of the change, or its list would stay in the old order.
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::sortAllChildren() const {
    if (!reorderDirty_) return;
    // The order of arrival breaks every tie, so a plain sort gives the stable order without the
    // buffer std::stable_sort allocates on every call.
    std::sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        if (l->localZOrder_ != r->localZOrder_) return l->localZOrder_ < r->localZOrder_;
        return l->orderOfArrival_ < r->orderOfArrival_;
    });
    reorderDirty_ = false;
}

// --- transform ------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    transformDirty_ = true;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    transformDirty_ = true;
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

// Cached until a setter marks it stale. For size 100x50, anchor (0.5, 0.5), scale 2, position
// (200, 100) and no rotation, ap is (50, 25) and the translation is (200 - 100, 100 - 50) = (100,
// 50). The anchor then lands on (2 * 50 + 100, 2 * 25 + 50) = (200, 100), the position.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        // position * rotation * scale * (-anchor): rotate and scale about the anchor point.
        Vec2 ap = getAnchorPointInPoints();
        float c = 1.0f, s = 0.0f;
        if (rotation_ != 0.0f) {
            AffineTransform r = AffineTransform::rotation(rotation_);
            c = r.a;
            s = r.b;
        }
        float a = c * scaleX_, b = s * scaleX_;
        float cc = -s * scaleY_, d = c * scaleY_;
        transform_ = {a, b, cc, d, position_.x - (a * ap.x + cc * ap.y), position_.y - (b * ap.x + d * ap.y)};
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent multiplies from the left, so a point passes through the nearest space first. The
    // product is not cached, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().multiply(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }

Vec2 Node::convertToWorldSpace(const Vec2& p) const { return getNodeToWorldTransform().apply(p); }

Vec2 Node::convertToNodeSpace(const Vec2& p) const { return getWorldToNodeTransform().apply(p); }

Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const {
    return convertToWorldSpace(p + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& p) const {
    return convertToNodeSpace(p) - getAnchorPointInPoints();
}

// Covers this node's own content size only; children that stick out are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(Vec2::ZERO, contentSize_));
}

// --- look -----------------------------------------------------------------------------------

void Node::setVisible(bool visible) { visible_ = visible; }

void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }

uint8_t Node::getDisplayedOpacity() const {
    // Computed on demand so that no change anywhere in the chain can leave a stale value.
    unsigned v = opacity_;
    // Stops at the first ancestor that does not cascade, and whatever lies above it has no effect.
    // Each step rounds down: 128 under a cascading parent of 128 gives 16384 / 255 = 64.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) v = v * p->opacity_ / 255;
    return static_cast<uint8_t>(v);
}

void Node::setColor(const Color3B& color) { color_ = color; }

Color3B Node::getDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

void Node::setUserObject(Ref* obj) {
    // Retain before release, so that setting the same object again cannot free it in between.
    if (obj) obj->retain();
    if (userObject_) userObject_->release();
    userObject_ = obj;
}

// --- actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        ENG_LOGE("Node::runAction: null action");
        return nullptr;
    }
    // Off the stage the action is added paused, and the resume() in onEnter sets it going.
    actions()->addAction(action, this, schedulePaused());
    return action;
}

void Node::stopAllActions() { actions()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // The target check keeps this node from stopping an action that runs on another one.
    if (action && action->getTarget() == this) actions()->removeAction(action);
}

void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { actions()->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return actions()->getNumberOfRunningActionsInTarget(this); }

// --- scheduling -----------------------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a bare pointer to this node, which is why the destructor must unschedule
    // it. The call is virtual, so a subclass's update runs.
    scheduler()->scheduleUpdate(this, priority, schedulePaused(), [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler()->schedule(std::move(fn), this, interval, repeat, delay, schedulePaused(), key);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    schedule(std::move(fn), interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key) {
    schedule(std::move(fn), 0.0f, kRepeatForever, 0.0f, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // A repeat of 0 means a single call.
    schedule(std::move(fn), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, const_cast<Node*>(this));
}

// Affects this node only, not its children. The flag also makes actions and callbacks added later
// start paused.
void Node::pause() {
    paused_ = true;
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
}

// --- stage ----------------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    // Children first so that a subclass chaining to Node::onEnter sees a running subtree.
    ChildSnapshot snap(children_);
    for (Node* child : snap.nodes()) {
        // A child that an earlier callback added through addChild has already entered, and the
        // running_ test keeps a child from entering twice.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
    // Clears paused_ as well, so a pause() made before entering the stage does not outlast the
    // entry.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    ChildSnapshot snap(children_);
    for (Node* child : snap.nodes()) {
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    ChildSnapshot snap(children_);
    for (Node* child : snap.nodes()) {
        if (child->parent_ == this && child->running_) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added from one of their callbacks is not
    // entered into a tree that is leaving.
    running_ = false;
    ChildSnapshot snap(children_);
    for (Node* child : snap.nodes()) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    ChildSnapshot snap(children_);
    for (Node* child : snap.nodes()) {
        if (child->parent_ == this) child->cleanup();
    }
}

// --- drawing --------------------------------------------------------------------------------

void Node::draw(Renderer*, const AffineTransform&) {}

// Children are sorted by z, so one index splits them around draw(): with z-orders -1, 0 and 2, the
// first is drawn, then this node, then the other two. A hidden node returns before any of that
// work.
void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    AffineTransform world = parentTransform.multiply(getNodeToParentTransform());
    sortAllChildren();
    size_t i = 0;
    const size_t n = children_.size();
    for (; i < n && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < n; ++i) children_[i]->visit(renderer, world);
}

// --- hooks ----------------------------------------------------------------------------------

void Node::setAnimationFrame(Ref*) {}
Ref* Node::getAnimationFrame() const { return nullptr; }
void Node::setPercentage(float) {}
float Node::getPercentage() const { return 0.0f; }

}  // namespace eng
