#pragma once
// The UI kit's free helpers: picture look-up (sprite-frame cache first, then the file system,
// never nothing), fractional layout, recursive opacity and colour, the one-integer formatter,
// the text splitter and the factories of the game's button (MySprite). Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "kit/MySprite.h"

namespace eng {
class Node;
class Scale9Sprite;
class Sprite;
class SpriteFrame;
}  // namespace eng

/// A sprite of the cached frame `name`, else of the file `name`, else an empty sprite; a sprite
/// made from a frame or a file is named `name`. Autoreleased; never null. `flag` is not used.
eng::Sprite* tuk_CreateSprite_fuc(const std::string& name, bool flag = false);

/// The cached frame `name`, else a frame of the whole picture in the file (the frame a sprite of
/// the file would have); null when the file is missing or the name empty. Not retained for the
/// caller.
eng::SpriteFrame* tuk_GetSpriteFrame_fuc(const std::string& name);

/// A size that also converts to a point, so one fractional answer serves as either.
struct tukPerVec : eng::Size {
    constexpr tukPerVec(float w, float h) : eng::Size(w, h) {}
    constexpr operator eng::Vec2() const { return eng::Vec2(width, height); }
};

/// (node width x fx, node height x fy) in points; the visible window when node is null. Used both
/// as a size (setContentSize) and as a position (setPosition).
tukPerVec perVec_fuc(float fx, float fy, const eng::Node* node = nullptr);
/// A full-screen picture over canvas: centred on it and stretched 5 points past each edge (an
/// empty picture is only centred).
void tuk_CoverCanvas_fuc(eng::Node* picture, const eng::Size& canvas);

/// Sets the opacity (0..255) of every descendant of node (not node itself), depth first.
/// A null node does nothing.
void setChildrenOpacity(eng::Node* node, uint8_t opacity);

/// Sets the colour of every descendant of node (not node itself), depth first.
void setChildrenColor(eng::Node* node, const eng::Color3B& color);

/// For each direct child: stops its actions, fades it to opacity over seconds and sets the
/// opacity of all the child's own descendants at once.
void setChildrenOpacityAtc(eng::Node* node, uint8_t opacity, float seconds);

/// True when a touch at worldPoint (points) may reach node: every ancestor is visible, and every
/// clipping list (scroll view) around it shows that point (the part of a row scrolled beyond a
/// list's window is not on the screen and must not take the touches meant for what lies around).
bool tuk_isShownToTouch_fuc(const eng::Node* node, const eng::Vec2& worldPoint);

/// The format text with its first integer conversion (%d, %i, %u, %x, %X, %o, %c, with flags,
/// width and precision) filled with value and "%%" written as "%". Any other conversion is left
/// as it stands, so a text from a data file can never make the formatter read a missing argument.
std::string tuk_formatString_fuc(const std::string& format, int value);

/// Every piece of text that is followed by separator, in order; empty pieces are kept and text
/// after the last separator is dropped ("a,,b," -> a, "", b; "a,b" -> a). An empty separator
/// gives no pieces.
std::vector<std::string> splitString_fuc(const std::string& text, const std::string& separator);

/// A MySprite of the cached frame `name`, else of the file `name`, named `name`; null for an
/// empty name or a picture that cannot be loaded. Autoreleased.
MySprite* tuk_CreateMySprite(const std::string& name, MySprite::ClickCallback callback,
                             int effect = kClickEffectNone);

/// An empty MySprite of size (points) with the nine-patch resized to that size, centred in it,
/// tinted with color and added as its child (a null nine-patch is skipped). Autoreleased.
MySprite* tuk_Create9ScaleMySprite(const eng::Size& size, eng::Scale9Sprite* ninePatch,
                                   MySprite::ClickCallback callback, int effect, const eng::Color3B& color);
