#include "backend/sdl/video/SdlScaledPictures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "backend/sdl/video/SdlPixelBlend.h"
#include "core/Log.h"
#include "render/Texture2D.h"

namespace eng {
namespace {

// Below this a scaled draw costs little more than a copy's would.
constexpr float kMinCopyPixels = 32.0f * 32.0f;
// Fills (and added pictures) smaller than this are fast enough as they are.
constexpr float kMinFillPixels = 200.0f * 200.0f;
// Copies made for sizes seen drawn: at most this many at once, each kept while it is drawn.
constexpr int kMaxSeenCopies = 96;
constexpr uint64_t kSeenCopyFrames = 180;
// Copies the output's edges cut, made for a picture seen there, are kept while drawn.
constexpr uint64_t kCutCopyFrames = 2;

bool near(float a, float b) { return std::fabs(a - b) <= 1.0f; }

// Corners bl, br, tl, tr in output pixels (y down): upright, not mirrored, the whole picture,
// one colour.
bool wholeUpright(const SDL_Vertex* v) {
    const SDL_Vertex &bl = v[0], &br = v[1], &tl = v[2], &tr = v[3];
    if (bl.position.y != br.position.y || tl.position.y != tr.position.y || bl.position.x != tl.position.x ||
        br.position.x != tr.position.x)
        return false;
    if (br.position.x <= bl.position.x || bl.position.y <= tl.position.y) return false;
    if (bl.tex_coord.x != 0 || tl.tex_coord.x != 0 || br.tex_coord.x != 1 || tr.tex_coord.x != 1 ||
        tl.tex_coord.y != 0 || tr.tex_coord.y != 0 || bl.tex_coord.y != 1 || br.tex_coord.y != 1)
        return false;
    for (int i = 1; i < 4; ++i)
        if (v[i].color.r != bl.color.r || v[i].color.g != bl.color.g || v[i].color.b != bl.color.b ||
            v[i].color.a != bl.color.a)
            return false;
    return true;
}

// A draw through scratch pixels converts the whole picture for SDL first: worth it for a big
// draw of a picture no bigger than what it covers (not a small part of a big sheet).
bool worthScratch(const Texture2D* texture, const SDL_Rect& covered) {
    const float pixels = static_cast<float>(covered.w) * static_cast<float>(covered.h);
    return pixels >= kMinFillPixels &&
           static_cast<float>(texture->getPixelsWide()) * static_cast<float>(texture->getPixelsHigh()) <= pixels;
}

}  // namespace

void cropQuadTo(SDL_Vertex* v, const SDL_Rect& clipPx) {
    // SDL's software path draws an upright picture as one scaled blit, and one that reaches past
    // the output is first scaled whole into a scratch surface of its full size (a glow grown to
    // 3500 pixels square took 80 ms). Cut to the clip, with its picture coordinates moved along,
    // it is scaled only where it shows. Only a plain rectangle of one colour whose u follows x
    // and v follows y can be cut this way. SDL starts the blit at a whole texel, so the cut part
    // may sit up to one texel (times the scale) off where the uncut one sat.
    const float xa = v[0].position.x, ya = v[0].position.y;
    float xb = xa, yb = ya;
    for (int i = 1; i < 4; ++i) {
        if (v[i].position.x != xa) xb = v[i].position.x;
        if (v[i].position.y != ya) yb = v[i].position.y;
    }
    if (xb == xa || yb == ya) return;  // not an upright rectangle (or an empty one)
    // Each vertex on its own corner; the picture coordinate u per column and v per row.
    float u[2] = {0, 0}, w[2] = {0, 0};
    bool haveU[2] = {false, false}, haveW[2] = {false, false}, corner[4] = {false, false, false, false};
    for (int i = 0; i < 4; ++i) {
        const SDL_Vertex& p = v[i];
        const int c = p.position.x == xa ? 0 : (p.position.x == xb ? 1 : -1);
        const int r = p.position.y == ya ? 0 : (p.position.y == yb ? 1 : -1);
        if (c < 0 || r < 0 || corner[r * 2 + c]) return;
        corner[r * 2 + c] = true;
        if (p.color.r != v[0].color.r || p.color.g != v[0].color.g || p.color.b != v[0].color.b ||
            p.color.a != v[0].color.a)
            return;
        if ((haveU[c] && u[c] != p.tex_coord.x) || (haveW[r] && w[r] != p.tex_coord.y)) return;
        u[c] = p.tex_coord.x;
        w[r] = p.tex_coord.y;
        haveU[c] = haveW[r] = true;
    }
    const float cx0 = static_cast<float>(clipPx.x), cx1 = static_cast<float>(clipPx.x + clipPx.w);
    const float cy0 = static_cast<float>(clipPx.y), cy1 = static_cast<float>(clipPx.y + clipPx.h);
    if (std::min(xa, xb) >= cx0 && std::max(xa, xb) <= cx1 && std::min(ya, yb) >= cy0 && std::max(ya, yb) <= cy1)
        return;
    for (int i = 0; i < 4; ++i) {
        SDL_Vertex& p = v[i];
        const float x = std::clamp(p.position.x, cx0, cx1), y = std::clamp(p.position.y, cy0, cy1);
        p.tex_coord.x = u[0] + (x - xa) / (xb - xa) * (u[1] - u[0]);
        p.tex_coord.y = w[0] + (y - ya) / (yb - ya) * (w[1] - w[0]);
        p.position.x = x;
        p.position.y = y;
    }
}

SdlScaledPictures::~SdlScaledPictures() { releaseTextures(); }

void SdlScaledPictures::releaseTextures() {
    dropPainter();
    if (solid_) SDL_DestroyTexture(solid_);
    solid_ = nullptr;
    solidW_ = solidH_ = 0;
    solidFilled_ = false;
}

void SdlScaledPictures::dropAll() {
    Texture2D::forEachTexture([this](Texture2D* t) { t->dropScaledCopies(serial_); });
    copies_ = 0;
}

void SdlScaledPictures::beginFrame(float scale, SDL_Surface* target) {
    ++frame_;
    target_ = canBlendInto(target) ? target : nullptr;
    if (scale != scale_) {
        dropAll();
        scale_ = scale;
        generation_ = ~uint64_t{0};
    }
    int outW = 0, outH = 0;
    if (generation_ != Texture2D::drawnSizeGeneration() && SDL_GetRendererOutputSize(renderer_, &outW, &outH) == 0) {
        generation_ = Texture2D::drawnSizeGeneration();
        Texture2D::forEachWithDrawnSize([this, outW, outH](Texture2D* t) {
            // Where a picture of that size is drawn is not known yet: one bigger than the output
            // is taken to be centred on it (as backgrounds are), a smaller one to fit inside.
            const float w = t->getDrawnSize().width * scale_, h = t->getDrawnSize().height * scale_;
            const float x = w > static_cast<float>(outW) ? (static_cast<float>(outW) - w) / 2 : 0.0f;
            const float y = h > static_cast<float>(outH) ? (static_cast<float>(outH) - h) / 2 : 0.0f;
            SDL_Vertex quad[4];
            const float xs[4] = {x, x + w, x, x + w}, ys[4] = {y + h, y + h, y, y};
            for (int i = 0; i < 4; ++i) quad[i] = SDL_Vertex{{xs[i], ys[i]}, {255, 255, 255, 255}, {i % 2 == 0 ? 0.0f : 1.0f, i < 2 ? 1.0f : 0.0f}};
            Placement at;
            if (!place(quad, &at)) return;
            Texture2D::ScaledCopy* have = t->findScaledCopy(serial_, at.width, at.height, at.cut ? &at.shown : nullptr);
            if (have != nullptr) have->hinted = true;
            if (have == nullptr) makeCopy(t, at, true);
        });
    }
    if (cutCopies_ > 0) {
        // A cut copy not drawn in the last frames is of a place left behind (see matchingCopy).
        cutCopies_ = 0;
        Texture2D::forEachTexture([this](Texture2D* t) {
            t->dropScaledCopies(serial_, [this](const Texture2D::ScaledCopy& c) {
                if (!c.cut || c.hinted) return false;
                const bool drop = frame_ - c.lastFrame > kCutCopyFrames;
                if (drop) --copies_;
                else ++cutCopies_;
                return drop;
            });
        });
    }
    if (frame_ % 60 == 0) {
        // Copies of sizes seen drawn go once nothing draws them; the count is taken again
        // (a texture that went took its copy with it).
        copies_ = 0;
        Texture2D::forEachTexture([this](Texture2D* t) {
            copies_ += t->dropScaledCopies(serial_, [this](const Texture2D::ScaledCopy& c) {
                return !c.hinted && frame_ - c.lastFrame > kSeenCopyFrames;
            });
        });
    }
}

Texture2D::ScaledCopy* SdlScaledPictures::matchingCopy(Texture2D* texture, const SDL_Vertex* v, SDL_BlendMode mode,
                                                       SDL_Rect* dst) {
    if (texture == nullptr || (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND)) return nullptr;
    if (!wholeUpright(v)) return nullptr;
    const SDL_Vertex &bl = v[0], &br = v[1], &tl = v[2];
    Placement at;
    if (!place(v, &at)) return nullptr;
    // Unscaled, or too small to be worth a copy.
    const float w = br.position.x - bl.position.x, h = bl.position.y - tl.position.y;
    if (w * h < kMinCopyPixels ||
        (near(w, static_cast<float>(texture->getPixelsWide())) && near(h, static_cast<float>(texture->getPixelsHigh()))))
        return nullptr;
    const SDL_Rect* cut = at.cut ? &at.shown : nullptr;
    Texture2D::ScaledCopy* copy = texture->findScaledCopy(serial_, at.width, at.height, cut);
    // A cut copy seen drawn shows the picture cut exactly so; one made ready for a drawn size is
    // the picture where it stands.
    const float cu = at.quad[2].tex_coord.x, cv = at.quad[2].tex_coord.y;
    if (copy != nullptr && at.cut && !copy->hinted && (copy->cutU != cu || copy->cutV != cv)) copy = nullptr;
    if (copy == nullptr) {
        // None yet: one when the picture is drawn at this size (and cut) in two frames running.
        const int iw = at.width, ih = at.height;
        const int cx = at.cut ? at.shown.x : -1, cy = at.cut ? at.shown.y : -1;
        Sighting* slot = &seen_[0];
        for (Sighting& s : seen_) {
            if (s.texture == texture && s.width == iw && s.height == ih && s.cutX == cx && s.cutY == cy) {
                slot = &s;
                break;
            }
            if (s.frame < slot->frame) slot = &s;
        }
        const bool same = slot->texture == texture && slot->width == iw && slot->height == ih && slot->cutX == cx &&
                          slot->cutY == cy && slot->cutU == cu && slot->cutV == cv;
        if (same && slot->frame + 1 == frame_) {
            ++slot->frames;
            slot->frame = frame_;
        } else if (!same || slot->frame != frame_) {
            *slot = Sighting{texture, iw, ih, cx, cy, cu, cv, frame_, 1};
        }
        // A copy the output's edges cut is good for that place and cut only: a picture moving
        // across the edge would want one nearly every frame, each dearer than the scaled draw,
        // crowding out the copies of whole pictures. Only one seen so in three frames running
        // gets one (one standing still).
        if (slot->frames < (at.cut ? 3 : 2) || copies_ >= kMaxSeenCopies || !makeCopy(texture, at, false))
            return nullptr;
        copy = texture->findScaledCopy(serial_, iw, ih, cut);
        if (copy == nullptr) return nullptr;
    }
    copy->lastFrame = frame_;
    *dst = at.shown;
    return copy;
}

void SdlScaledPictures::drawCopy(Texture2D::ScaledCopy* copy, const SDL_Color& colour, SDL_BlendMode mode,
                                 const SDL_Rect& dst, const SDL_Rect& clip) {
    const bool white = colour.r == 255 && colour.g == 255 && colour.b == 255;
    if (target_ != nullptr && copy->pixels != nullptr && mode == SDL_BLENDMODE_BLEND && white &&
        (colour.a < 255 || !copy->opaque)) {
        // What SDL has queued lands first; then the copy is blended into the same pixels.
        SDL_RenderFlush(renderer_);
        blendPicture(copy->pixels, target_, dst.x, dst.y, clip, colour.a);
        return;
    }
    if (mode == SDL_BLENDMODE_BLEND && copy->pixels != nullptr && !copy->opaque && colour.a < 255 && white) {
        if (copy->baked == nullptr) {
            copy->baked = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                            copy->pixels->w, copy->pixels->h);
            if (copy->baked) SDL_SetTextureBlendMode(copy->baked, SDL_BLENDMODE_BLEND);
        }
        void* out = nullptr;
        int pitch = 0;
        if (copy->baked != nullptr && (copy->bakedAlpha == colour.a ||
                                       SDL_LockTexture(copy->baked, nullptr, &out, &pitch) == 0)) {
            if (copy->bakedAlpha != colour.a) {
                // The alpha SDL's modulated blend uses: the picture's times the fade, over 255.
                uint32_t scaled[256];
                for (uint32_t a = 0; a < 256; ++a) scaled[a] = (a * colour.a / 255) << 24;
                const SDL_Surface* in = copy->pixels;
                for (int y = 0; y < copy->pixels->h; ++y) {
                    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(in->pixels) +
                                                                        static_cast<std::ptrdiff_t>(y) * in->pitch);
                    auto* dstRow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) +
                                                               static_cast<std::ptrdiff_t>(y) * pitch);
                    for (int x = 0; x < copy->pixels->w; ++x) dstRow[x] = (src[x] & 0x00ffffffu) | scaled[src[x] >> 24];
                }
                SDL_UnlockTexture(copy->baked);
                copy->bakedAlpha = colour.a;
            }
            SDL_RenderCopy(renderer_, copy->baked, nullptr, &dst);
            return;
        }
    }
    SDL_Texture* t = copy->texture;
    SDL_SetTextureColorMod(t, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(t, colour.a);
    const bool blend = mode == SDL_BLENDMODE_BLEND && (colour.a < 255 || !copy->opaque);
    SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
}

