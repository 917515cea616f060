/*
 * Parses the number at the start of a text and ignores whatever follows it, giving 0 when there is
 * none. Results saturate at the type's limits instead of failing. parseLeadingFloat narrows the
 * result of parseLeadingDecimal, which finds the extent of the number by hand and leaves the
 * conversion to from_chars. When that reports a range error, overflows decides between the largest
 * value and zero.
 */
#include "songs/LeadingNumber.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace songs_text {
namespace {

size_t skipSpace(std::string_view text) {
    size_t i = 0;
    // The cast is needed because isspace is undefined for negative char values, as bytes above
    // 0x7F can be.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
        ++i;
    }
    return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// For a decimal text that does not fit a double: true when it is too large (rather than too
// close to zero), judged by the decimal position of its first significant digit.
bool overflows(std::string_view number) {
    const size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    const size_t dot = mantissa.find('.');
    const std::string_view intPart = mantissa.substr(0, dot);
    const std::string_view fracPart =
        dot == std::string_view::npos ? std::string_view() : mantissa.substr(dot + 1);
    int64_t position = 0;
    const size_t firstInt = intPart.find_first_not_of('0');
    if (firstInt != std::string_view::npos) {
        // Counts digits from the first non-zero one: "0123.4" gives 3. Below one, leading zeros
        // count negatively: "0.004" gives -2.
        position = static_cast<int64_t>(intPart.size() - firstInt);
    } else {
        const size_t firstFrac = fracPart.find_first_not_of('0');
        position = firstFrac == std::string_view::npos ? 0 : -static_cast<int64_t>(firstFrac);
    }
    // The exponent saturates at 32 bits, so the 64-bit sum cannot overflow. "1e400" gives 1 + 400,
    // too large; "0.001e-400" gives -2 - 400, too small.
    const int64_t exponent = e == std::string_view::npos ? 0 : parseLeadingInt(number.substr(e + 1));
    return position + exponent > 0;
}

}  // namespace

int parseLeadingInt(std::string_view text) {
    size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate in 64 bits and saturate, so a long run of digits can never overflow.
    int64_t value = 0;
    // The negative limit is one larger, 2147483648. The minimum is widened before it is negated,
    // as its negation does not fit 32 bits.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : std::numeric_limits<int32_t>::max();
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) {
            value = limit;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

double parseLeadingDecimal(std::string_view text) {
    size_t start = skipSpace(text);
    size_t i = start;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sign is left out of the range because from_chars rejects a leading plus.
    const size_t numberStart = i;
    size_t intDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++intDigits;
    }
    size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        size_t j = i + 1;
        while (j < text.size() && isDigit(text[j])) {
            ++j;
            ++fracDigits;
        }
        // "5." and ".5" are numbers, but a lone "." is not.
        if (intDigits + fracDigits > 0) {
            i = j;
        }
    }
    if (intDigits + fracDigits == 0) {
        return 0.0;
    }
    // An exponent counts only when at least one digit follows it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The scan runs on j, so in "2e+" i stays before the "e" and the result is 2.
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    double value = 0.0;
    // from_chars is locale-independent, unlike strtod; it reports out-of-range values.
    auto result =
        std::from_chars(text.data() + numberStart, text.data() + i, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves value untouched on a range error, so it has to be set here.
        value =
            overflows(text.substr(numberStart, i - numberStart)) ? std::numeric_limits<double>::max() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

float parseLeadingFloat(std::string_view text) {
    const double value = parseLeadingDecimal(text);
    // Clamped before the cast, since converting a double beyond the float range is undefined:
    // "1e39" gives the largest float.
    const double limit = std::numeric_limits<float>::max();
    return static_cast<float>(value > limit ? limit : (value < -limit ? -limit : value));
}

}  // namespace songs_text
