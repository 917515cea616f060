/*
 * Converts text by way of single code points: decodeOne reads one from UTF-8 and appendUtf8 writes
 * one. The UTF-16 side splits or joins surrogate pairs in its own loops. Bad input turns into
 * U+FFFD instead of stopping the conversion, and each step consumes at least one unit, so the
 * loops end.
 */
#include "platform/Utf16Codec.h"

#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes the character starting at `pos` and advances past it. An invalid start consumes one
// byte; a sequence broken off by a bad continuation byte consumes the bytes before it (the
// "maximal subpart" rule), so that a following valid character is not swallowed.
char32_t decodeOne(const std::string& s, size_t& pos) {
    const unsigned char lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    size_t length;
    char32_t cp;
    unsigned char lowest = 0x80, highest = 0xBF;  // valid range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms. They fall to the last
    // branch together with stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) lowest = 0xA0;   // overlong
        if (lead == 0xED) highest = 0x9F;  // UTF-16 surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) lowest = 0x90;   // overlong
        if (lead == 0xF4) highest = 0x8F;  // above U+10FFFF
    } else {
        ++pos;
        return kReplacement;
    }
    size_t i = 1;
    for (; i < length; ++i) {
        if (pos + i >= s.size()) break;
        const unsigned char c = static_cast<unsigned char>(s[pos + i]);
        if (i == 1 ? (c < lowest || c > highest) : !isContinuation(c)) break;
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // For E2 82 41 the loop stops at i = 2, giving one U+FFFD and leaving 41 to be read as "A".
    pos += i;
    return i == length ? cp : kReplacement;
}

// Does no range check: callers must pass a valid code point that is not a surrogate.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::u16string Utf16Codec::utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // Enough for any input, since a character never takes more UTF-16 units than UTF-8 bytes.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = decodeOne(utf8, pos);
        if (cp >= 0x10000) {
            // For U+1F600, v is 0xF600: the top ten bits 0x3D give D83D and the low ten 0x200 give
            // DE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16Codec::utf16ToUtf8(const char16_t* units, size_t count) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const char16_t u = units[i];
        // The bound on i + 1 is tested before the next unit is read, so a high surrogate at the
        // end counts as lone.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string Utf16Codec::sanitizeUtf8(const std::string& utf8) {
    std::string out;
    // Only a first guess: one bad byte grows to the three bytes of U+FFFD.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) appendUtf8(out, decodeOne(utf8, pos));
    return out;
}

}  // namespace platform
