#pragma once
// Draws UTF-8 text into a Canvas through SDL2_ttf (fonts come from Debian font packages).
#include <map>
#include <string>
#include <utility>

#include "Canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace artgen {

struct TextStyle {
    std::string fontPath;
    float size = 32;
    RGBA color{1, 1, 1, 1};
    float outline = 0;  // outline thickness in pixels, 0 = none
    RGBA outlineColor{0, 0, 0, 1};
    float anchorX = 0.5f, anchorY = 0.5f;  // fraction of the text box placed at (x, y)
    float maxWidth = 0;                    // > 0 shrinks the size until the text fits
};

class TextPainter {
public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    /// Draws text at (x, y) in canvas pixels; false (and nothing drawn) when the font cannot be
    /// opened or the text renders to nothing. When clipped is given it is set to whether any
    /// inked pixel of the text or its outline fell outside the canvas (a cut-off word).
    bool draw(Canvas& canvas, const std::string& text, float x, float y, const TextStyle& style,
              bool* clipped = nullptr);

private:
    TTF_Font* font(const std::string& path, int size);
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

}  // namespace artgen
