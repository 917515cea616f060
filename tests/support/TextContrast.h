#pragma once
// How well the texts of a scene read: each label on screen is drawn with and without its text, the
// pixels its glyphs change are the glyphs, and its colour is set against the scene behind them
// (the WCAG contrast ratio, 1 to 21).
#include <string>
#include <vector>

#include "core/Types.h"

namespace eng {
class Label;
class Node;
class Scene;
}  // namespace eng

namespace trevalon_test {

/// The WCAG contrast ratio of two sRGB colours: (L1 + 0.05) / (L2 + 0.05), lighter over darker.
double contrastRatio(const eng::Color3B& a, const eng::Color3B& b);

/// Whether a label is on screen: its whole chain visible, fully opaque after the ancestors that
/// cascade opacity (a text fading in or out is not judged halfway), not shrunk to nothing.
bool isFullyShown(const eng::Label* label);

struct TextContrast {
    std::string text;
    eng::Color3B colour;      ///< the colour the text is drawn in
    eng::Color3B background;  ///< the mean colour behind its glyphs (in linear light)
    double ratio = 1.0;       ///< contrast of the two; 1 when no glyph pixel shows at all
    int glyphPixels = 0;
};

/// Every fully shown, non-empty label of scene that shows on the picture, drawn at widthPx x
/// heightPx. A label whose glyphs change no pixel is left out when it is covered or clipped (its
/// box has a colour of its own); one drawn in the colour behind it is kept with ratio 1.
std::vector<TextContrast> measureTextContrast(eng::Scene* scene, int widthPx, int heightPx);

}  // namespace trevalon_test
