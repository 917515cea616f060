/*
 * Each action does its one deed in update, whatever the progress value, and so repeats it whenever
 * update is called. The once-only rule lies with the caller: ActionInstant::step, or a container
 * such as Sequence that calls update directly.
 */
#include "core/ActionInstant.h"

#include "core/Node.h"

namespace eng {
namespace {
template <class T, class... Args>
T* make(Args&&... args) {
    auto* a = new T(std::forward<Args>(args)...);
    a->autorelease();
    return a;
}
}  // namespace

Show* Show::create() { return make<Show>(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = make<CallFunc>();
    a->fn_ = std::move(fn);
    return a;
}
void CallFunc::update(float) {
    // An empty function is allowed and does nothing.
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = make<CallFuncN>();
    a->fn_ = std::move(fn);
    return a;
}
void CallFuncN::update(float) {
    if (fn_) fn_(target_);
}

RemoveSelf* RemoveSelf::create() { return make<RemoveSelf>(); }
void RemoveSelf::update(float) {
    // Removal stops this very action (target_ becomes null); the action manager keeps the
    // node alive until the frame is over.
    if (Node* t = target_) t->removeFromParent();
}

Place* Place::create(const Vec2& p) {
    auto* a = make<Place>();
    a->pos_ = p;
    return a;
}
void Place::update(float) {
    // A MoveBy running on the same node sees this as an outside change and shifts its path.
    if (target_) target_->setPosition(pos_);
}

}  // namespace eng
