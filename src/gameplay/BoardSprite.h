#pragma once
// Picture look-up for the board's own sprites: a cached sprite frame of that name first, then a
// picture file; a missing picture gives an empty sprite.
#include <string>

namespace eng {
class Sprite;
class SpriteFrame;
}  // namespace eng

/// An autoreleased sprite of `name` (frame first, then file); an empty sprite when missing.
eng::Sprite* boardCreateSprite_fuc(const std::string& name);
/// The frame of `name` (cached frame first, then a frame of the whole picture file), or null when
/// neither exists. Not retained for the caller.
eng::SpriteFrame* boardSpriteFrame_fuc(const std::string& name);
