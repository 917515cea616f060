#include "backend/sdl/video/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Director.h"
#include "core/Log.h"
#include "render/Texture2D.h"

namespace eng {
namespace {

uint64_t nextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

// SDL's renderers (the software one above all) know only a few fixed modes, all on straight
// alpha; each blend function goes to the mode that draws it most faithfully.
SDL_BlendMode sdlModeFor(const BlendFunc& b) {
    if (b.src == kBlendOne && b.dst == kBlendZero) return SDL_BLENDMODE_NONE;
    if (b.dst == kBlendOne) return SDL_BLENDMODE_ADD;
    if ((b.src == kBlendDstColor && b.dst == kBlendZero) || (b.src == kBlendZero && b.dst == kBlendSrcColor))
        return SDL_BLENDMODE_MOD;
    if (b.src == kBlendDstColor && b.dst == kBlendOneMinusSrcAlpha) return SDL_BLENDMODE_MUL;
    return SDL_BLENDMODE_BLEND;
}

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool takeOwnership)
    : renderer_(renderer), owned_(takeOwnership), serial_(nextSerial()), scaled_(renderer, serial_, nextSerial()) {
    SDL_RendererInfo info{};
    software_ = renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    Texture2D::addUploadTarget(renderer_, serial_);
    // Room for a busy frame's biggest batch (a coin shower's particles), so that batching
    // does not grow its lists in the middle of play.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

SdlRenderer::SdlRenderer(SDL_Surface* target) : SdlRenderer(SDL_CreateSoftwareRenderer(target), true) {
    surface_ = renderer_ != nullptr ? target : nullptr;
}

SdlRenderer::~SdlRenderer() {
    Texture2D::releaseUploadsFor(serial_);
    scaled_.releaseTextures();
    if (edgeStrip_) SDL_DestroyTexture(edgeStrip_);
    if (owned_ && renderer_) SDL_DestroyRenderer(renderer_);
}

void SdlRenderer::beginFrame(const Color4B& clearColor) {
    resetFrameState();
    vertices_.clear();
    indices_.clear();
    if (!renderer_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    design_ = designOverride_.width > 0 && designOverride_.height > 0
                  ? designOverride_
                  : Director::getInstance()->getDesignResolutionSize();
    if (design_.width <= 0 || design_.height <= 0) design_ = Size(static_cast<float>(w), static_cast<float>(h));
    scale_ = std::min(w / design_.width, h / design_.height);
    const float cw = design_.width * scale_, ch = design_.height * scale_;
    canvas_ = Rect((w - cw) * 0.5f, (h - ch) * 0.5f, cw, ch);
    if (software_) {
        // A window's software renderer draws into the window's surface; SDL makes it anew after
        // a resize, so it is asked for every frame. It is the output only while no render
        // target is set, which this renderer never does.
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        SDL_Surface* pixels = window != nullptr ? SDL_GetWindowSurface(window) : surface_;
        if (pixels != nullptr && (pixels->w != w || pixels->h != h)) pixels = nullptr;
        scaled_.beginFrame(scale_, pixels);
    }

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    outputW_ = w;
    outputH_ = h;
    const SDL_Rect area{static_cast<int>(std::lround(canvas_.origin.x)), static_cast<int>(std::lround(canvas_.origin.y)),
                        static_cast<int>(std::lround(cw)), static_cast<int>(std::lround(ch))};
    if (area.x <= 0 && area.y <= 0 && area.x + area.w >= w && area.y + area.h >= h) {
        // No bars: one clear in the canvas colour (the software renderer pays ~170 us per pass
        // over a 720 x 1280 output, so clearing to black first would cost a second one).
        // It waits for the first draw, which may cover it all (see clearPending_).
        clearPending_ = true;
        clearColor_ = clearColor;
    } else {
        clearPending_ = false;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        SDL_RenderFillRect(renderer_, &area);
    }
    canvasPx_ = area;
    batchClipped_ = true;  // forces the first batch to set its clip
    batchClip_ = Rect(-1, -1, 0, 0);
}

void SdlRenderer::clearNow() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(renderer_);
}

bool SdlRenderer::coversOutput(const SDL_Vertex* v, int count, SDL_BlendMode mode, bool clipped) const {
    if (clipped || mode != SDL_BLENDMODE_NONE || count != 4) return false;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    int onX0 = 0, onY0 = 0;
    for (int i = 0; i < 4; ++i) {
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    for (int i = 0; i < 4; ++i) {
        onX0 += v[i].position.x == x0 ? 1 : 0;
        onY0 += v[i].position.y == y0 ? 1 : 0;
    }
    // Upright (two corners on each of its left and top edges), with a pixel to spare on
    // every side for SDL's rounding of its corners.
    return onX0 == 2 && onY0 == 2 && x0 <= -1.0f && y0 <= -1.0f && x1 >= static_cast<float>(outputW_) + 1.0f &&
           y1 >= static_cast<float>(outputH_) + 1.0f;
}

void SdlRenderer::endFrame() {
    flush();
    if (!renderer_) return;
    clearNow();
    SDL_RenderSetClipRect(renderer_, nullptr);
    fillBars();
}

void SdlRenderer::fillBars() {
    const SDL_Rect& c = canvasPx_;
    if (c.w <= 0 || c.h <= 0) return;
    const int right = c.x + c.w, bottom = c.y + c.h;
    // Show-all leaves bars on one axis only: beside the canvas or above and below it.
    if (c.x > 0) fillBarFromEdge({c.x, c.y, 1, c.h}, {0, c.y, c.x, c.h}, true);
    if (right < outputW_) fillBarFromEdge({right - 1, c.y, 1, c.h}, {right, c.y, outputW_ - right, c.h}, true);
    if (c.y > 0) fillBarFromEdge({c.x, c.y, c.w, 1}, {c.x, 0, c.w, c.y}, false);
    if (bottom < outputH_) fillBarFromEdge({c.x, bottom - 1, c.w, 1}, {c.x, bottom, c.w, outputH_ - bottom}, false);
}

void SdlRenderer::fillBarFromEdge(const SDL_Rect& edge, const SDL_Rect& bar, bool vertical) {
    if (bar.w <= 0 || bar.h <= 0) return;
    const int length = vertical ? edge.h : edge.w;
    edgePixels_.resize(static_cast<size_t>(length));
    if (SDL_RenderReadPixels(renderer_, &edge, SDL_PIXELFORMAT_RGBA32, edgePixels_.data(),
                             vertical ? 4 : 4 * length) != 0) {
        return;  // the bar stays as cleared
    }
    // Block averages of about 1/48 of the edge each: the bar shows the colours of the scene's
    // edge, not its details (a label cut by the edge is not smeared across the bar).
    const int block = std::max(1, length / 48);
    const int samples = (length + block - 1) / block;
    edgeAverages_.assign(static_cast<size_t>(samples), 0u);
    for (int s = 0; s < samples; ++s) {
        uint32_t sum[4] = {0, 0, 0, 0};
        const int from = s * block, to = std::min(length, from + block);
        for (int i = from; i < to; ++i) {
            const auto* p = reinterpret_cast<const uint8_t*>(&edgePixels_[static_cast<size_t>(i)]);
            for (int k = 0; k < 4; ++k) sum[k] += p[k];
        }
        uint8_t avg[4];
        const uint32_t n = static_cast<uint32_t>(to - from);
        for (int k = 0; k < 3; ++k) avg[k] = static_cast<uint8_t>(sum[k] / n);
        avg[3] = 255;
        std::memcpy(&edgeAverages_[static_cast<size_t>(s)], avg, 4);
    }
    // A column strip for a side bar, a row strip for a bar above or below.
    const int key = vertical ? -samples : samples;
    if (!edgeStrip_ || edgeStripLength_ != key) {
        if (edgeStrip_) SDL_DestroyTexture(edgeStrip_);
        edgeStrip_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                       vertical ? 1 : samples, vertical ? samples : 1);
        edgeStripLength_ = edgeStrip_ ? key : 0;
        if (!edgeStrip_) return;
        SDL_SetTextureScaleMode(edgeStrip_, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(edgeStrip_, SDL_BLENDMODE_NONE);
    }
    SDL_UpdateTexture(edgeStrip_, nullptr, edgeAverages_.data(), vertical ? 4 : samples * 4);
    SDL_RenderCopy(renderer_, edgeStrip_, nullptr, &bar);
    // Darker than the scene, so the canvas still reads as the picture and the bars as its frame.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 120);
    SDL_RenderFillRect(renderer_, &bar);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
}

void SdlRenderer::applyClip(const Rect* clip) {
    // Everything is clipped to the canvas, so content never spills into the bars.
    float x0 = canvas_.getMinX(), y0 = canvas_.getMinY(), x1 = canvas_.getMaxX(), y1 = canvas_.getMaxY();
    if (clip) {
        const float cx0 = canvas_.origin.x + clip->getMinX() * scale_;
        const float cx1 = canvas_.origin.x + clip->getMaxX() * scale_;
        const float cy0 = canvas_.origin.y + (design_.height - clip->getMaxY()) * scale_;
        const float cy1 = canvas_.origin.y + (design_.height - clip->getMinY()) * scale_;
        x0 = std::max(x0, cx0);
        x1 = std::min(x1, cx1);
        y0 = std::max(y0, cy0);
        y1 = std::min(y1, cy1);
    }
    const int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
    const SDL_Rect r{ix0, iy0, std::max(0, static_cast<int>(std::lround(x1)) - ix0),
                     std::max(0, static_cast<int>(std::lround(y1)) - iy0)};
    SDL_RenderSetClipRect(renderer_, &r);
    clipPx_ = r;
}

bool SdlRenderer::touchesClip(const SDL_Vertex* v, int count) const {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    return x1 > static_cast<float>(clipPx_.x) && x0 < static_cast<float>(clipPx_.x + clipPx_.w) &&
           y1 > static_cast<float>(clipPx_.y) && y0 < static_cast<float>(clipPx_.y + clipPx_.h);
}

void SdlRenderer::cropToClip(SDL_Vertex* v) const { cropQuadTo(v, clipPx_); }

void SdlRenderer::flush() {
    if (!renderer_ || indices_.empty()) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    const auto mode = static_cast<SDL_BlendMode>(batchMode_);
    if (batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    if (SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size())) != 0) {
        static bool logged = false;
        if (!logged) ENG_LOGE("drawing failed: %s", SDL_GetError());
        logged = true;
    }
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::submit(Texture2D* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                         int indexCount, const BlendFunc& blend, const Rect* clip) {
    if (!renderer_) return;
    SDL_Texture* tex = nullptr;
    SDL_BlendMode sdlMode = sdlModeFor(blend);
    bool opaqueVertices = true;
    for (int i = 0; i < vertexCount && opaqueVertices; ++i) opaqueVertices = vertices[i].color.a == 255;
    // A picture of one colour is that colour wherever and however it is sampled, so it is drawn
    // as filled shapes. Only where blending does what drawing it would: SDL's software renderer
    // fills with blending, whatever the mode.
    const bool uniform = texture != nullptr && texture->isUniform() &&
                         (sdlMode == SDL_BLENDMODE_BLEND ||
                          (sdlMode == SDL_BLENDMODE_NONE && opaqueVertices && texture->getUniformColor().a == 255));
    if (texture && !uniform) {
        tex = texture->getSdlTexture(renderer_, serial_);
        if (!tex) return;  // an upload failure was logged once; drawing a blank box would mislead
    }
    const Color4B tint = uniform ? texture->getUniformColor() : Color4B(255, 255, 255, 255);
    // Blending a fully opaque source gives the source.
    if (sdlMode == SDL_BLENDMODE_BLEND && opaqueVertices &&
        (uniform ? tint.a == 255 : texture != nullptr && texture->isOpaque()))
        sdlMode = SDL_BLENDMODE_NONE;
    const int mode = static_cast<int>(sdlMode);
    const bool sameClip = (clip != nullptr) == batchClipped_ && (!clip || *clip == batchClip_);
    if (!indices_.empty() && (tex != batchTexture_ || mode != batchMode_ || !sameClip)) flush();
    if (!sameClip || indices_.empty()) {
        if (!sameClip) applyClip(clip);
        batchClipped_ = clip != nullptr;
        if (clip) batchClip_ = *clip;
    }
    batchTexture_ = tex;
    batchMode_ = mode;

    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < vertexCount; ++i) {
        const RenderVertex& v = vertices[i];
        SDL_Vertex o;
        o.position.x = canvas_.origin.x + v.x * scale_;
        o.position.y = canvas_.origin.y + (design_.height - v.y) * scale_;
        o.color = uniform ? SDL_Color{static_cast<Uint8>(v.color.r * tint.r / 255), static_cast<Uint8>(v.color.g * tint.g / 255),
                                      static_cast<Uint8>(v.color.b * tint.b / 255), static_cast<Uint8>(v.color.a * tint.a / 255)}
                          : SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        o.tex_coord.x = clamp01(v.u);  // coordinates outside 0..1 would read past the picture
        o.tex_coord.y = clamp01(v.v);
        vertices_.push_back(o);
    }
    if (!touchesClip(&vertices_[base], vertexCount)) {
        vertices_.resize(base);  // nothing of it would show
        return;
    }
    if (clearPending_ && !coversOutput(&vertices_[base], vertexCount, sdlMode, clip != nullptr)) {
        // The first draw of the frame (nothing is batched yet): the clear goes first, and the
        // draw's clip is set again after it.
        clearNow();
        applyClip(clip);
    }
    clearPending_ = false;
    if (software_ && (tex || (uniform && sdlMode == SDL_BLENDMODE_BLEND)) && vertexCount == 4 && indexCount == 6) {
        SDL_Vertex quad[4];
        std::copy(vertices_.begin() + base, vertices_.end(), quad);
        vertices_.resize(base);
        int corners[6];
        for (int i = 0; i < 6; ++i) corners[i] = indices[i] >= 0 && indices[i] < 4 ? indices[i] : 0;
        const auto flushFirst = [this] { flush(); };
        if (tex ? scaled_.draw(texture, quad, corners, sdlMode, clipPx_, flushFirst) : scaled_.fill(quad, flushFirst))
            return;
        vertices_.insert(vertices_.end(), quad, quad + 4);
    }
    if (vertexCount == 4) cropToClip(&vertices_[base]);
    const int texW = texture ? texture->getPixelsWide() : 1, texH = texture ? texture->getPixelsHigh() : 1;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        int tri[3];
        for (int k = 0; k < 3; ++k) {
            const int idx = indices[i + k];
            tri[k] = base + (idx >= 0 && idx < vertexCount ? idx : 0);
        }
        if (tex && indices_.size() >= 3 && !safePair(&indices_[indices_.size() - 3], tri, texW, texH)) {
            // A zero-area triangle between them keeps SDL from merging the pair into one blit.
            const int keep = indices_[indices_.size() - 3];
            indices_.insert(indices_.end(), {keep, keep, keep});
        }
        indices_.insert(indices_.end(), {tri[0], tri[1], tri[2]});
    }
}

bool SdlRenderer::safePair(const int* prev, const int* next, int texW, int texH) const {
    // SDL's software path turns two consecutive triangles that make a rectangle into one
    // (possibly rotated or flipped) blit, and gets the picture's orientation wrong for some
    // arrangements (a picture turned in its sheet, a flipped sprite turned by 90 degrees, ...).
    // Only the plain one is left to it: (a, b, c) then (c, b, d), with screen x following the
    // picture's u and screen y its v. Every other pair is drawn as true triangles.
    auto same = [this](int i, int j) {
        return vertices_[i].position.x == vertices_[j].position.x && vertices_[i].position.y == vertices_[j].position.y;
    };
    int shared = 0;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            if (same(prev[a], next[b])) {
                ++shared;
                break;
            }
    if (shared < 2) return true;
    if (!same(next[0], prev[2]) || !same(next[1], prev[1])) return false;
    constexpr float eps = 1e-3f;
    const SDL_Vertex& a = vertices_[prev[0]];
    const SDL_Vertex& b = vertices_[prev[1]];
    const SDL_Vertex& c = vertices_[prev[2]];
    const bool abAlongX = std::fabs(b.position.y - a.position.y) < eps &&
                          std::fabs((b.tex_coord.y - a.tex_coord.y) * texH) < eps;
    const bool acAlongY = std::fabs(c.position.x - a.position.x) < eps &&
                          std::fabs((c.tex_coord.x - a.tex_coord.x) * texW) < eps;
    return abAlongX && acAlongY;
}

}  // namespace eng