bool SdlScaledPictures::place(const SDL_Vertex* v, Placement* at) const {
    // SDL's software renderer draws an upright quad of a whole picture as one scaled copy: its
    // rectangle's corner and size cut to whole pixels (towards zero), then cut by the output.
    // One reaching past the output is cut to it first, its picture coordinates moved along, as
    // SdlRenderer does before it draws.
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return false;
    auto rect = [](const SDL_Vertex* q) {
        return SDL_Rect{static_cast<int>(q[2].position.x), static_cast<int>(q[2].position.y),
                        static_cast<int>(q[1].position.x - q[0].position.x),
                        static_cast<int>(q[0].position.y - q[2].position.y)};
    };
    const SDL_Rect drawn = rect(v);
    std::copy(v, v + 4, at->quad);
    cropQuadTo(at->quad, SDL_Rect{0, 0, outW, outH});
    at->shown = rect(at->quad);
    if (drawn.w < 1 || drawn.h < 1 || at->shown.w < 1 || at->shown.h < 1) return false;
    at->width = drawn.w;
    at->height = drawn.h;
    at->cut = !SDL_RectEquals(&drawn, &at->shown);
    return true;
}

void SdlScaledPictures::dropPainter() {
    // The uploads are textures of the painter: they go before it does.
    Texture2D::releaseUploadsFor(painterSerial_);
    if (painter_) SDL_DestroyRenderer(painter_);
    painter_ = nullptr;
    SDL_FreeSurface(scratch_);
    scratch_ = nullptr;
}

