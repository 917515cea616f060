#pragma once
// The eye of a scripted player: where a person watching the board would steer the crosshair.

/// How far (design points along x) the finger on the board should move this frame so that the
/// crosshair lands under the next tile to shoot, or, when no tile is coming, under the lowest
/// falling reward coin. 0 when no board runs or there is nothing to aim at.
float scriptedAimDelta_fuc();
