#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding) for the settings store's protected values
// and for Base64 song files.
//
// Decoding is lenient by design: it stops at the first '=' or at the first character outside
// the alphabet and answers the bytes decoded up to there, so a damaged value yields a prefix.
#include <cstddef>
#include <string>

/// Base64 text of length bytes at bytes (null with length 0 gives ""). Returned by value.
std::string lumoSaveData_sum(const unsigned char* bytes, size_t length);
/// Bytes of the Base64 text (see the leniency above); "" when nothing valid leads the text.
std::string lumoParseData_sum(const std::string& text);

/// Base64 text of a string's bytes (the form the game-state store calls).
std::string lumoSaveData_old(const std::string& bytes);
/// Decoded bytes of a Base64 string (the form the store and the song loader call).
std::string lumoParseData_old(const std::string& text);
