#pragma once
// A decoded picture. The pixels live in an SDL surface (no window needed, so headless runs know
// real sizes); a GPU or software texture is made lazily for each renderer that draws it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Ref.h"
#include "core/Types.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

class Texture2D : public Ref {
public:
    /// A new autoreleased texture that takes ownership of `surface` (converted to RGBA32 when it
    /// is in another layout). Null for a null surface or a failed conversion.
    static Texture2D* createWithSurface(SDL_Surface* surface);
    /// A new autoreleased texture decoded from PNG/JPEG bytes (type from `nameForType`'s
    /// extension). Null (logged) for damaged data or another type.
    static Texture2D* createWithData(const unsigned char* data, std::size_t length, const std::string& nameForType);

    ~Texture2D() override;

    /// Size in pixels (1 pixel = 1 design point).
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    /// The pixels (RGBA32, owned by the texture).
    SDL_Surface* getSurface() const { return surface_; }
    /// The pixel at (x, y) counted from the top-left; transparent black outside the picture.
    Color4B getPixel(int x, int y) const;

    /// The file this texture was loaded from ("" for made-up textures).
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    /// The texture uploaded to `renderer`, made on first use (owned by this object). The serial
    /// tells renderers apart even when SDL reuses an address. Null when SDL cannot make it (logged once).
    SDL_Texture* getSdlTexture(SDL_Renderer* renderer, uint64_t rendererSerial);
    /// True when this texture holds an upload for the renderer with that serial.
    bool hasUploadFor(uint64_t rendererSerial) const;
    /// Makes the upload for every renderer registered with addUploadTarget that lacks one, so
    /// that the first draw there does not pay for it. A failed upload is logged once and tried
    /// again at the next draw.
    void uploadToTargets();
    /// Registers `renderer` (not owned; told apart by `rendererSerial`) to get every texture the
    /// cache loads from now on at load time rather than at its first draw. Loading happens before
    /// play, drawing during it: a picture first shown in a busy frame then costs that frame nothing.
    static void addUploadTarget(SDL_Renderer* renderer, uint64_t rendererSerial);
    /// Forgets the renderer with that serial as an upload target and destroys every upload made
    /// for it (the renderer calls this before it goes away).
    static void releaseUploadsFor(uint64_t rendererSerial);

private:
    Texture2D() = default;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
    PoolVector<std::pair<uint64_t, SDL_Texture*>> uploads_;  // pooled, see registry()
    bool uploadFailed_ = false;
};

}  // namespace eng
