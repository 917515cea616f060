/*
 * Draws text as one batch of quads cut from a picture grid of equal glyphs. The factory fixes
 * glyph size, first character and picture; setting the text derives the node's size, and drawing
 * maps each byte to a grid cell. The label holds its own reference to the picture until it is
 * destroyed.
 */
#include "render/LabelAtlas.h"

#include "core/Log.h"
#include "render/QuadMath.h"
#include "render/Renderer.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"

namespace eng {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startChar) {
    auto* l = new LabelAtlas();
    l->itemWidth_ = std::max(0, itemWidth);
    l->itemHeight_ = std::max(0, itemHeight);
    l->startChar_ = startChar;
    l->texture_ = TextureCache::getInstance()->addImage(charMapFile);
    if (l->texture_) l->texture_->retain();
    if (l->itemWidth_ == 0 || l->itemHeight_ == 0) ENG_LOGE("atlas label %s: glyph size 0", charMapFile.c_str());
    // Comes after the glyph size is set, because the content size is computed from it.
    l->setString(text);
    l->autorelease();
    return l;
}

LabelAtlas::~LabelAtlas() {
    if (texture_) texture_->release();
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    // Counts bytes, drawn or not: three bytes at width 10 measure 30 even if one has no glyph.
    setContentSize(Size(static_cast<float>(text_.size() * itemWidth_), static_cast<float>(itemHeight_)));
}

void LabelAtlas::draw(Renderer* renderer, const AffineTransform& world) {
    if (!renderer || !texture_ || itemWidth_ == 0 || itemHeight_ == 0 || text_.empty()) return;
    // Whole glyphs only: a picture 100 pixels wide with 32 pixel glyphs has 3 per row. One smaller
    // than a glyph gives 0, which must not reach the divisions in the loop.
    const int perRow = texture_->getPixelsWide() / itemWidth_;
    const int rows = texture_->getPixelsHigh() / itemHeight_;
    if (perRow == 0 || rows == 0) return;
    const Color4B c = vertexColor(getDisplayedColor(), getDisplayedOpacity());
    if (c.a == 0) return;
    const float tw = static_cast<float>(texture_->getPixelsWide()), th = static_cast<float>(texture_->getPixelsHigh());
    // Built again every frame into the same lists, so a frame draws without allocating.
    PoolVector<RenderVertex>& v = vertices_;
    PoolVector<int>& idx = indices_;
    v.clear();
    idx.clear();
    v.reserve(text_.size() * 4);
    idx.reserve(text_.size() * 6);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // The cast keeps bytes above 127 from turning negative. With '0' first and 4 glyphs per
        // row, '6' is glyph 6: column 2, row 1.
        const int glyph = static_cast<unsigned char>(text_[i]) - startChar_;
        if (glyph < 0 || glyph >= perRow * rows) continue;
        const float u0 = (glyph % perRow) * itemWidth_ / tw, u1 = u0 + itemWidth_ / tw;
        const float v0 = (glyph / perRow) * itemHeight_ / th, v1 = v0 + itemHeight_ / th;
        const float x0 = static_cast<float>(i * itemWidth_), x1 = x0 + itemWidth_;
        const float xs[4] = {x0, x1, x0, x1}, ys[4] = {0, 0, static_cast<float>(itemHeight_), static_cast<float>(itemHeight_)};
        const float us[4] = {u0, u1, u0, u1}, vs[4] = {v1, v1, v0, v0};
        appendQuad(v, idx, world, xs, ys, us, vs, c);
    }
    if (!idx.empty())
        renderer->drawTriangles(texture_, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()),
                                BlendFunc::ALPHA_PREMULTIPLIED);
}

}  // namespace eng
