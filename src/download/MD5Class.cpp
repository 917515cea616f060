/*
 * Wraps a libcrypto digest that can be fed in pieces and read in between. The first failure sets
 * failed_, after which update does nothing and hexdigest gives "", so callers test the result
 * instead of catching errors.
 */
#include "download/MD5Class.h"

#include <openssl/evp.h>

#include <cstdio>

#include "core/Log.h"

void MD5Class::CtxFree::operator()(evp_md_ctx_st* ctx) const { EVP_MD_CTX_free(ctx); }

MD5Class::MD5Class(const std::string& text) : ctx_(EVP_MD_CTX_new()) {
    // The null test comes first, so a missing context never reaches libcrypto.
    failed_ = !ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1;
    if (failed_) ENG_LOGW("MD5Class: libcrypto cannot start an MD5 digest");
    update(text);
}

MD5Class::~MD5Class() = default;

void MD5Class::update(const std::string& text) {
    if (failed_ || text.empty()) return;
    if (EVP_DigestUpdate(ctx_.get(), text.data(), text.size()) != 1) {
        ENG_LOGW("MD5Class: libcrypto refused the data");
        failed_ = true;
    }
}

std::string MD5Class::hexdigest() const {
    if (failed_) return "";
    // Finish a copy, so the running digest stays open for more data.
    std::unique_ptr<evp_md_ctx_st, CtxFree> copy(EVP_MD_CTX_new());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!copy || EVP_MD_CTX_copy_ex(copy.get(), ctx_.get()) != 1 ||
        EVP_DigestFinal_ex(copy.get(), digest, &length) != 1) {
        ENG_LOGW("MD5Class: libcrypto cannot finish the digest");
        return "";
    }
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits and the ending zero fill the buffer. Padding keeps 10 as "0a", so 16 bytes
        // always give 32 characters.
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}
