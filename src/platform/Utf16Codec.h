#pragma once
// UTF-8 <-> UTF-16 for text that crosses into Java. JNI's NewStringUTF/GetStringUTFChars speak
// "modified UTF-8" (surrogates encoded one by one, 4-byte sequences rejected), which phones'
// JNI checks abort on, so every string crosses as UTF-16 code units instead.
#include <string>

namespace platform {

class Utf16Codec {
  public:
    /// Decodes UTF-8 into UTF-16 (characters outside the BMP become surrogate pairs). Each invalid
    /// or truncated sequence, overlong form, encoded surrogate or value above U+10FFFF becomes one
    /// U+FFFD. Never fails.
    static std::u16string utf8ToUtf16(const std::string& utf8);
    /// Encodes UTF-16 code units as UTF-8, combining surrogate pairs; a lone surrogate becomes
    /// U+FFFD. Never fails.
    static std::string utf16ToUtf8(const char16_t* units, size_t count);
    static std::string utf16ToUtf8(const std::u16string& utf16) {
        return utf16ToUtf8(utf16.data(), utf16.size());
    }
    /// The text with every invalid UTF-8 sequence replaced by U+FFFD (valid text is unchanged).
    static std::string sanitizeUtf8(const std::string& utf8);
};

}  // namespace platform
