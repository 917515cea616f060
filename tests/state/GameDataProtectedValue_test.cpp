/*
 * Checks a text codec in both directions: encoding against fixed Base64 strings, decoding of
 * damaged input, and a round trip that includes all 256 byte values. Table entries with zero bytes
 * are built with an explicit length, because a plain literal would end at the first zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "state/LumoDataCodec.h"

namespace {

TEST(GameDataProtectedValueTest, EncodesStandardBase64WithPadding) {
    const struct {
        std::string plain;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"0", "MA=="},
        {"100", "MTAw"},
        {"-5", "LTU="},
        {"12.50", "MTIuNTA="},
        {std::string("\xfb\xff\xbf", 3), "+/+/"},
        {std::string("\0\0", 2), "AAA="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lumoSaveData_old(c.plain), c.encoded) << c.encoded;
        EXPECT_EQ(lumoParseData_old(c.encoded), c.plain) << c.encoded;
    }
    // A null pointer with length 0 is valid input and gives the empty string.
    EXPECT_EQ(lumoSaveData_sum(nullptr, 0), "");
}

TEST(GameDataProtectedValueTest, DamagedTextDecodesToItsValidPrefix) {
    const struct {
        const char* text;
        std::string decoded;
    } cases[] = {
        {"MTAw!junk", "100"}, {"MTA=w", "10"},  // stops at the first '='
        {"MT Aw", "1"},                         // a space is damage too
        {"MTAwM", "100"},                       // a lone trailing character carries no whole byte
        {"*MTAw", ""},        {"M", ""},       {"MTAw\n", "100"}, {"\xc3\xa9MTAw", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lumoParseData_sum(c.text), c.decoded) << c.text;
    }
}

TEST(GameDataProtectedValueTest, RoundTripsEveryByteValue) {
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<char>(i));
    }
    // Steps of 37 give suffix lengths 256, 219, 182 and so on down to 34; their remainders modulo
    // 3 are 1, 0 and 2, so each padding form occurs.
    for (size_t n = 0; n <= all.size(); n += 37) {
        const std::string part = all.substr(n);
        EXPECT_EQ(lumoParseData_old(lumoSaveData_old(part)), part) << n;
    }
}

}  // namespace
