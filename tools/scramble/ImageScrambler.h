#pragma once
// The picture scrambler: every byte XOR the low byte of the key, then the 12-byte trailer
// "dataencrypto". The game's decode hook undoes it; a file without the trailer stays plain.
#include <cstdint>
#include <string>
#include <vector>

namespace scramble {

class ImageScrambler {
public:
    /// The trailer that marks a scrambled file (12 ASCII bytes, no terminating zero).
    static const std::string& trailer();
    /// Scrambles bytes in place and appends the trailer. A buffer that already ends in the
    /// trailer is left as it is, so running the tool twice never scrambles twice.
    static void scramble(std::vector<uint8_t>& bytes, uint32_t key);
    /// True for the extensions the game descrambles ("png" and "jpg", case-sensitive).
    static bool isScrambledKind(const std::string& path);
};

}  // namespace scramble