bool SdlScaledPictures::makePainter(int w, int h) {
    if (painter_ != nullptr && scratch_->w >= w && scratch_->h >= h) return true;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return false;
    const int sw = std::max(w, outW), sh = std::max(h, outH);
    dropPainter();
    // In the format of the uploads (SdlRenderer's for a software renderer): SDL then scales and
    // rasterises without converting each pixel, several times faster.
    scratch_ = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888);
    painter_ = scratch_ != nullptr ? SDL_CreateSoftwareRenderer(scratch_) : nullptr;
    if (painter_ == nullptr) {
        dropPainter();
        return false;
    }
    return true;
}

SDL_Surface* SdlScaledPictures::paint(Texture2D* texture, const SDL_Vertex* v, const int* indices, int x, int y,
                                      int w, int h) {
    if (!makePainter(w, h)) return nullptr;
    SDL_Texture* picture = texture->getSdlTexture(painter_, painterSerial_);
    if (picture == nullptr) return nullptr;
    const SDL_Rect part{0, 0, w, h};
    // The painter leaves its last clip on the surface, which would cut the clear as well.
    SDL_SetClipRect(scratch_, nullptr);
    SDL_FillRect(scratch_, &part, 0);
    // Drawn as into pixels of that size: SDL cuts the draw by the clip as by a surface's edge.
    SDL_RenderSetClipRect(painter_, &part);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(picture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture, 255);
    SDL_Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = v[i];
        quad[i].position.x -= static_cast<float>(x);
        quad[i].position.y -= static_cast<float>(y);
        quad[i].color = SDL_Color{255, 255, 255, 255};
    }
    if (SDL_RenderGeometry(painter_, picture, quad, 4, indices, 6) != 0 || SDL_RenderFlush(painter_) != 0)
        return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(scratch_->pixels, w, h, 32, scratch_->pitch, SDL_PIXELFORMAT_ARGB8888);
}

