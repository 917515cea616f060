// The digest that signs download addresses, against the RFC 1321 test suite.
#include <gtest/gtest.h>

#include "download/MD5Class.h"

namespace {

// The 62-character row leaves no room for MD5's padding in its 64-byte block and the 80-character
// row is longer than a block, so both need a second one.
TEST(MD5Class, MatchesTheReferenceDigests) {
    const struct {
        std::string text, hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},  // bytes, not C strings
    };
    for (const auto& c : cases) EXPECT_EQ(MD5Class(c.text).hexdigest(), c.hex) << c.text;
}

// Asking for the digest must not close it. The pieces "message " and "digest" still give the
// reference value after two calls of hexdigest() in between.
TEST(MD5Class, FedInPiecesEqualsFedWholeAndStaysOpen) {
    MD5Class digest("message ");
    // An empty piece must leave the state as it was.
    digest.update("");
    EXPECT_EQ(digest.hexdigest(), MD5Class("message ").hexdigest());
    digest.update("digest");
    EXPECT_EQ(digest.hexdigest(), "f96b697d7cb7938d525a2f31aaf161d0");
}

}  // namespace
