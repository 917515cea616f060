#pragma once
// A decoded picture. The pixels live in an SDL surface (no window needed, so headless runs know
// real sizes); a GPU or software texture is made lazily for each renderer that draws it.
#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <functional>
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

    /// True when every pixel is fully opaque: drawn at full opacity, the picture needs no blending.
    bool isOpaque() const { return opaque_; }
    /// True when every pixel has the same colour (getUniformColor): the picture draws as a
    /// plain filled shape of that colour, whatever its size.
    bool isUniform() const { return uniform_; }
    Color4B getUniformColor() const { return uniformColor_; }

    /// Says this picture is mostly drawn at `points` (design points; Size::ZERO: at no one size).
    /// A renderer that rasterises on the CPU keeps a copy scaled to that size once it knows its
    /// own scale (at once, before any frame shows the picture, and again when its output is
    /// resized) and draws that copy unscaled wherever the picture is shown at that size.
    void setDrawnSize(const Size& points);
    const Size& getDrawnSize() const { return drawnSize_; }
    /// Calls fn for every live texture with a drawn size.
    static void forEachWithDrawnSize(const std::function<void(Texture2D*)>& fn);
    /// Changes whenever a drawn size is set (renderers look again then).
    static uint64_t drawnSizeGeneration();
    /// Calls fn for every live texture (fn must not make or destroy textures).
    static void forEachTexture(const std::function<void(Texture2D*)>& fn);

    /// Copies of this picture scaled for a renderer (SDL textures of that renderer, owned by this
    /// texture like its uploads; destroyed with it, with pixelsChanged or releaseUploadsFor). A
    /// renderer may keep several, one per size.
    struct ScaledCopy {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  ///< pixels, the size drawn
        /// A copy of a picture the output's edges cut holds the part that shows, for that place
        /// only: `shown` in output pixels (the whole copy otherwise, anywhere).
        bool cut = false;
        SDL_Rect shown{0, 0, 0, 0};
        /// For a cut copy, the picture coordinates (0..1) at the top-left corner of its part:
        /// SDL picks the texel it starts from by them, so another cut at the same place may show
        /// the picture a texel off.
        float cutU = 0, cutV = 0;
        bool opaque = false;        ///< made without an alpha channel
        bool hinted = false;        ///< made for the drawn size, not for a size seen drawn
        uint64_t lastFrame = 0;     ///< the renderer's frame that last drew it
        /// The copy's pixels (ARGB8888, or RGB888 for an opaque copy) and, for a copy with an
        /// alpha channel, a streaming texture of them with their alpha scaled by bakedAlpha
        /// (-1: not yet), for faded draws.
        SDL_Surface* pixels = nullptr;
        SDL_Texture* baked = nullptr;
        int bakedAlpha = -1;
    };
    /// The renderer's copy of width x height pixels, whole (`cut` null) or cut to `*cut`; or null.
    ScaledCopy* findScaledCopy(uint64_t rendererSerial, int width, int height, const SDL_Rect* cut = nullptr);
    /// Keeps `copy` for the renderer with that serial, destroying one of the same size and cut it replaces.
    void addScaledCopy(uint64_t rendererSerial, const ScaledCopy& copy);
    /// Destroys the renderer's copies for which `drop` answers true (all of them without it);
    /// answers how many it kept.
    int dropScaledCopies(uint64_t rendererSerial, const std::function<bool(const ScaledCopy&)>& drop = {});

    /// Tells the texture its pixels were changed in place: renderers upload them again at their
    /// next draw (a scaled copy is dropped) and isOpaque/isUniform are looked at again.
    void pixelsChanged();
    /// The same for a change that keeps the size: each renderer's upload is written over with
    /// the new pixels where it is (no texture is made), scaled copies are dropped. With
    /// `changed` only that part of the pixels is new: only it is uploaded and looked at.
    void pixelsUpdated(const SDL_Rect* changed = nullptr);
    /// Takes `surface` (RGBA32, ownership taken; the old pixels are freed) as the pixels, as
    /// pixelsChanged does. A null surface is ignored.
    void replaceSurface(SDL_Surface* surface);

    /// The file this texture was loaded from ("" for made-up textures).
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    /// The texture uploaded to `renderer`, made on first use (owned by this object). The serial
    /// tells renderers apart even when SDL reuses an address. Null when SDL cannot make it (logged once).
    SDL_Texture* getSdlTexture(SDL_Renderer* renderer, uint64_t rendererSerial);
    /// True when this texture holds an upload for the renderer with that serial.
    bool hasUploadFor(uint64_t rendererSerial) const;
    /// Destroys this texture's upload for the renderer with that serial, if it holds one.
    void dropUploadFor(uint64_t rendererSerial);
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
    // Clears isOpaque/isUniform when `part` of the pixels (inside the picture) is not.
    void keepAnalysisOver(const SDL_Rect& part);
    SDL_Surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
    PoolVector<std::pair<uint64_t, SDL_Texture*>> uploads_;  // pooled, see registry()
    PoolVector<std::pair<uint64_t, ScaledCopy>> copies_;
    bool uploadFailed_ = false;
    bool opaque_ = false;
    bool uniform_ = false;
    Color4B uniformColor_{0, 0, 0, 0};
    Size drawnSize_;
};

}  // namespace eng
