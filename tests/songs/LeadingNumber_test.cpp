/*
 * Pins down how a number is read from the front of a text: parsing stops at the first character
 * that does not fit, text without a leading number gives 0, and values out of range stop at the
 * limits of the type.
 */
#include "songs/LeadingNumber.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

TEST(LeadingNumberTest, IntegersFromTheStart) {
    // A sign counts only when a digit follows directly, so "+-4" and "- 4" give 0. There is no
    // hexadecimal: "0x1A" stops at the x and yields the 0 before it.
    const std::vector<std::pair<std::string, int>> cases = {
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"  12", 12},
        {"\t-3x", -3},
        {"12abc", 12},
        {"3.9", 3},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+-4", 0},
        {"- 4", 0},
        {"0x1A", 0},
        {"007", 7},
        {"99999999999", std::numeric_limits<int>::max()},
        {"-99999999999", std::numeric_limits<int>::min()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {std::string(5000, '9'), std::numeric_limits<int>::max()},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(songs_text::parseLeadingInt(text), value) << "\"" << text << "\"";
    }
}

TEST(LeadingNumberTest, DecimalsFromTheStart) {
    const double huge = std::numeric_limits<double>::max();
    // An exponent without digits is dropped, so "5e+" is 5. Overflow gives the largest finite
    // double, not infinity, but a zero mantissa stays 0 whatever its exponent.
    const std::vector<std::pair<std::string, double>> cases = {
        {"120.5", 120.5},
        {"88.25abc", 88.25},
        {".5", 0.5},
        {"-.5", -0.5},
        {"1.", 1.0},
        {"1e2", 100.0},
        {"1E+2", 100.0},
        {"2.5e-1", 0.25},
        {"5e", 5.0},
        {"5e+", 5.0},
        {" 7", 7.0},
        {"", 0.0},
        {".", 0.0},
        {"-", 0.0},
        {"e5", 0.0},
        {"0x1A", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"1,5", 1.0},
        {"1e999", huge},
        {"-1e999", -huge},
        {"1e-999", 0.0},
        {"0.000e999", 0.0},
        {std::string(400, '9'), huge},
        {"0." + std::string(400, '0') + "1", 0.0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_DOUBLE_EQ(songs_text::parseLeadingDecimal(text), value) << "\"" << text.substr(0, 20) << "\"";
    }
    // 1e300 fits a double but not a float, so the float version needs its own limit.
    EXPECT_EQ(songs_text::parseLeadingFloat("1e300"), std::numeric_limits<float>::max());
    EXPECT_EQ(songs_text::parseLeadingFloat("-1e300"), -std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(songs_text::parseLeadingFloat("60.25"), 60.25f);
}

}  // namespace