bool SdlScaledPictures::makeCopy(Texture2D* texture, const Placement& at, bool hinted) {
    if (texture->getSurface() == nullptr) return false;
    // The copy is drawn by SDL's software renderer as it would draw the quad onto the output
    // (same sampling, same cut by the output's edges), without blending, so it holds the
    // picture's pixels, alpha too, exactly where that draw puts them. An opaque picture loses
    // its alpha channel: fading it blends with one alpha for all pixels, the software
    // renderer's fastest blend.
    // A picture drawn from its copy from now on needs no upload of its own to the painter.
    const bool uploaded = texture->hasUploadFor(painterSerial_);
    static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
    SDL_Surface* part = paint(texture, at.quad, kIndices, at.shown.x, at.shown.y, at.shown.w, at.shown.h);
    if (!uploaded) texture->dropUploadFor(painterSerial_);
    SDL_Surface* scaled =
        part != nullptr
            ? SDL_ConvertSurfaceFormat(part, texture->isOpaque() ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888, 0)
            : nullptr;
    SDL_FreeSurface(part);
    const bool ok = scaled != nullptr;
    SDL_Texture* t = ok ? SDL_CreateTextureFromSurface(renderer_, scaled) : nullptr;
    // The copy's pixels, for faded draws (and blends into the output's own pixels).
    SDL_Surface* kept = nullptr;
    if (t != nullptr) {
        kept = scaled;
    } else {
        SDL_FreeSurface(scaled);
    }
    if (t == nullptr) {
        static bool logged = false;
        if (!logged) ENG_LOGW("drawing: no scaled copy of %s (%s)", texture->getPath().c_str(), SDL_GetError());
        logged = true;
        return false;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    Texture2D::ScaledCopy copy;
    copy.texture = t;
    copy.width = at.width;
    copy.height = at.height;
    copy.cut = at.cut;
    copy.shown = at.shown;
    copy.cutU = at.quad[2].tex_coord.x;
    copy.cutV = at.quad[2].tex_coord.y;
    copy.opaque = texture->isOpaque();
    copy.hinted = hinted;
    copy.lastFrame = frame_;
    copy.pixels = kept;
    if (texture->findScaledCopy(serial_, at.width, at.height, at.cut ? &at.shown : nullptr) == nullptr) ++copies_;
    if (at.cut && !hinted) ++cutCopies_;
    texture->addScaledCopy(serial_, copy);
    return true;
}

bool SdlScaledPictures::paintable(Texture2D* texture, const SDL_Vertex* v, SDL_BlendMode mode, SDL_BlendMode wanted,
                                  const SDL_Rect& clip, Placement* at) const {
    if (target_ == nullptr || mode != wanted || texture == nullptr || texture->getSurface() == nullptr ||
        !wholeUpright(v) || v[0].color.r != 255 || v[0].color.g != 255 || v[0].color.b != 255 || v[0].color.a == 0)
        return false;
    // Unclipped: SDL cuts the quad by the clip, this by the output.
    if (clip.x > 0 || clip.y > 0 || clip.x + clip.w < target_->w || clip.y + clip.h < target_->h) return false;
    return place(v, at);
}

bool SdlScaledPictures::addable(Texture2D* texture, const SDL_Vertex* v, SDL_BlendMode mode, const SDL_Rect& clip,
                                Placement* at) const {
    return paintable(texture, v, mode, SDL_BLENDMODE_ADD, clip, at) && worthScratch(texture, at->shown);
}

bool SdlScaledPictures::drawAdded(Texture2D* texture, const Placement& at, uint8_t alpha) {
    static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
    SDL_Surface* part = paint(texture, at.quad, kIndices, at.shown.x, at.shown.y, at.shown.w, at.shown.h);
    const bool ok = part != nullptr;
    if (ok) {
        // What SDL has queued lands first.
        SDL_RenderFlush(renderer_);
        addPicture(part, target_, at.shown.x, at.shown.y, SDL_Rect{0, 0, target_->w, target_->h}, alpha);
        ++scratchDraws_;
    }
    SDL_FreeSurface(part);
    return ok;
}

bool SdlScaledPictures::turnable(Texture2D* texture, const SDL_Vertex* v, SDL_BlendMode mode, const SDL_Rect& clip,
                                 SDL_Rect* box) const {
    if (target_ == nullptr || mode != SDL_BLENDMODE_BLEND || texture == nullptr || texture->getSurface() == nullptr)
        return false;
    if (clip.x > 0 || clip.y > 0 || clip.x + clip.w < target_->w || clip.y + clip.h < target_->h) return false;
    for (int i = 0; i < 4; ++i)
        if (v[i].color.r != 255 || v[i].color.g != 255 || v[i].color.b != 255 || v[i].color.a != v[0].color.a)
            return false;
    if (v[0].color.a == 0) return false;
    // Turned: no two corners share a row or a column (SDL draws an upright one as a blit).
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (v[i].position.x == v[j].position.x || v[i].position.y == v[j].position.y) return false;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    // A pixel to spare on every side, inside the output.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(target_->w, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(target_->h, static_cast<int>(std::ceil(y1)) + 1);
    if (ix1 <= ix0 || iy1 <= iy0) return false;
    *box = SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0};
    return worthScratch(texture, *box);
}

