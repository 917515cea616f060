#pragma once
// The RFC 1321 digest of a text, computed by OpenSSL's libcrypto (EVP). Used to sign song
// download addresses; it is no protection for secrets.
#include <memory>
#include <string>

struct evp_md_ctx_st;

class MD5Class {
  public:
    /// Starts a digest and feeds it text (bytes as they are, no encoding applied).
    explicit MD5Class(const std::string& text = "");
    ~MD5Class();
    MD5Class(const MD5Class&) = delete;
    MD5Class& operator=(const MD5Class&) = delete;

    /// Feeds more bytes after the ones given so far.
    void update(const std::string& text);
    /// The digest of every byte fed so far as 32 lower-case hex digits (each byte "%02x"); the
    /// digest can be fed further afterwards. "" only when libcrypto fails (logged).
    std::string hexdigest() const;

  private:
    struct CtxFree {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, CtxFree> ctx_;
    bool failed_ = false;
};
