// libFuzzer target for packaged pictures as the game reads them: the bytes go through the
// game's descrambling hook (installed as at start-up) and then the PNG or JPEG decoder picked by
// the extension. The first input byte picks the extension; the rest is the file. A damaged
// picture must give null, never a crash; a decoded one is a non-empty RGBA32 surface.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/DataDecodeFun.h"
#include "render/ImageDecoder.h"
#include "services/FileUtils.h"

namespace {

constexpr uint32_t kKey = static_cast<uint32_t>(TREVALON_SCRAMBLE_KEY);

void checkTextHook(const std::vector<unsigned char>& bytes) {
    // The text variant writes a terminator where the trailer began: give it exactly the bytes.
    std::vector<unsigned char> copy(bytes);
    uint32_t length = static_cast<uint32_t>(copy.size());
    tuk_DataDecodeFun_plist("fuzz.plist", copy.data(), &length, kKey);
    fuzz::check(length == copy.size() || length + kDataCryptoTrailerLength == copy.size());
    if (length != copy.size()) fuzz::check(copy[length] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = [] {
        fuzz::scratchDir();
        tuk_installDataDecode_fuc(kKey);
        return true;
    }();
    (void)installed;
    if (size == 0) return 0;
    static const char* const kNames[] = {"pic.png", "pic.jpg", "pic.PNG", "pic.jpeg"};
    const std::string name = kNames[data[0] % 4];
    std::vector<unsigned char> bytes(data + 1, data + size);
    checkTextHook(bytes);

    const std::size_t before = bytes.size();
    eng::FileUtils::getInstance()->decodeBuffer(fuzz::scratchDir() + name, bytes);
    fuzz::check(bytes.size() == before || bytes.size() + kDataCryptoTrailerLength == before);

    SDL_Surface* surface = eng::decodeImage(bytes.data(), bytes.size(), name);
    if (surface != nullptr) {
        fuzz::check(surface->w > 0 && surface->h > 0 && surface->format->format == SDL_PIXELFORMAT_RGBA32);
        SDL_FreeSurface(surface);
    }
    return 0;
}
