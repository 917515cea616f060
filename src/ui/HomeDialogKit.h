#pragma once
// Two steps every home dialog and screen shares: the panel's pop-in and closing with callbacks.
#include <functional>
#include <initializer_list>

namespace eng {
class Node;
}

/// Sets node's scale to 0 and grows it to 1.1 in 0.1 s, then to 1.0 in 0.1 s. Null does nothing.
void homeDialogPopIn(eng::Node* node);

/// Runs each non-empty callback in order with arg, then removes dialog from its parent. The
/// dialog stays alive until it is removed even when a callback drops its owner's last reference,
/// and a callback that replaces itself while running is safe. Null dialog does nothing.
void homeDialogClose(eng::Node* dialog, std::initializer_list<std::function<void(eng::Node*)>> callbacks,
                     eng::Node* arg);
