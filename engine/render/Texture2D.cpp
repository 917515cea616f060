/*
 * Keeps a picture as an RGBA32 surface in memory and derives from it what a renderer needs: one
 * SDL upload per renderer, scaled copies, and two facts about the pixels (opaque, all one colour).
 * The surface is the source, so uploads and copies can be dropped at will; getSdlTexture makes a
 * missing upload again on demand. Uploads and copies are keyed by a renderer serial. Code that
 * alters the pixels must then call pixelsChanged or pixelsUpdated, or stale uploads and facts stay
 * in use. File-wide lists of live textures, textures with a drawn size and upload targets let
 * calls reach textures without a pointer to them.
 */
#include "render/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "core/Log.h"
#include "render/ImageDecoder.h"

namespace eng {
namespace {

// Every live texture, so a renderer that goes away can take its uploads with it. Pooled: a
// label whose text changes during play makes a texture each time.
using Registry = std::unordered_set<Texture2D*, std::hash<Texture2D*>, std::equal_to<Texture2D*>, PoolAllocator<Texture2D*>>;
// Never destroyed: a texture may go in another cache's static destructor (the glyph atlases'),
// after this one would have.
Registry& registry() {
    static Registry* all = new Registry();
    return *all;
}

// Frees what a copy owns and resets it to an empty one, so a second call on the same entry does
// nothing.
void destroyCopy(Texture2D::ScaledCopy& c) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    if (c.baked) SDL_DestroyTexture(c.baked);
    if (c.pixels) SDL_FreeSurface(c.pixels);
    c = Texture2D::ScaledCopy{};
}

// Textures with a drawn size, and the count of drawn sizes set so far.
std::vector<Texture2D*>& withDrawnSize() {
    static auto* all = new std::vector<Texture2D*>();  // never destroyed, as registry()
    return *all;
}
uint64_t& drawnSizeCounter() {
    static uint64_t n = 0;
    return n;
}

// Looks at every pixel once (the picture is loaded outside play): opaque, and all of one colour.
void analysePixels(const SDL_Surface* s, bool* opaque, bool* uniform, Color4B* colour) {
    *opaque = *uniform = s->w > 0 && s->h > 0;
    // Pixels are read as four bytes in R, G, B, A order, so the surface must already be RGBA32.
    // For an empty surface both flags are false and the colour is left as it was.
    const auto* first = static_cast<const uint8_t*>(s->pixels);
    if (!*uniform) return;
    *colour = Color4B(first[0], first[1], first[2], first[3]);
    uint32_t firstPixel = 0;
    // Whole pixels are compared as one 32-bit value; memcpy reads them without any alignment
    // demand. The hidden colour of transparent pixels counts too: (0,0,0,0) next to
    // (255,255,255,0) is not uniform.
    std::memcpy(&firstPixel, first, 4);
    for (int y = 0; y < s->h && (*opaque || *uniform); ++y) {
        // Rows are stepped by pitch, not by width * 4, because SDL may pad them.
        const uint8_t* row = first + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* p = row + x * 4;
            if (p[3] != 255) *opaque = false;
            uint32_t v = 0;
            std::memcpy(&v, p, 4);
            if (v != firstPixel) *uniform = false;
            // Once both answers are no, further pixels cannot change them. An opaque photo is
            // still read to the end, as its last pixel could be translucent.
            if (!*opaque && !*uniform) return;
        }
    }
}

// SDL's software renderer blends a picture fastest when its bytes are in the order of the
// surface it draws into; windows (and the benchmarks that stand in for them) take ARGB8888.
bool isSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // A failed query counts as not software, which leads getSdlTexture to upload the surface as it
    // is.
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Renderers that want textures uploaded when they are loaded (serial, SDL renderer).
std::vector<std::pair<uint64_t, SDL_Renderer*>>& uploadTargets() {
    static std::vector<std::pair<uint64_t, SDL_Renderer*>> targets;
    return targets;
}

}  // namespace

