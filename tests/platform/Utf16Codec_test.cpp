/*
 * Checks the conversions between UTF-8 and UTF-16 against tables of expected results, once in each
 * direction, and then together on valid text. Malformed input is not rejected: it turns into
 * U+FFFD, and the intact text around it survives.
 */
#include "platform/Utf16Codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Utf16Codec;

namespace {

TEST(Utf16Codec, DecodesUtf8IntoUtf16WithSurrogatePairsAndReplacements) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // An unfinished but so far valid sequence becomes one U+FFFD: F0 9F 8E at the end gives one.
    // In E0 80 AF the 80 may not follow E0, so each of the three bytes is replaced separately.
    const std::vector<Case> cases = {
        {"ascii", "Song 7", u"Song 7"},
        {"empty", "", u""},
        {"two and three bytes", "\xC3\xA9\xE4\xB8\xAD", u"\u00E9\u4E2D"},
        {"outside the BMP", "\xF0\x9F\x8E\xB5", u"\xD83C\xDFB5"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"stray continuation",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong slash", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at the end", "ok\xF0\x9F\x8E", u"ok\uFFFD"},
        {"broken then valid",
         "\xE4\xB8"
         "A",
         u"\uFFFDA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16Codec::utf8ToUtf16(c.utf8), c.utf16) << c.name;
    }
}

TEST(Utf16Codec, EncodesUtf16AsUtf8CombiningPairsAndReplacingLoneSurrogates) {
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    };
    // D83C and DFB5 combine as 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5, four bytes in UTF-8. In
    // reverse order neither half has a partner, so each is replaced.
    const std::vector<Case> cases = {
        {"pair", u"A\xD83C\xDFB5", "A\xF0\x9F\x8E\xB5"},
        {"lone high then letter", u"x\xD800y", "x\xEF\xBF\xBDy"},
        {"lone high at the end", u"x\xD800", "x\xEF\xBF\xBD"},
        {"lone low", u"\xDC00", "\xEF\xBF\xBD"},
        {"reversed pair", u"\xDFB5\xD83C", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"BMP", u"\u00E9\u4E2D\uFFFF", "\xC3\xA9\xE4\xB8\xAD\xEF\xBF\xBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16Codec::utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
}

TEST(Utf16Codec, ValidTextSurvivesTheRoundTripAndSanitizingKeepsIt) {
    const std::string text =
        "Play_StartBtn_Song_12_\xE6\x98\x9F\xE6\x98\x9F \xF0\x9F\x8E\xB5\xF0\x9F\x98\x80 caf\xC3\xA9";
    EXPECT_EQ(Utf16Codec::utf16ToUtf8(Utf16Codec::utf8ToUtf16(text)), text);
    EXPECT_EQ(Utf16Codec::sanitizeUtf8(text), text);
    // The literal is split because b is a hex digit and would otherwise be read into the \xFF
    // escape.
    EXPECT_EQ(Utf16Codec::sanitizeUtf8("a\xFF"
                                       "b\xED\xA0\x80"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
