#include "backend/sdl/video/SdlScaledPictures.h"

#include <cmath>
#include <cstdlib>

#include "core/Log.h"
#include "render/Texture2D.h"

namespace eng {
namespace {

// Smaller pictures cost little to scale at each draw; copies are kept for the big ones only.
constexpr float kMinCopyPixels = 200.0f * 200.0f;
// Copies made for sizes seen drawn: at most this many at once, each kept while it is drawn.
constexpr int kMaxSeenCopies = 12;
constexpr uint64_t kSeenCopyFrames = 180;

bool near(float a, float b) { return std::fabs(a - b) <= 1.0f; }

}  // namespace

void SdlScaledPictures::dropAll() {
    Texture2D::forEachTexture([this](Texture2D* t) { t->dropScaledCopy(serial_); });
    copies_ = 0;
}

void SdlScaledPictures::beginFrame(float scale) {
    ++frame_;
    if (scale != scale_) {
        dropAll();
        scale_ = scale;
        generation_ = ~uint64_t{0};
    }
    if (generation_ != Texture2D::drawnSizeGeneration()) {
        generation_ = Texture2D::drawnSizeGeneration();
        Texture2D::forEachWithDrawnSize([this](Texture2D* t) {
            const Size& points = t->getDrawnSize();
            const int w = static_cast<int>(std::lround(points.width * scale_));
            const int h = static_cast<int>(std::lround(points.height * scale_));
            const Texture2D::ScaledCopy* have = t->getScaledCopy(serial_);
            if (w < 1 || h < 1 || (have != nullptr && have->width == w && have->height == h)) return;
            makeCopy(t, w, h, true);
        });
    }
    if (frame_ % 60 == 0) {
        // Copies of sizes seen drawn go once nothing draws them; the count is taken again
        // (a texture that went took its copy with it).
        copies_ = 0;
        Texture2D::forEachTexture([this](Texture2D* t) {
            Texture2D::ScaledCopy* c = t->getScaledCopy(serial_);
            if (c == nullptr) return;
            if (!c->hinted && frame_ - c->lastFrame > kSeenCopyFrames) {
                t->dropScaledCopy(serial_);
                return;
            }
            ++copies_;
        });
    }
}

Texture2D* SdlScaledPictures::matchingCopy(Texture2D* texture, const SDL_Vertex* v, SDL_BlendMode mode,
                                           SDL_Rect* dst) {
    if (texture == nullptr || (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND)) return nullptr;
    // Corners bl, br, tl, tr in output pixels (y down): upright, not mirrored, the whole picture.
    const SDL_Vertex &bl = v[0], &br = v[1], &tl = v[2], &tr = v[3];
    if (bl.position.y != br.position.y || tl.position.y != tr.position.y || bl.position.x != tl.position.x ||
        br.position.x != tr.position.x)
        return nullptr;
    if (br.position.x <= bl.position.x || bl.position.y <= tl.position.y) return nullptr;
    if (bl.tex_coord.x != 0 || tl.tex_coord.x != 0 || br.tex_coord.x != 1 || tr.tex_coord.x != 1 ||
        tl.tex_coord.y != 0 || tr.tex_coord.y != 0 || bl.tex_coord.y != 1 || br.tex_coord.y != 1)
        return nullptr;
    for (int i = 1; i < 4; ++i)
        if (v[i].color.r != bl.color.r || v[i].color.g != bl.color.g || v[i].color.b != bl.color.b ||
            v[i].color.a != bl.color.a)
            return nullptr;
    const float w = br.position.x - bl.position.x, h = bl.position.y - tl.position.y;
    Texture2D::ScaledCopy* copy = texture->getScaledCopy(serial_);
    if (copy == nullptr || !near(w, static_cast<float>(copy->width)) || !near(h, static_cast<float>(copy->height))) {
        // Not one yet: a big picture drawn scaled at one size in two frames running gets one,
        // unless its copy is for its drawn size; a picture growing or shrinking frame by frame
        // never does.
        if (w * h < kMinCopyPixels || (near(w, static_cast<float>(texture->getPixelsWide())) &&
                                       near(h, static_cast<float>(texture->getPixelsHigh()))))
            return nullptr;
        if (copy != nullptr && copy->hinted) return nullptr;
        const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
        Sighting* slot = &seen_[0];
        for (Sighting& s : seen_) {
            if (s.texture == texture && s.width == iw && s.height == ih) {
                slot = &s;
                break;
            }
            if (s.frame < slot->frame) slot = &s;
        }
        const bool twice = slot->texture == texture && slot->width == iw && slot->height == ih &&
                           slot->frame + 1 == frame_;
        if (slot->texture != texture || slot->width != iw || slot->height != ih || slot->frame != frame_)
            *slot = Sighting{texture, iw, ih, frame_};
        if (!twice || copies_ >= kMaxSeenCopies || !makeCopy(texture, iw, ih, false)) return nullptr;
        copy = texture->getScaledCopy(serial_);
    }
    copy->lastFrame = frame_;
    *dst = SDL_Rect{static_cast<int>(std::lround(tl.position.x)), static_cast<int>(std::lround(tl.position.y)),
                    copy->width, copy->height};
    return texture;
}

void SdlScaledPictures::drawCopy(Texture2D* texture, const SDL_Color& colour, SDL_BlendMode mode,
                                 const SDL_Rect& dst) {
    const Texture2D::ScaledCopy* copy = texture->getScaledCopy(serial_);
    SDL_Texture* t = copy->texture;
    SDL_SetTextureColorMod(t, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(t, colour.a);
    const bool blend = mode == SDL_BLENDMODE_BLEND && (colour.a < 255 || !copy->opaque);
    SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
}

bool SdlScaledPictures::makeCopy(Texture2D* texture, int width, int height, bool hinted) {
    SDL_Surface* src = texture->getSurface();
    if (src == nullptr) return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = argb != nullptr && scaled != nullptr && SDL_SoftStretchLinear(argb, nullptr, scaled, nullptr) == 0;
    SDL_FreeSurface(argb);
    // An opaque picture loses its alpha channel: fading it blends with one alpha for all pixels,
    // the software renderer's fastest blend.
    if (ok && texture->isOpaque()) {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(scaled, SDL_PIXELFORMAT_RGB888, 0);
        SDL_FreeSurface(scaled);
        scaled = rgb;
        ok = rgb != nullptr;
    }
    SDL_Texture* t = ok ? SDL_CreateTextureFromSurface(renderer_, scaled) : nullptr;
    SDL_FreeSurface(scaled);
    if (t == nullptr) {
        static bool logged = false;
        if (!logged) ENG_LOGW("drawing: no scaled copy of %s (%s)", texture->getPath().c_str(), SDL_GetError());
        logged = true;
        return false;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    Texture2D::ScaledCopy copy;
    copy.texture = t;
    copy.width = width;
    copy.height = height;
    copy.opaque = texture->isOpaque();
    copy.hinted = hinted;
    copy.lastFrame = frame_;
    if (texture->getScaledCopy(serial_) == nullptr) ++copies_;
    texture->setScaledCopy(serial_, copy);
    return true;
}

}  // namespace eng