// Takes over the surface on every path: it is kept, or freed once converted, even when the
// conversion fails. The caller must not use it afterwards.
Texture2D* Texture2D::createWithSurface(SDL_Surface* surface) {
    if (surface == nullptr) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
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
    // Needs the RGBA32 layout ensured above.
    analysePixels(surface, &t->opaque_, &t->uniform_, &t->uniformColor_);
    registry().insert(t);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithData(const unsigned char* data, std::size_t length, const std::string& nameForType) {
    // A failed decode arrives as a null surface, which createWithSurface passes on as null.
    Texture2D* t = createWithSurface(decodeImage(data, length, nameForType));
    if (t) t->setPath(nameForType);
    return t;
}

Texture2D::~Texture2D() {
    registry().erase(this);
    // A texture is in the drawn-size list exactly while its width here is above 0, so others skip
    // the search. Leaving it listed would give forEachWithDrawnSize a dangling pointer.
    if (drawnSize_.width > 0) {
        auto& hinted = withDrawnSize();
        hinted.erase(std::remove(hinted.begin(), hinted.end(), this), hinted.end());
    }
    for (auto& [serial, tex] : uploads_) SDL_DestroyTexture(tex);
    for (auto& [serial, copy] : copies_) destroyCopy(copy);
    if (surface_) SDL_FreeSurface(surface_);
}

Color4B Texture2D::getPixel(int x, int y) const {
    // Outside the picture, or without a surface, the answer is transparent black.
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    const uint8_t* p = row + x * 4;  // RGBA32 is byte order R, G, B, A on every platform
    return Color4B(p[0], p[1], p[2], p[3]);
}

SDL_Texture* Texture2D::getSdlTexture(SDL_Renderer* renderer, uint64_t rendererSerial) {
    // An existing upload is returned before the renderer is looked at, so there is at most one per
    // serial.
    for (auto& [serial, tex] : uploads_)
        if (serial == rendererSerial) return tex;
    if (!surface_ || !renderer) return nullptr;
    SDL_Texture* tex = nullptr;
    if (isSoftwareRenderer(renderer)) {
        // The ARGB8888 surface is only a temporary: SDL copies its pixels into the texture, so it
        // is freed at once.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            tex = SDL_CreateTextureFromSurface(renderer, argb);
            SDL_FreeSurface(argb);
        }
    } else {
        tex = SDL_CreateTextureFromSurface(renderer, surface_);
    }
    if (!tex) {
        // Each later call tries the upload again, but the failure is logged once until
        // pixelsChanged clears the flag.
        if (!uploadFailed_) ENG_LOGE("texture %s: cannot upload (%s)", path_.c_str(), SDL_GetError());
        uploadFailed_ = true;
        return nullptr;
    }
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    uploads_.emplace_back(rendererSerial, tex);
    return tex;
}

// For pixels altered anywhere or a new size: everything derived is thrown away and the facts are
// worked out afresh. The next getSdlTexture uploads again.
void Texture2D::pixelsChanged() {
    for (auto& [serial, tex] : uploads_) SDL_DestroyTexture(tex);
    uploads_.clear();
    for (auto& [serial, copy] : copies_) destroyCopy(copy);
    copies_.clear();
    uploadFailed_ = false;
    if (surface_) analysePixels(surface_, &opaque_, &uniform_, &uniformColor_);
}

