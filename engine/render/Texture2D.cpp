/*
 * Keeps a decoded picture as an RGBA32 surface and makes one SDL texture from it per renderer, on
 * first use or ahead of time for registered targets. Each texture joins a registry when created
 * and leaves it in its destructor, so releaseUploadsFor can find every upload of a renderer that
 * is going away. Uploads are matched by serial, and the surface stays in memory so that another
 * renderer can be served later.
 */
#include "render/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_set>

#include "core/Log.h"
#include "render/ImageDecoder.h"

namespace eng {
namespace {

// Every live texture, so a renderer that goes away can take its uploads with it. Pooled: a
// label whose text changes during play makes a texture each time.
using Registry = std::unordered_set<Texture2D*, std::hash<Texture2D*>, std::equal_to<Texture2D*>, PoolAllocator<Texture2D*>>;
Registry& registry() {
    static Registry all;
    return all;
}

// Renderers that want textures uploaded when they are loaded (serial, SDL renderer).
std::vector<std::pair<uint64_t, SDL_Renderer*>>& uploadTargets() {
    static std::vector<std::pair<uint64_t, SDL_Renderer*>> targets;
    return targets;
}

}  // namespace

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface) {
    if (surface == nullptr) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        // The source is freed even when the conversion failed, because ownership passed in with
        // the call; the caller must not use it afterwards.
        SDL_FreeSurface(surface);
        if (converted == nullptr) {
            ENG_LOGE("texture: cannot convert surface (%s)", SDL_GetError());
            return nullptr;
        }
        surface = converted;
    }
    auto* t = new Texture2D();
    t->surface_ = surface;
    t->width_ = surface->w;
    t->height_ = surface->h;
    registry().insert(t);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithData(const unsigned char* data, std::size_t length, const std::string& nameForType) {
    // A failed decode gives a null surface, which createWithSurface passes on as null.
    Texture2D* t = createWithSurface(decodeImage(data, length, nameForType));
    if (t) t->setPath(nameForType);
    return t;
}

Texture2D::~Texture2D() {
    registry().erase(this);
    for (auto& [serial, tex] : uploads_) SDL_DestroyTexture(tex);
    if (surface_) SDL_FreeSurface(surface_);
}

Color4B Texture2D::getPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    // Steps by pitch, the bytes per row, since rows may be padded beyond width * 4.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    const uint8_t* p = row + x * 4;  // RGBA32 is byte order R, G, B, A on every platform
    return Color4B(p[0], p[1], p[2], p[3]);
}

SDL_Texture* Texture2D::getSdlTexture(SDL_Renderer* renderer, uint64_t rendererSerial) {
    // An existing upload is returned before the renderer is checked, so a null renderer fails only
    // when a new upload is needed.
    for (auto& [serial, tex] : uploads_)
        if (serial == rendererSerial) return tex;
    if (!surface_ || !renderer) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!tex) {
        if (!uploadFailed_) ENG_LOGE("texture %s: cannot upload (%s)", path_.c_str(), SDL_GetError());
        // The flag silences repeated log lines but does not stop later attempts. It covers all
        // renderers of this texture and is not cleared by a later success.
        uploadFailed_ = true;
        return nullptr;
    }
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    uploads_.emplace_back(rendererSerial, tex);
    return tex;
}

bool Texture2D::hasUploadFor(uint64_t rendererSerial) const {
    for (const auto& upload : uploads_)
        if (upload.first == rendererSerial) return true;
    return false;
}

void Texture2D::uploadToTargets() {
    for (const auto& [serial, renderer] : uploadTargets()) getSdlTexture(renderer, serial);
}

void Texture2D::addUploadTarget(SDL_Renderer* renderer, uint64_t rendererSerial) {
    if (renderer == nullptr) return;
    // The first registration of a serial stays; a repeat is ignored.
    for (const auto& target : uploadTargets())
        if (target.first == rendererSerial) return;
    uploadTargets().emplace_back(rendererSerial, renderer);
}

// Must run while the renderer still exists: SDL_DestroyRenderer frees its textures too, and the
// pointers left in uploads_ would then be destroyed a second time. Dropping the target first keeps
// later loads from uploading to it.
void Texture2D::releaseUploadsFor(uint64_t rendererSerial) {
    auto& targets = uploadTargets();
    targets.erase(std::remove_if(targets.begin(), targets.end(),
                                 [rendererSerial](const auto& t) { return t.first == rendererSerial; }),
                  targets.end());
    for (Texture2D* t : registry()) {
        auto& ups = t->uploads_;
        for (auto it = ups.begin(); it != ups.end();) {
            if (it->first == rendererSerial) {
                SDL_DestroyTexture(it->second);
                // erase returns the next entry, so the iterator advances by hand only when nothing
                // was removed.
                it = ups.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace eng
