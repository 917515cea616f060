#pragma once
// Fades shared by the play scene's HUD pieces.
#include <cstdint>

namespace eng {
class Node;
}
class tukUIProgressBarClass;

namespace gamescene {

/// Fades node and every descendant to opacity over seconds (their own running fades stop).
/// A null node does nothing.
void fadeTree(eng::Node* node, uint8_t opacity, float seconds);
/// The HUD's entrance: node and its descendants at opacity 0, then after 0.35 s a 0.3 s fade in.
void fadeInLikeHud(eng::Node* node);
/// Width in points of the bar picture of a progress bar (0 without one).
float barWidth(const tukUIProgressBarClass* bar);

}  // namespace gamescene
