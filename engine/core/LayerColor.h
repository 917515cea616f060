#pragma once
// A layer filled with one colour. The core keeps no renderer: drawing goes through a hook
// that the drawing layer installs (LayerColor::setDrawHook).
#include <functional>

#include "core/Layer.h"

namespace eng {

class LayerColor : public Layer {
  public:
    using DrawHook = std::function<void(Renderer*, const AffineTransform& world, const LayerColor*)>;

    /// A new autoreleased layer of the visible size filled with color (alpha = opacity).
    static LayerColor* create(const Color4B& color);
    /// Same with an explicit size in points.
    static LayerColor* create(const Color4B& color, float width, float height);
    /// A transparent black layer of the visible size.
    static LayerColor* create();

    /// The fill colour with the displayed opacity as alpha.
    Color4B getFillColor() const;
    void setBlendFunc(const BlendFunc& f) { blend_ = f; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    /// Installs the function that fills a LayerColor (empty function removes it). Global.
    static void setDrawHook(DrawHook hook);

    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;

  protected:
    LayerColor();

  private:
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace eng
