#pragma once
// Lenient number reading for data files and stored strings: the number at the start of a text.
#include <string_view>

namespace songs_text {

/// Reads a decimal integer from the start of text: leading white space is skipped, then an
/// optional sign and the digits after it; reading stops at the first other character. Answers 0
/// when there are no digits; values beyond the int32 range saturate at its ends.
int parseLeadingInt(std::string_view text);

/// Reads the longest decimal number at the start of text (white space skipped; sign, digits,
/// optional fraction, optional exponent; no hexadecimal, "inf" or "nan"). Answers 0 when there is
/// none; a value too large for a double saturates to +/- the largest finite double.
double parseLeadingDecimal(std::string_view text);

/// parseLeadingDecimal narrowed to float, saturating at +/- the largest finite float.
float parseLeadingFloat(std::string_view text);

}  // namespace songs_text
