#pragma once
// A clipped window (the view, this node's content size) onto a larger container node that the
// player drags. The content offset is the container's position in the view: (0, 0) puts the
// container's bottom-left at the view's bottom-left; the allowed range runs from
// minContainerOffset() = viewSize - containerSize up to maxContainerOffset() = (0, 0).
// With bounce on, drags may pull past the range and the content springs back on release.
// Anchor (0, 0).
#include "core/Node.h"
#include "render/ScrollViewDelegate.h"

namespace eng {

class EventListenerTouchOneByOne;
class Touch;

class ScrollView : public Node {
public:
    enum class Direction { HORIZONTAL, VERTICAL, BOTH };

    /// The drag threshold a new view starts with (points), see setDragThreshold.
    static constexpr float kDragThreshold = 7.0f;
    /// Seconds of an animated offset change and of the spring back.
    static constexpr float kBounceDuration = 0.15f;

    /// An autoreleased scroll view of `viewSize` points holding `container` (retained as its only
    /// scrolling child) or a new empty container when null.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    ~ScrollView() override;

    /// The view (visible window) size in points; the same as the node's content size.
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return getContentSize(); }
    /// The node that scrolls (not retained for the caller).
    Node* getContainer() const { return container_; }
    /// The scrolling content's size (the container's content size) in points.
    void setContainerSize(const Size& size);
    const Size& getContainerSize() const;

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    /// Moves the content (points, see above). Without bounce the offset is kept in range.
    /// Animated moves take kBounceDuration. The delegate is told about every change.
    void setContentOffset(const Vec2& offset, bool animated = false);
    /// Moves the content over `seconds` (0 = at once).
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    /// A touch that moves this far (points) or farther from where it began is a drag: the
    /// content follows it from there and it is no longer a tap. Lists whose rows give up a tap
    /// sooner than 7 points set their rows' limit here, so no move is neither. Negative = 0.
    void setDragThreshold(float points) { dragThreshold_ = points < 0 ? 0 : points; }
    float getDragThreshold() const { return dragThreshold_; }

    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    /// When off, the view does not react to touches.
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    /// When off, the content is drawn outside the view too.
    void setClippingToBounds(bool on) { clipping_ = on; }
    bool isClippingToBounds() const { return clipping_; }
    /// True while a finger drags the content.
    bool isDragging() const { return dragging_; }
    /// True once the current touch moved past the drag threshold.
    bool isTouchMoved() const { return touchMoved_; }
    /// True while the content is still moving after a drag or an animated change.
    bool isScrolling() const;
    /// Stops any deceleration or animation where it is.
    void stopScrolling();

    /// The delegate (not retained; may be null).
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    /// The view's rectangle in world space (axis-aligned bounds).
    Rect getViewRect() const;

    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
    void onEnter() override;
    void onExit() override;

    // Touch handling, overridable by subclasses (they call these first).
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

protected:
    ScrollView();
    bool initWithViewSize(const Size& viewSize, Node* container);
    /// Called after every offset change; tells the delegate. Subclasses update their content first.
    virtual void onScrolled();
    /// The offset kept in range (the top of a short vertical list wins, the left of a short
    /// horizontal one).
    Vec2 clampOffset(const Vec2& offset) const;

private:
    void applyOffset(const Vec2& offset);
    void relocateContainer(bool animated);
    void decelerate(float dt);
    void animate(float dt);
    bool hasVisibleAncestors() const;

    Node* container_ = nullptr;
    ScrollViewDelegate* delegate_ = nullptr;
    EventListenerTouchOneByOne* listener_ = nullptr;
    Direction direction_ = Direction::BOTH;
    float dragThreshold_ = kDragThreshold;
    bool bounceable_ = true;
    bool touchEnabled_ = true;
    bool clipping_ = true;
    bool dragging_ = false;
    bool touchMoved_ = false;
    int touchId_ = -1;
    Vec2 touchStart_;
    Vec2 touchPoint_;
    Vec2 scrollDistance_;
    bool decelerating_ = false;
    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animTime_ = 0, animDuration_ = 0;
};

}  // namespace eng
