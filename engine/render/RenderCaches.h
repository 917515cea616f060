#pragma once
// One call that empties every cache of the drawing layer (textures, sprite frames, fonts,
// armature and particle definitions), e.g. when a test world is torn down or memory runs low.
namespace eng {

/// Drops the caches' holds; pictures still shown by nodes stay alive until those nodes go.
void purgeRenderCaches();

}  // namespace eng
