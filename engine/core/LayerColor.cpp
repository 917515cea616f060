/*
 * Stores a fill as the node's colour and opacity and draws it through one hook shared by all
 * layers. getFillColor reads the displayed values, so cascading parents tint and fade the fill.
 */
#include "core/LayerColor.h"

namespace eng {
namespace {
LayerColor::DrawHook& drawHook() {
    // Created on first use, so it exists even when another static initialiser installs the hook.
    static LayerColor::DrawHook hook;
    return hook;
}
}  // namespace

LayerColor::LayerColor() = default;

LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new LayerColor();
    l->setColor(Color3B(color.r, color.g, color.b));
    l->setOpacity(color.a);
    l->autorelease();
    return l;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* l = create(color);
    l->setContentSize(Size(width, height));
    return l;
}

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

Color4B LayerColor::getFillColor() const { return Color4B(getDisplayedColor(), getDisplayedOpacity()); }

void LayerColor::setDrawHook(DrawHook hook) { drawHook() = std::move(hook); }

void LayerColor::draw(Renderer* renderer, const AffineTransform& worldTransform) {
    // Until a hook is installed the layer draws nothing.
    if (drawHook()) drawHook()(renderer, worldTransform, this);
}

}  // namespace eng
