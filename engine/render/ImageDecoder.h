#pragma once
// Picture decoding from bytes, without a window.
//
// The decoder is picked by the file name's extension (PNG or JPEG); the bytes are never sniffed,
// so a damaged or hostile file cannot reach one of the many other decoders SDL2_image carries.
#include <cstddef>
#include <string>

struct SDL_Surface;

namespace eng {

/// Decodes a PNG (".png") or JPEG (".jpg", ".jpeg", any case) held in memory into a new RGBA32
/// surface (caller owns it; free with SDL_FreeSurface). `nameForType` is only used for its
/// extension and for the log line. Returns null (and logs one line) for another extension, empty
/// or damaged data.
SDL_Surface* decodeImage(const unsigned char* data, std::size_t length, const std::string& nameForType);

/// Writes a surface as a PNG file; false (logged) on failure.
bool savePng(SDL_Surface* surface, const std::string& path);

}  // namespace eng
