/*
 * Converts between raw bytes and Base64 text by regrouping bits: three 8-bit bytes become four
 * 6-bit alphabet indexes, and the decoder reverses this one character at a time. The string forms
 * only forward to the other two functions, so either pair can read what the other wrote.
 */
#include "state/LumoDataCodec.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string lumoSaveData_sum(const unsigned char* bytes, size_t length) {
    std::string out;
    if (bytes == nullptr || length == 0) {
        return out;
    }
    // Rounds up to whole groups of four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < length; i += 3) {
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    // One or two bytes are left. Absent bytes count as zero bits and '=' fills the group, so the
    // single byte "M" (0x4D) gives "TQ==".
    if (i < length) {
        const bool two = i + 1 < length;
        const uint32_t v = (uint32_t{bytes[i]} << 16) | (two ? uint32_t{bytes[i + 1]} << 8 : 0u);
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(two ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string lumoParseData_sum(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const int v = sextet(c);
        if (v < 0) {
            break;  // '=' or damage: keep what was decoded so far
        }
        // At most 6 unread bits wait here before 6 more arrive, so 32 bits are enough; older bits
        // shifted off the top were already written out.
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

std::string lumoSaveData_old(const std::string& bytes) {
    return lumoSaveData_sum(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string lumoParseData_old(const std::string& text) { return lumoParseData_sum(text); }