void Texture2D::pixelsUpdated(const SDL_Rect* changed) {
    // Scaled copies are dropped whatever the changed area, even an empty one; only the uploads are
    // patched in place.
    for (auto& [serial, copy] : copies_) destroyCopy(copy);
    copies_.clear();
    if (!surface_) return;
    SDL_Rect all{0, 0, width_, height_}, part{};
    // Clips the change to the picture: in a 100x100 texture, {90, 90, 20, 20} becomes {90, 90, 10,
    // 10}. Null means the whole picture, and a rectangle wholly outside becomes empty and ends the
    // call.
    if (changed == nullptr || !SDL_IntersectRect(changed, &all, &part)) part = changed ? SDL_Rect{0, 0, 0, 0} : all;
    if (part.w == 0 || part.h == 0) return;
    if (part.w == width_ && part.h == height_) {
        analysePixels(surface_, &opaque_, &uniform_, &uniformColor_);
    } else {
        // Only the changed part is looked at: the rest is as it was. A picture that was not opaque
        // (or not of one colour) is taken to stay so, which draws it as it looks, only less cheaply.
        keepAnalysisOver(part);
    }
    // First pixel of the changed part; the surface's pitch still leads from one row to the next.
    const auto* first = static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(part.y) * surface_->pitch + part.x * 4;
    // Scratch for uploads kept in another layout (a software renderer's ARGB8888); it only grows.
    static std::vector<uint8_t> converted;
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        Uint32 format = 0;
        int w = 0, h = 0;
        // An upload of another size cannot be patched, so it takes the failure path below and is
        // destroyed.
        bool ok = SDL_QueryTexture(it->second, &format, nullptr, &w, &h) == 0 && w == width_ && h == height_;
        if (ok && format == surface_->format->format) {
            ok = SDL_UpdateTexture(it->second, &part, first, surface_->pitch) == 0;
        } else if (ok) {
            // The scratch rows are packed tightly: a 10x10 part has a pitch of 40 and needs 400
            // bytes.
            const int pitch = part.w * 4;
            converted.resize(static_cast<size_t>(pitch) * static_cast<size_t>(part.h));
            ok = SDL_ConvertPixels(part.w, part.h, surface_->format->format, first, surface_->pitch, format,
                                   converted.data(), pitch) == 0 &&
                 SDL_UpdateTexture(it->second, &part, converted.data(), pitch) == 0;
        }
        if (ok) {
            ++it;
        } else {  // made again from the pixels at the next draw
            SDL_DestroyTexture(it->second);
            it = uploads_.erase(it);
        }
    }
}

// The flags can only go from true to false here. If a red picture is painted blue in two halves,
// the first half clears uniform_ and it stays false until a full analysis.
void Texture2D::keepAnalysisOver(const SDL_Rect& part) {
    for (int y = part.y; y < part.y + part.h && (opaque_ || uniform_); ++y) {
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
        for (int x = part.x; x < part.x + part.w && (opaque_ || uniform_); ++x) {
            const uint8_t* p = row + x * 4;
            if (p[3] != 255) opaque_ = false;
            if (p[0] != uniformColor_.r || p[1] != uniformColor_.g || p[2] != uniformColor_.b || p[3] != uniformColor_.a)
                uniform_ = false;
        }
    }
}

// Takes ownership of the new surface, which must already be RGBA32 as nothing is converted here.
// Null keeps the old picture.
void Texture2D::replaceSurface(SDL_Surface* surface) {
    if (surface == nullptr) return;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = surface;
    width_ = surface->w;
    height_ = surface->h;
    pixelsChanged();
}

void Texture2D::setDrawnSize(const Size& points) {
    const bool had = drawnSize_.width > 0;
    // Both sides must be positive, so 40x0 clears the size. A stored width above 0 therefore
    // always means that a size is set.
    drawnSize_ = points.width > 0 && points.height > 0 ? points : Size::ZERO;
    const bool has = drawnSize_.width > 0;
    auto& hinted = withDrawnSize();
    if (has && !had) hinted.push_back(this);
    if (had && !has) hinted.erase(std::remove(hinted.begin(), hinted.end(), this), hinted.end());
    // Counts every call, even one that sets the same size again.
    ++drawnSizeCounter();
}

void Texture2D::forEachWithDrawnSize(const std::function<void(Texture2D*)>& fn) {
    // Walks the live list, so fn must not destroy a listed texture or give or clear a drawn size;
    // changing a size already set leaves the list alone.
    for (Texture2D* t : withDrawnSize()) fn(t);
}

