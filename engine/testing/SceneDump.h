#pragma once
// A JSON picture of the headless world for tests and reviewers: the running scene's node tree,
// what is drawn above it, and every key of the settings store.
#include <string>

namespace eng {
class Node;
}

namespace eng::testing {

/// The world as JSON text:
///   {"frames": N, "scene": NODE or null, ["overlay": NODE (the Director's notification node),]
///    "settings": {"key": "value as text", ...} (what is in the store's file),
///    ["unsaved": {"key": "value as text", ...} (sets still waiting to reach the file)]}
/// NODE = {"class", "name", "tag", "z", "x", "y" (world position of the anchor, points),
///         "width", "height" (content size, points), "scaleX", "scaleY", "rotation" (degrees),
///         "visible", "opacity", ["picture"] (sprites and progress timers: the picture file,
///         relative to the asset root when it lies there), ["percentage"] (progress timers),
///         ["text"] (labels), "children": [NODE...]}
/// Children are listed in drawing order. Never fails; an empty store gives "settings": {}.
std::string dumpWorldJson();

/// The subtree of node as JSON text in the NODE form above ("null" for nullptr).
std::string dumpNodeJson(const eng::Node* node);

/// The class name of a node as the dump shows it ("Sprite", "LayerColor", a game class name).
std::string nodeClassName(const eng::Node* node);

}  // namespace eng::testing
