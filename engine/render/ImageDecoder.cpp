/*
 * Turns encoded picture bytes into an RGBA32 surface, and writes surfaces out as PNG.
 * decodeImage() checks the extension and the data before it touches SDL, decodes through a memory
 * stream and converts the result to the common layout. The stream and the first surface are
 * released on the way, so the caller has one surface to free.
 */
#include "render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>

#include "core/Log.h"

namespace eng {
namespace {

std::string lowerExtension(const std::string& name) {
    const auto slash = name.find_last_of("/\\");
    const auto dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "ui.v2/logo" has no extension, while
    // "ui.v2/logo.PNG" gives "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

void initOnce() {
    static const bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)done;
}

}  // namespace

SDL_Surface* decodeImage(const unsigned char* data, std::size_t length, const std::string& nameForType) {
    const std::string ext = lowerExtension(nameForType);
    const bool png = ext == "png";
    const bool jpg = ext == "jpg" || ext == "jpeg";
    if (!png && !jpg) {
        ENG_LOGE("picture %s: only .png and .jpg pictures are decoded", nameForType.c_str());
        return nullptr;
    }
    if (data == nullptr || length == 0) {
        ENG_LOGE("picture %s: no data", nameForType.c_str());
        return nullptr;
    }
    initOnce();
    // SDL takes the length as an int, so a larger buffer is cut at INT32_MAX instead of turning
    // negative.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(std::min<std::size_t>(length, INT32_MAX)));
    if (rw == nullptr) {
        ENG_LOGE("picture %s: %s", nameForType.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_Surface* decoded = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // The two loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(rw);
    if (decoded == nullptr) {
        ENG_LOGE("picture %s: damaged or unreadable (%s)", nameForType.c_str(), IMG_GetError());
        return nullptr;
    }
    // One pixel layout everywhere keeps uploads, pixel reads and blits simple.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made a separate surface, so the first one is freed before the null check and
    // neither outcome leaks it.
    SDL_FreeSurface(decoded);
    if (rgba == nullptr) {
        ENG_LOGE("picture %s: cannot convert (%s)", nameForType.c_str(), SDL_GetError());
        return nullptr;
    }
    return rgba;
}

bool savePng(SDL_Surface* surface, const std::string& path) {
    if (surface == nullptr) return false;
    initOnce();
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        ENG_LOGE("cannot write picture %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
