#pragma once
// Descrambling of packaged pictures. A scrambled file is the plain file with every byte XORed
// with the low byte of the scramble key, followed by the 12-byte trailer "dataencrypto"; files
// without the trailer are plain, so scrambled and plain pictures can be mixed.
#include <cstdint>
#include <string>

/// Length in bytes of the trailer that marks a scrambled file.
inline constexpr uint32_t kDataCryptoTrailerLength = 12;

/// Decode hook for FileUtils::setDataDecodeFun. When the last 12 bytes of buffer[0, *length)
/// are "dataencrypto", shrinks *length by 12 and XORs the remaining bytes in place with the low
/// byte of key; otherwise (also for data shorter than the trailer, or null pointers) leaves
/// buffer and *length unchanged. The path is ignored. Keeps no state.
void tuk_DataDecodeFun(const std::string& path, unsigned char* buffer, uint32_t* length, uint32_t key);

/// The same descrambling for text data: after a successful descramble it also writes a zero
/// byte at buffer[*length] (where the trailer began), so the text is zero-terminated.
/// Unscrambled data is left as it is (no terminator is written).
void tuk_DataDecodeFun_plist(const std::string& path, unsigned char* buffer, uint32_t* length, uint32_t key);

/// Start-up's registration: installs tuk_DataDecodeFun as FileUtils' decode hook and registers
/// "png" and then "jpg" with key, so every read of such a file is descrambled.
void tuk_installDataDecode_fuc(uint32_t key);
