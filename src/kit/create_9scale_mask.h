#pragma once
// The full-window dark mask that lies under every dialog.
namespace eng {
class Node;
class Scale9Sprite;
}  // namespace eng

/// Adds to node, at z-order -1, a nine-patch of "mask9.png" (cap insets 2, 2, 2, 2) the size of
/// the canvas, centred on it (and again on each canvas after it), at opacity 160. Returns the mask (owned by node) so the caller may
/// change its opacity; a missing picture gives an empty nine-patch that draws nothing. Null when
/// node is null.
eng::Scale9Sprite* create_9scale_mask(eng::Node* node);
