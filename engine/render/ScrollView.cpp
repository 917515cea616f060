/*
 * Shows a container node through a clipped window and moves it by touch, timed animation or
 * momentum. Each of these works out an offset and ends in applyOffset, which positions the
 * container and tells the delegate. A drag that passed the threshold hands its last step to
 * decelerate, which finishes by having relocateContainer bring the content back inside its limits.
 * The touch id and the drag flags link the touch handlers, and onExit resets them along with both
 * scheduled callbacks.
 */
#include "render/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "render/Renderer.h"

namespace eng {
namespace {
// Applied once per decelerate call, whatever its dt: a step of 10 points falls below the stop
// value of 1 after 45 calls.
constexpr float kDecelerationPerFrame = 0.95f;
constexpr float kDecelerationStop = 1.0f;
const char* kDecelerateKey = "eng.scroll.decelerate";
const char* kAnimateKey = "eng.scroll.animate";
}  // namespace

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() {
    if (listener_) listener_->release();
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* s = new ScrollView();
    s->initWithViewSize(viewSize, container);
    s->autorelease();
    return s;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    // The size and offset functions use container_ unchecked, so this must run before them.
    container_ = container ? container : Node::create();
    // With a zero anchor the container's position is its bottom-left corner, which lets the
    // position serve directly as the content offset.
    container_->setAnchorPoint(Vec2::ZERO);
    container_->setPosition(Vec2::ZERO);
    addChild(container_);
    setViewSize(viewSize);

    listener_ = EventListenerTouchOneByOne::create();
    // The view keeps its own reference because onExit takes the listener out of the dispatcher and
    // the next onEnter registers the same one again.
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    return true;
}

void ScrollView::onEnter() {
    Node::onEnter();
    if (listener_ && !listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void ScrollView::onExit() {
    stopScrolling();
    dragging_ = false;
    touchMoved_ = false;
    // A touch id left over from before the exit would make onTouchBegan refuse new touches once
    // the view is back.
    touchId_ = -1;
    if (listener_ && listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    Node::onExit();
}

void ScrollView::setViewSize(const Size& size) { setContentSize(size); }

void ScrollView::setContainerSize(const Size& size) { container_->setContentSize(size); }

const Size& ScrollView::getContainerSize() const { return container_->getContentSize(); }

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

// The offset at which the content's top and right edges meet those of the view: a view 100 high
// over content 300 high at scale 1 gives -200. Content smaller than the view gives a positive
// value, above maxContainerOffset.
Vec2 ScrollView::minContainerOffset() const {
    const Size& view = getViewSize();
    const Size& c = container_->getContentSize();
    return Vec2(view.width - c.width * container_->getScaleX(), view.height - c.height * container_->getScaleY());
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2::ZERO; }

Vec2 ScrollView::clampOffset(const Vec2& o) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // Content shorter than the view: a vertical list stays at its top, a horizontal one at its left.
    const float x = std::min(std::max(o.x, lo.x), hi.x);
    // The order of min and max decides which limit wins when they cross. For a view of 100 and
    // content of 60, lo is 40 and hi is 0: x ends at 0 and y at 40.
    const float y = std::max(std::min(o.y, hi.y), lo.y);
    // The axis that does not scroll is passed through unclamped.
    return Vec2(direction_ == Direction::VERTICAL ? o.x : x, direction_ == Direction::HORIZONTAL ? o.y : y);
}

void ScrollView::applyOffset(const Vec2& offset) {
    container_->setPosition(offset);
    onScrolled();
}

void ScrollView::onScrolled() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    setContentOffsetInDuration(offset, animated ? kBounceDuration : 0.0f);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    // While bouncing is on, the target is taken as given, even outside the limits.
    const Vec2 target = bounceable_ ? offset : clampOffset(offset);
    unschedule(kAnimateKey);
    animating_ = false;
    if (seconds <= 0 || !isRunning()) {
        applyOffset(target);
        return;
    }
    animating_ = true;
    animFrom_ = getContentOffset();
    animTo_ = target;
    animTime_ = 0;
    animDuration_ = seconds;
    schedule([this](float dt) { animate(dt); }, kAnimateKey);
}

void ScrollView::animate(float dt) {
    animTime_ += dt;
    const float t = std::min(1.0f, animTime_ / animDuration_);
    // Fast at first, then slowing: at half the time, t = 0.5 gives e = 0.75.
    const float e = 1 - (1 - t) * (1 - t);  // ease out
    // Ending comes before applyOffset, whose delegate call may start a new animation under the
    // same key; unscheduling afterwards would cancel that one.
    if (t >= 1) {
        animating_ = false;
        unschedule(kAnimateKey);
    }
    applyOffset(animFrom_ + (animTo_ - animFrom_) * e);
}

bool ScrollView::isScrolling() const { return decelerating_ || animating_; }

void ScrollView::stopScrolling() {
    unschedule(kDecelerateKey);
    unschedule(kAnimateKey);
    decelerating_ = false;
    animating_ = false;
}

void ScrollView::relocateContainer(bool animated) {
    const Vec2 now = getContentOffset();
    const Vec2 target = clampOffset(now);
    if (target != now) setContentOffset(target, animated);
}

void ScrollView::decelerate(float) {
    if (dragging_) {
        stopScrolling();
        return;
    }
    const Vec2 before = getContentOffset();
    Vec2 next = before + scrollDistance_;
    // Shrunk after use, so the first glide step equals the last drag step.
    scrollDistance_ *= kDecelerationPerFrame;
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    const Size& view = getViewSize();
    // Past the ends by a fifth of the view, slow enough, or pinned at an end: stop and spring back.
    const bool far = next.x > hi.x + view.width * 0.2f || next.x < std::min(lo.x, hi.x) - view.width * 0.2f ||
                     next.y > std::max(hi.y, lo.y) + view.height * 0.2f || next.y < lo.y - view.height * 0.2f;
    if (!bounceable_) next = clampOffset(next);
    applyOffset(next);
    const bool slow =
        std::fabs(scrollDistance_.x) <= kDecelerationStop && std::fabs(scrollDistance_.y) <= kDecelerationStop;
    // Here next is already clamped, so no change means that the step only pushes against a limit.
    const bool pinned = !bounceable_ && next == before;
    if (slow || far || pinned) {
        unschedule(kDecelerateKey);
        decelerating_ = false;
        // Content that stopped inside the limits stays put, since its clamped offset equals the
        // current one.
        relocateContainer(true);
    }
}

bool ScrollView::hasVisibleAncestors() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Rect ScrollView::getViewRect() const {
    return getNodeToWorldTransform().applyToRect(Rect(Vec2::ZERO, getViewSize()));
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // A touchId_ of -1 means that no finger is being followed; a second finger is refused until
    // the first is released.
    if (!touchEnabled_ || touchId_ != -1 || !hasVisibleAncestors()) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    stopScrolling();
    touchId_ = touch->getId();
    // Measured in the view's space, not the container's, because the container moves with the drag
    // and would shift the readings.
    touchStart_ = touchPoint_ = convertToNodeSpace(touch->getLocation());
    touchMoved_ = false;
    dragging_ = true;
    scrollDistance_ = Vec2::ZERO;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_ || !dragging_) return;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!touchMoved_) {
        if ((p - touchStart_).length() < dragThreshold_) return;
        touchPoint_ = p;  // the drag starts here, so the content does not jump by the threshold
        touchMoved_ = true;
        return;
    }
    Vec2 d = p - touchPoint_;
    touchPoint_ = p;
    if (direction_ == Direction::VERTICAL) d.x = 0;
    if (direction_ == Direction::HORIZONTAL) d.y = 0;
    // Holds the latest step alone, not a sum, and becomes the starting speed of decelerate.
    scrollDistance_ = d;
    Vec2 next = getContentOffset() + d;
    if (!bounceable_) next = clampOffset(next);
    applyOffset(next);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    const bool moved = touchMoved_;
    // Must be cleared before the glide starts, as decelerate stops at once while dragging_ is set.
    dragging_ = false;
    touchMoved_ = false;
    if (moved && isRunning()) {
        decelerating_ = true;
        schedule([this](float dt) { decelerate(dt); }, kDecelerateKey);
    } else {
        relocateContainer(true);
    }
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    dragging_ = false;
    touchMoved_ = false;
    // A cancelled touch never glides; it just returns content pulled past its limits.
    relocateContainer(true);
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    if (!clipping_ || !renderer) {
        Node::visit(renderer, parentTransform);
        return;
    }
    // Needed for the clip alone: Node::visit gets the parent transform, not this one. The clip
    // encloses that whole visit, so it covers the children, and the pop restores it for nodes
    // drawn later.
    const AffineTransform world = parentTransform.multiply(getNodeToParentTransform());
    renderer->pushClip(world.applyToRect(Rect(Vec2::ZERO, getViewSize())));
    Node::visit(renderer, parentTransform);
    renderer->popClip();
}

}  // namespace eng