bool SdlScaledPictures::drawTurned(Texture2D* texture, const SDL_Vertex* v, const int* indices, const SDL_Rect& box,
                                   uint8_t alpha) {
    SDL_Surface* part = paint(texture, v, indices, box.x, box.y, box.w, box.h);
    const bool ok = part != nullptr;
    if (ok) {
        SDL_RenderFlush(renderer_);
        blendModulated(part, target_, box.x, box.y, SDL_Rect{0, 0, target_->w, target_->h}, alpha);
        ++scratchDraws_;
    }
    SDL_FreeSurface(part);
    return ok;
}

bool SdlScaledPictures::blendable(Texture2D* texture, const SDL_Vertex* v, SDL_BlendMode mode, const SDL_Rect& clip,
                                  Placement* at) const {
    if (!paintable(texture, v, mode, SDL_BLENDMODE_BLEND, clip, at)) return false;
    // Unscaled, SDL blends it straight from its picture.
    if (at->width == texture->getPixelsWide() && at->height == texture->getPixelsHigh()) return false;
    return static_cast<float>(at->shown.w) * static_cast<float>(at->shown.h) >= kMinCopyPixels;
}

bool SdlScaledPictures::drawBlended(Texture2D* texture, const Placement& at, uint8_t alpha) {
    static const int kIndices[6] = {0, 1, 2, 2, 1, 3};
    SDL_Surface* part = paint(texture, at.quad, kIndices, at.shown.x, at.shown.y, at.shown.w, at.shown.h);
    if (part == nullptr) return false;
    SDL_RenderFlush(renderer_);
    // SDL blends an unfaded picture with its own alpha, a faded one through its generic blitter.
    const SDL_Rect all{0, 0, target_->w, target_->h};
    if (alpha == 255) {
        blendPicture(part, target_, at.shown.x, at.shown.y, all, 255);
    } else {
        blendModulated(part, target_, at.shown.x, at.shown.y, all, alpha);
    }
    ++scratchDraws_;
    SDL_FreeSurface(part);
    return true;
}