uint64_t Texture2D::drawnSizeGeneration() { return drawnSizeCounter(); }

void Texture2D::forEachTexture(const std::function<void(Texture2D*)>& fn) {
    // fn must not create or destroy textures, as either changes the set being walked.
    for (Texture2D* t : registry()) fn(t);
}

// A copy matches on renderer, pixel size and cut; for a cut copy the shown rectangle must be equal
// too. The pointer is valid only until the copies change.
Texture2D::ScaledCopy* Texture2D::findScaledCopy(uint64_t rendererSerial, int width, int height, const SDL_Rect* cut) {
    for (auto& [serial, copy] : copies_)
        if (serial == rendererSerial && copy.width == width && copy.height == height && copy.cut == (cut != nullptr) &&
            (cut == nullptr || SDL_RectEquals(cut, &copy.shown)))
            return &copy;
    return nullptr;
}

void Texture2D::addScaledCopy(uint64_t rendererSerial, const ScaledCopy& copy) {
    // Drops a copy with the same key as findScaledCopy uses, so one entry per key remains. The
    // texture then owns what the new copy holds.
    dropScaledCopies(rendererSerial, [&copy](const ScaledCopy& c) {
        return c.width == copy.width && c.height == copy.height && c.cut == copy.cut &&
               (!c.cut || SDL_RectEquals(&c.shown, &copy.shown));
    });
    copies_.emplace_back(rendererSerial, copy);
}

int Texture2D::dropScaledCopies(uint64_t rendererSerial, const std::function<bool(const ScaledCopy&)>& drop) {
    int kept = 0;
    for (auto it = copies_.begin(); it != copies_.end();) {
        // An empty drop function removes every copy of this renderer. Copies of other renderers
        // are neither touched nor counted in the result.
        if (it->first == rendererSerial && (!drop || drop(it->second))) {
            destroyCopy(it->second);
            it = copies_.erase(it);
            continue;
        }
        if (it->first == rendererSerial) ++kept;
        ++it;
    }
    return kept;
}

bool Texture2D::hasUploadFor(uint64_t rendererSerial) const {
    for (const auto& upload : uploads_)
        if (upload.first == rendererSerial) return true;
    return false;
}

void Texture2D::dropUploadFor(uint64_t rendererSerial) {
    for (auto it = uploads_.begin(); it != uploads_.end(); ++it)
        if (it->first == rendererSerial) {
            SDL_DestroyTexture(it->second);
            uploads_.erase(it);
            // Stopping here is enough, with one upload per serial, and needed, because erase has
            // invalidated the iterator.
            return;
        }
}

void Texture2D::uploadToTargets() {
    // Textures already uploaded to a target are simply found again, so repeated calls cost little.
    for (const auto& [serial, renderer] : uploadTargets()) getSdlTexture(renderer, serial);
}

void Texture2D::addUploadTarget(SDL_Renderer* renderer, uint64_t rendererSerial) {
    if (renderer == nullptr) return;
    for (const auto& target : uploadTargets())
        if (target.first == rendererSerial) return;
    uploadTargets().emplace_back(rendererSerial, renderer);
}

// Must run before the SDL renderer is destroyed: SDL destroys a renderer's textures with it, and
// the pointers kept here would then be freed twice.
void Texture2D::releaseUploadsFor(uint64_t rendererSerial) {
    auto& targets = uploadTargets();
    // The target goes first, so uploadToTargets no longer uses this renderer.
    targets.erase(std::remove_if(targets.begin(), targets.end(),
                                 [rendererSerial](const auto& t) { return t.first == rendererSerial; }),
                  targets.end());
    for (Texture2D* t : registry()) {
        t->dropScaledCopies(rendererSerial);
        auto& ups = t->uploads_;
        for (auto it = ups.begin(); it != ups.end();) {
            if (it->first == rendererSerial) {
                SDL_DestroyTexture(it->second);
                it = ups.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace eng
