#pragma once
// The pop-in shared by the home dialogs' panels.
namespace eng {
class Node;
}

/// Sets node's scale to 0 and grows it to 1.1 in 0.1 s, then to 1.0 in 0.1 s. Null does nothing.
void homeDialogPopIn(eng::Node* node);
