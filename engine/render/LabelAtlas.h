#pragma once
// A label drawn from a picture of equal glyphs in character order (a "digit strip": "0".."9"
// left to right, more rows allowed). Anchor (0, 0) like the classic atlas label.
#include <string>

#include "core/Node.h"
#include "core/SmallBlockPool.h"
#include "render/Renderer.h"

namespace eng {

class Texture2D;

class LabelAtlas : public Node {
public:
    /// An autoreleased label showing `text` with glyphs of itemWidth x itemHeight pixels from the
    /// picture `charMapFile`, the first glyph being `startChar`. A missing picture or a glyph size
    /// of 0 gives a label that draws nothing (logged) but still measures the text.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startChar = '0');
    ~LabelAtlas() override;

    /// Changes the text; the content size becomes (characters x itemWidth, itemHeight).
    /// Characters without a glyph in the picture take their place but draw nothing.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture2D* getTexture() const { return texture_; }

    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;

protected:
    LabelAtlas() = default;

private:
    std::string text_;
    Texture2D* texture_ = nullptr;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    int startChar_ = '0';
    PoolVector<RenderVertex> vertices_;  // drawing scratch, kept between frames
    PoolVector<int> indices_;
};

}  // namespace eng
