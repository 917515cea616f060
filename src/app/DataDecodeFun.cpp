#include "app/DataDecodeFun.h"

#include <cstring>

#include "services/FileUtils.h"

namespace {

constexpr char kTrailer[] = "dataencrypto";
static_assert(sizeof(kTrailer) - 1 == kDataCryptoTrailerLength);

// Strips the trailer and XORs the payload; false when the data carries no trailer.
bool descramble(unsigned char* buffer, uint32_t* length, uint32_t key) {
    if (buffer == nullptr || length == nullptr || *length < kDataCryptoTrailerLength) {
        return false;
    }
    const uint32_t payload = *length - kDataCryptoTrailerLength;
    if (std::memcmp(buffer + payload, kTrailer, kDataCryptoTrailerLength) != 0) {
        return false;
    }
    const auto mask = static_cast<unsigned char>(key & 0xFFu);
    for (uint32_t i = 0; i < payload; ++i) {
        buffer[i] ^= mask;
    }
    *length = payload;
    return true;
}

}  // namespace

void tuk_DataDecodeFun(const std::string& /*path*/, unsigned char* buffer, uint32_t* length, uint32_t key) {
    descramble(buffer, length, key);
}

void tuk_DataDecodeFun_plist(const std::string& /*path*/, unsigned char* buffer, uint32_t* length, uint32_t key) {
    if (descramble(buffer, length, key)) {
        // The trailer's first byte is still inside the caller's buffer, so this stays in bounds.
        buffer[*length] = 0;
    }
}

void tuk_installDataDecode_fuc(uint32_t key) {
    auto* files = eng::FileUtils::getInstance();
    files->setDataDecodeFun(tuk_DataDecodeFun);
    files->setEnableDataCrypto("png", key);
    files->setEnableDataCrypto("jpg", key);
}
