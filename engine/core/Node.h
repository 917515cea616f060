#pragma once
// The scene-graph node: a transform (position, anchor, scale, rotation), visibility, opacity
// and colour, a name, a tag and z-ordered children that it keeps alive. While it is on the
// stage (between onEnter and onExit) its actions and scheduled callbacks run; leaving the
// stage pauses them, and removal with cleanup stops them for good.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "core/Types.h"

namespace eng {

class Action;
class Renderer;  // defined by the drawing layer (render/Renderer.h)
class Scene;

class Node : public Ref {
  public:
    /// The tag of a node that has none.
    static constexpr int INVALID_TAG = -1;

    /// A new autoreleased empty node (anchor (0,0), content size 0x0).
    static Node* create();
    /// Also drops every schedule, action, event listener and notification observer that has
    /// this node as its target.
    ~Node() override;

    // --- children -------------------------------------------------------------------------
    /// Adds a child (retained) at local z-order z. A child that already has a parent is
    /// refused (logged). When this node is on the stage the child enters it too.
    virtual void addChild(Node* child, int localZOrder = 0);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes a direct child and releases it; cleanup stops its actions and callbacks
    /// (and those of its subtree). A node that is not a child is ignored.
    virtual void removeChild(Node* child, bool cleanup = true);
    /// Removes the first direct child with the tag / name; false when there is none.
    bool removeChildByTag(int tag, bool cleanup = true);
    bool removeChildByName(const std::string& name, bool cleanup = true);
    /// Removes every child.
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    /// Removes this node from its parent (with cleanup); nothing when it has no parent.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    /// The children in (z-order, insertion) order. The vector is owned by the node; copy it
    /// before adding or removing children while iterating.
    const PoolVector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    /// The first direct child with the name / tag, or nullptr (not retained).
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    /// The parent or nullptr (not retained).
    Node* getParent() const { return parent_; }
    /// The scene at the root of this node's tree, or nullptr.
    Scene* getScene() const;
    /// Changes a child's z-order among its siblings.
    void reorderChild(Node* child, int localZOrder);

    // --- transform ------------------------------------------------------------------------
    /// Position of the anchor point in the parent's space (points).
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    /// Anchor in fractions of the content size.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    /// The anchor in points (anchor x content size).
    Vec2 getAnchorPointInPoints() const;
    /// Untransformed size (points).
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    /// Scale factors (1 = natural size). getScale() gives the x factor.
    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Rotation in degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    /// Transform from this node's space to the parent's space.
    const AffineTransform& getNodeToParentTransform() const;
    /// Transform from this node's space to world (scene) space.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    /// A point of this node's space in world space, and back.
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    /// convertToWorldSpace / convertToNodeSpace measured from the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    /// The content rectangle in the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // --- look ---------------------------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    /// Opacity 0..255 of this node; the displayed value is multiplied down a chain of
    /// ancestors that cascade opacity.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    /// When enabled, this node's opacity / colour multiplies into its children's.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- identity and order ------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    /// Names are kept once per process for all the nodes that share them (a scene names its
    /// nodes from a small fixed set), so naming a node made mid-frame does not allocate.
    void setName(const std::string& name);
    const std::string& getName() const { return ownName_ ? *ownName_ : *name_; }
    /// Keeps `name` in that set now (a picture's name when it is loaded, as sprites of it are
    /// named after it), so the first node given it during play finds it there.
    static void keepName(const std::string& name);
    /// Z-order among siblings; lower draws first, negative below the parent.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    /// An object kept alive with the node (retained; nullptr clears).
    void setUserObject(Ref* obj);
    Ref* getUserObject() const { return userObject_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // --- actions ------------------------------------------------------------------------
    /// Starts an action on this node (retained by the action manager until it finishes or
    /// is stopped). Returns the action (not retained for the caller).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    /// The first running action with the tag, or nullptr (not retained).
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- scheduling (callbacks run only while the node is on the stage and not paused) ---
    /// Calls update(dt) every frame.
    void scheduleUpdate();
    /// Same with an order: lower priorities run first within a frame.
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    /// Called every frame after scheduleUpdate(); dt in seconds (time-scaled).
    virtual void update(float dt);
    /// Calls fn every interval seconds (0 = every frame), repeat + 1 times (kRepeatForever
    /// for ever), the first time after delay seconds when delay > 0, otherwise after one
    /// interval. Scheduling a key again replaces the old entry.
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    /// Every interval seconds, for ever.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    /// Every frame, for ever.
    void schedule(std::function<void(float)> fn, const std::string& key);
    /// Once, after delay seconds.
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    /// Stops every scheduled callback and the update of this node.
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    /// Pauses / resumes this node's actions, scheduled callbacks and event listeners.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    // --- stage ------------------------------------------------------------------------
    /// Called when the node enters the stage; overrides must call Node::onEnter().
    virtual void onEnter();
    /// Called right after onEnter (no transitions here; kept for subclasses that wait for it).
    virtual void onEnterTransitionDidFinish();
    /// Called right before onExit.
    virtual void onExitTransitionDidStart();
    /// Called when the node leaves the stage; overrides must call Node::onExit().
    virtual void onExit();
    /// Stops actions and scheduled callbacks of this node and its subtree.
    virtual void cleanup();
    /// True between onEnter and onExit.
    bool isRunning() const { return running_; }

    // --- drawing ----------------------------------------------------------------------
    /// Draws this node's own picture (nothing for a plain Node).
    virtual void draw(Renderer* renderer, const AffineTransform& worldTransform);
    /// Draws the subtree: children with z < 0, this node, then the rest, in (z, insertion)
    /// order. Invisible nodes draw nothing, children included.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform);

    // --- hooks for frame animation and progress actions -----------------------------------
    /// Shows an animation frame (a sprite frame of the drawing layer); nothing in Node.
    virtual void setAnimationFrame(Ref* frame);
    /// The frame shown now, or nullptr (not retained); nullptr in Node.
    virtual Ref* getAnimationFrame() const;
    /// Progress in percent 0..100 for progress actions; nothing / 0 in Node.
    virtual void setPercentage(float percent);
    virtual float getPercentage() const;

  protected:
    Node();
    /// Sorts children by (z, insertion) if an order changed.
    void sortAllChildren() const;

  private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);
    bool schedulePaused() const { return !running_ || paused_; }

    Node* parent_ = nullptr;
    mutable PoolVector<Node*> children_;
    mutable bool reorderDirty_ = false;
    uint64_t orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    int tag_ = -1;
    const std::string* name_;                // shared, see setName
    std::unique_ptr<std::string> ownName_;  // a name of its own once the shared set is full
    int localZOrder_ = 0;
    Ref* userObject_ = nullptr;
    void* userData_ = nullptr;

    bool running_ = false;
    bool paused_ = false;
};

}  // namespace eng