bool SdlScaledPictures::fillable(const SDL_Vertex* v, SDL_Rect* dst) {
    const SDL_Vertex &bl = v[0], &br = v[1], &tl = v[2], &tr = v[3];
    if (bl.color.a == 255 || bl.color.a == 0) return false;  // an opaque fill is fast already
    for (int i = 1; i < 4; ++i)
        if (v[i].color.r != bl.color.r || v[i].color.g != bl.color.g || v[i].color.b != bl.color.b ||
            v[i].color.a != bl.color.a)
            return false;
    if (bl.position.y != br.position.y || tl.position.y != tr.position.y || bl.position.x != tl.position.x ||
        br.position.x != tr.position.x)
        return false;
    const float x0 = std::min(bl.position.x, br.position.x), x1 = std::max(bl.position.x, br.position.x);
    const float y0 = std::min(bl.position.y, tl.position.y), y1 = std::max(bl.position.y, tl.position.y);
    if ((x1 - x0) * (y1 - y0) < kMinFillPixels) return false;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW < 1 || outH < 1) return false;
    // Where SDL fills an upright rectangle given in floating point: from the rounded corners.
    const int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
    *dst = SDL_Rect{ix0, iy0, static_cast<int>(std::lround(x1)) - ix0, static_cast<int>(std::lround(y1)) - iy0};
    if (dst->w < 1 || dst->h < 1) return false;
    if (solid_ == nullptr || solidW_ < std::min(dst->w, outW) || solidH_ < std::min(dst->h, outH)) {
        if (solid_) SDL_DestroyTexture(solid_);
        solidW_ = outW;
        solidH_ = outH;
        solid_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, solidW_, solidH_);
        solidFilled_ = false;
        if (solid_ == nullptr) return false;
        SDL_SetTextureBlendMode(solid_, SDL_BLENDMODE_BLEND);
    }
    // What is drawn lies inside the output, which the texture covers.
    const int cx0 = std::max(dst->x, 0), cy0 = std::max(dst->y, 0);
    const int cx1 = std::min(dst->x + dst->w, outW), cy1 = std::min(dst->y + dst->h, outH);
    if (cx1 <= cx0 || cy1 <= cy0) return false;
    *dst = SDL_Rect{cx0, cy0, cx1 - cx0, cy1 - cy0};
    return true;
}

void SdlScaledPictures::drawFill(const SDL_Color& colour, const SDL_Rect& dst) {
    const uint32_t rgb = (uint32_t{colour.r} << 16) | (uint32_t{colour.g} << 8) | colour.b;
    if (!solidFilled_ || rgb != solidColour_) {
        void* out = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(solid_, nullptr, &out, &pitch) != 0) return;
        for (int y = 0; y < solidH_; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<std::ptrdiff_t>(y) * pitch);
            std::fill(row, row + solidW_, rgb);
        }
        SDL_UnlockTexture(solid_);
        solidColour_ = rgb;
        solidFilled_ = true;
    }
    SDL_SetTextureAlphaMod(solid_, colour.a);
    const SDL_Rect src{0, 0, dst.w, dst.h};
    SDL_RenderCopy(renderer_, solid_, &src, &dst);
}

}  // namespace eng
