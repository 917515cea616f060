#pragma once
// A text label drawn with a TrueType font (sizes are known without a window). A line of text is
// made from its font's glyph atlas (GlyphAtlas.h: each glyph rasterised once by SDL2_ttf, the
// line laid out as SDL2_ttf lays it out): its glyphs are copied into the label's own picture of
// the line, which is drawn as one, so a new text costs a layout and a copy of its pixels, no
// rendering and no new texture (unless the line's size changes). Drawn as one, a scaled line
// samples and lands on the screen's pixels as the line SDL2_ttf renders does; text
// the atlas does not lay out (several lines, wrapped, combining marks, shaped scripts) is
// rendered whole by SDL2_ttf into a texture of its own. Optional dimensions make a box in which
// the text wraps and is aligned. Anchor (0.5, 0.5) by default. The glyphs are white tinted by
// the text colour and the node's displayed colour and opacity.
#include <string>

#include "core/Node.h"
#include "render/GlyphAtlas.h"
#include "render/Renderer.h"

namespace eng {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    /// An autoreleased label of `text` (UTF-8) in the font file `fontFile` (read through FileUtils;
    /// a missing font falls back to DejaVuSans, logged once) at `fontSize` points. With a non-zero
    /// dimensions width the text wraps at that width; with non-zero dimensions the content size is
    /// that box and the text is aligned in it, otherwise the content size is the text's own size.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    /// Same with a system font name (drawn with the fallback font) or a font file.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    /// An autoreleased empty label (fallback font, 12 points).
    static Label* create();
    ~Label() override;

    /// Changes the text (re-rendered at once, so the content size is right afterwards).
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    /// Font size in points.
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    /// The box (points); (0, 0) for none, width only for wrapping without a fixed height.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    /// Wraps at width points (keeps the box height).
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    /// Colour of the glyphs (alpha included), multiplied with the node's colour; default white.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    /// Where the rendered text lies in node space (inside the box when there is one).
    Rect getTextRect() const;
    /// The text rendered whole (owned by the label), or null for an empty text or one drawn from
    /// the glyph atlas.
    Texture2D* getTexture() const { return texture_; }
    /// True when the text is drawn from its font's glyph atlas (see the top of this file).
    bool isDrawnFromGlyphAtlas() const { return fromAtlas_; }

    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;

protected:
    Label();

private:
    void render();
    bool composeLine(const GlyphAtlas& atlas);

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_ = Color4B::WHITE;
    Texture2D* texture_ = nullptr;
    Size textSize_;
    bool fromAtlas_ = false;
    Texture2D* line_ = nullptr;  // the text made from the glyph atlas (kept for the next text of its size)
    PoolVector<GlyphAtlas::Quad> glyphs_;
    // What line_ holds: the quads it was drawn from, and their atlas.
    PoolVector<GlyphAtlas::Quad> drawn_;
    uint64_t drawnFrom_ = 0;  // the atlas's serial
};

}  // namespace eng
