/*
 * Masks picture bytes with a one-byte XOR and marks the result with a plain trailer, which is also
 * how it recognises its own output.
 */
#include "ImageScrambler.h"

#include <algorithm>

namespace scramble {

const std::string& ImageScrambler::trailer() {
    static const std::string t = "dataencrypto";
    return t;
}

void ImageScrambler::scramble(std::vector<uint8_t>& bytes, uint32_t key) {
    const std::string& t = trailer();
    if (bytes.size() >= t.size() && std::equal(t.begin(), t.end(), bytes.end() - long(t.size()))) return;
    const uint8_t k = uint8_t(key & 0xffu);
    for (auto& b : bytes) b ^= k;
    bytes.insert(bytes.end(), t.begin(), t.end());
}

bool ImageScrambler::isScrambledKind(const std::string& path) {
    // The last dot must belong to the file name: in "a.png/readme" a slash follows it, so there is
    // no extension.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    const std::string ext = path.substr(dot + 1);
    return ext == "png" || ext == "jpg";
}

}  // namespace scramble
