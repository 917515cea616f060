/*
 * Turns simulated touches and key names into Director events, with down_ ensuring that each began
 * event is closed by one ended or cancelled event before the next.
 */
#include "backend/headless/HeadlessInput.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"

namespace eng::headless {
namespace {
constexpr int kFingerId = 0;
EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
}  // namespace

void HeadlessInput::touchDown(const Vec2& p, double timestamp) {
    // The old touch ends at its own last point, not at p, but carries the new touch's timestamp.
    if (down_) touchUp(last_, timestamp);
    down_ = true;
    last_ = p;
    dispatcher()->dispatchTouchBegan(kFingerId, p, timestamp);
}

void HeadlessInput::touchMove(const Vec2& p, double timestamp) {
    if (!down_) return;
    last_ = p;
    dispatcher()->dispatchTouchMoved(kFingerId, p, timestamp);
}

void HeadlessInput::touchUp(const Vec2& p, double timestamp) {
    if (!down_) return;
    // Cleared before dispatching, so a listener that calls back in cannot end the same touch
    // twice.
    down_ = false;
    last_ = p;
    dispatcher()->dispatchTouchEnded(kFingerId, p, timestamp);
}

void HeadlessInput::touchCancel() {
    if (!down_) return;
    down_ = false;
    dispatcher()->dispatchTouchCancelled(kFingerId, last_);
}

bool HeadlessInput::keyTap(const std::string& name) {
    KeyCode key;
    if (name == "back") {
        key = KeyCode::KEY_BACK;
    } else if (name == "menu") {
        key = KeyCode::KEY_MENU;
    } else {
        // Leaves before any dispatch, so key is never read unset.
        return false;
    }
    dispatcher()->dispatchKey(key, true);
    dispatcher()->dispatchKey(key, false);
    return true;
}

}  // namespace eng::headless
