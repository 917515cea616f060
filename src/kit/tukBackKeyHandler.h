#pragma once
// Back (Escape, the phone's back key) goes to what the player sees on top. A screen or dialog
// that answers Back gets a handler here: a keyboard listener bound to the node with scene-graph
// priority, so the dispatcher asks the handlers from the node drawn on top down. The first one
// that takes the key ends it; the running scene's own Back (CSceneExClass::onkeyBack) is asked
// only when no handler took it. Main thread only.
#include <functional>

namespace eng {
class EventListenerKeyboard;
class Node;
}  // namespace eng
class MySprite;

/// What a Back handler answers: true when it took the key (it closed its screen or dialog, or
/// refused Back and stays), false to let Back go on to what lies below.
using tukBackKeyCallback = std::function<bool()>;

/// Gives node a Back handler, asked on every release of the Back key while node is on the stage,
/// not paused, and visible with all its ancestors (a hidden screen passes Back on). The handler
/// lives as long as node; a second call adds a second handler. Returns the listener (owned by the
/// event dispatcher), or nullptr for a null node or an empty callback.
eng::EventListenerKeyboard* tuk_AddBackKeyHandler_fuc(eng::Node* node, tukBackKeyCallback callback);

/// The common case of a dialog or screen: Back does what its close button does while that button
/// is shown and enabled, and is refused (taken, the dialog stays) while it is not, e.g. while a
/// reward is waiting or a download runs. The button is kept alive with the handler; a null button
/// refuses Back for good. Returns the listener as above.
eng::EventListenerKeyboard* tuk_AddBackKeyButton_fuc(eng::Node* node, MySprite* closeButton);

/// True when node and every ancestor of it are visible (a null node is not).
bool tuk_IsShownWithAncestors_fuc(const eng::Node* node);
