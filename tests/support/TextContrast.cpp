/*
 * Measures text contrast from rendered pictures instead of trusting the colours set in the scene.
 * One picture of the untouched scene is compared with one picture per label in which that label's
 * text is transparent; the pixels that differ locate the glyphs, and the second picture shows what
 * lies behind them. Colours are averaged in linear light and turned back to sRGB before the ratio
 * is taken. Label colours are changed during the measurement and put back before the next label.
 */
#include "support/TextContrast.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Director.h"
#include "core/Scene.h"
#include "render/Label.h"
#include "render/Screenshot.h"

namespace trevalon_test {
namespace {

// Undoes the sRGB curve, since luminance and averages are meaningful on light, not on stored
// values: 128 becomes about 0.216, not 0.5.
double linear(uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Inverse of linear(), rounded and clamped to a byte: the mean of black and white, 0.5, becomes
// 188.
uint8_t fromLinear(double v) {
    const double c = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::clamp(std::lround(c * 255.0), 0L, 255L));
}

double luminance(const eng::Color3B& c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

// Expects 4 bytes per pixel. Rows are stepped by pitch, which may be larger than the width times
// 4.
const uint8_t* at(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

void collectLabels(eng::Node* node, std::vector<eng::Label*>* out) {
    // An invisible node hides its whole subtree, so the walk stops here. A label rejected below
    // still has its children visited.
    if (!node->isVisible()) return;
    if (auto* label = dynamic_cast<eng::Label*>(node); label != nullptr && !label->getString().empty() &&
                                                        isFullyShown(label)) {
        out->push_back(label);
    }
    for (eng::Node* child : node->getChildren()) collectLabels(child, out);
}

}  // namespace

double contrastRatio(const eng::Color3B& a, const eng::Color3B& b) {
    const double la = luminance(a), lb = luminance(b);
    // The order of the arguments does not matter. Black and white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isFullyShown(const eng::Label* label) {
    if (label->getDisplayedOpacity() < 255 || label->getTextColor().a < 255) return false;
    // A zero scale on any ancestor flattens the label as well, so the whole chain is walked.
    for (const eng::Node* n = label; n != nullptr; n = n->getParent()) {
        if (!n->isVisible() || n->getScaleX() == 0.0f || n->getScaleY() == 0.0f) return false;
    }
    return true;
}

std::vector<TextContrast> measureTextContrast(eng::Scene* scene, int widthPx, int heightPx) {
    std::vector<TextContrast> results;
    std::vector<eng::Label*> labels;
    collectLabels(scene, &labels);
    // Taken once, before any label is altered; it stays valid as the reference because each text
    // colour is restored.
    SDL_Surface* with = eng::renderSceneToSurface(scene, widthPx, heightPx);
    if (!with) return results;
    const eng::Size design = eng::Director::getInstance()->getDesignResolutionSize();
    // The design area is fitted whole and centred: 800x600 on a 1600x900 picture gives scale 1.5,
    // ox 200 and oy 0.
    const float scale = std::min(widthPx / design.width, heightPx / design.height);
    const float ox = (widthPx - design.width * scale) * 0.5f, oy = (heightPx - design.height * scale) * 0.5f;
    for (eng::Label* label : labels) {
        TextContrast r;
        r.text = label->getString();
        const eng::Color3B node = label->getDisplayedColor();
        const eng::Color4B text = label->getTextColor();
        // Node tint and text colour multiply: 128 with 128 gives 64.
        r.colour = eng::Color3B(static_cast<uint8_t>(node.r * text.r / 255), static_cast<uint8_t>(node.g * text.g / 255),
                                static_cast<uint8_t>(node.b * text.b / 255));
        // The label's box in output pixels.
        const eng::Size s = label->getContentSize();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        // All four corners are needed because a rotated label has its extremes at other corners
        // than an upright one.
        for (const eng::Vec2 corner : {eng::Vec2(0, 0), eng::Vec2(s.width, 0), eng::Vec2(0, s.height),
                                       eng::Vec2(s.width, s.height)}) {
            const eng::Vec2 w = label->convertToWorldSpace(corner);
            // World y grows upwards, picture rows grow downwards.
            const float px = ox + w.x * scale, py = oy + (design.height - w.y) * scale;
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
        // Clamping keeps pixel reads inside the surfaces; a box wholly outside the picture leaves
        // an empty range.
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        const int ix1 = std::min(widthPx, static_cast<int>(std::ceil(x1))), iy1 = std::min(heightPx, static_cast<int>(std::ceil(y1)));
        // Only the text goes: what the label carries under it (a bed) stays in the picture.
        const eng::Color4B kept = label->getTextColor();
        label->setTextColor(eng::Color4B(kept.r, kept.g, kept.b, 0));
        SDL_Surface* without = eng::renderSceneToSurface(scene, widthPx, heightPx);
        // Restored before the null check, so a failed render does not leave the label transparent.
        label->setTextColor(kept);
        if (!without) continue;
        // The glyphs' cores: the pixels the label changes by at least half of the most it changes any.
        int most = 0;
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                const uint8_t *a = at(with, x, y), *b = at(without, x, y);
                most = std::max({most, std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
            }
        double sum[3] = {0, 0, 0};
        // Differences below 8 of 255 count as no visible text.
        if (most >= 8) {
            for (int y = iy0; y < iy1; ++y)
                for (int x = ix0; x < ix1; ++x) {
                    const uint8_t *a = at(with, x, y), *b = at(without, x, y);
                    const int d = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
                    // Drops the blended edges of glyphs: if the largest change is 200, pixels
                    // changing by less than 100 are ignored.
                    if (d * 2 < most) continue;
                    ++r.glyphPixels;
                    for (int k = 0; k < 3; ++k) sum[k] += linear(b[k]);
                }
        }
        if (r.glyphPixels == 0) {
            // Nothing changed: the label is covered or clipped away, unless it is drawn in the
            // colour of what lies behind it, which is text nobody can read.
            double behind[3] = {0, 0, 0};
            int n = 0;
            for (int y = iy0; y < iy1; ++y)
                for (int x = ix0; x < ix1; ++x, ++n)
                    for (int k = 0; k < 3; ++k) behind[k] += linear(at(without, x, y)[k]);
            if (n > 0) {
                r.background = eng::Color3B(fromLinear(behind[0] / n), fromLinear(behind[1] / n), fromLinear(behind[2] / n));
                r.ratio = contrastRatio(r.colour, r.background);
            }
            SDL_FreeSurface(without);
            // A text colour at 1.5 or more against its surroundings would have changed pixels if
            // drawn, so the label must be hidden. Below that, it merges with its background and is
            // reported.
            if (n == 0 || r.ratio >= 1.5) continue;  // off screen, or under something opaque
            r.ratio = 1.0;
            results.push_back(r);
            continue;
        }
        {
            r.background = eng::Color3B(fromLinear(sum[0] / r.glyphPixels), fromLinear(sum[1] / r.glyphPixels),
                                        fromLinear(sum[2] / r.glyphPixels));
            r.ratio = contrastRatio(r.colour, r.background);
        }
        SDL_FreeSurface(without);
        results.push_back(r);
    }
    SDL_FreeSurface(with);
    return results;
}

}  // namespace trevalon_test
