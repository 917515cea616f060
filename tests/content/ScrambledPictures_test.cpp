// The shipped pictures go through the scrambler; the game's decode hook must give back the very
// pixels the generator drew, for PNG and JPEG files and for the language sheets.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ContentWorld.h"
#include "app/DataDecodeFun.h"
#include "render/ImageDecoder.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"

using namespace content_test;

namespace {

// These 12 characters fix both the ending of a scrambled file and its exact growth: a 1000-byte
// picture ships as 1012 bytes.
const std::string kTrailer = "dataencrypto";

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    // Rows are compared one by one because the pitch may leave unused bytes after the pixels. Only
    // width times 4 bytes count, so a 100-pixel row compares 400.
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) != 0)
            return false;
    return true;
}

class ScrambledPictures : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { tuk_installDataDecode_fuc(TREVALON_SCRAMBLE_KEY); }
    // Cache and hook outlive a single test, so both are cleared here; otherwise the next test
    // could get a cached texture or decode through a leftover hook.
    void TearDown() override {
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::FileUtils::getInstance()->setDataDecodeFun({});
    }
    StagedWorld world_;
};

}  // namespace

TEST_P(ScrambledPictures, LoadsToThePixelsThatWereDrawn) {
    const std::string name = GetParam();
    const auto plain = readBytes(plainArt() / name);
    const auto shipped = readBytes(staged() / name);
    ASSERT_FALSE(plain.empty()) << name;
    ASSERT_FALSE(shipped.empty()) << name;

    // The size test must come first: it ensures at least 12 bytes, which keeps the step back from
    // the end inside the buffer.
    const bool scrambled = shipped.size() == plain.size() + kTrailer.size() &&
                           std::equal(kTrailer.begin(), kTrailer.end(), shipped.end() - long(kTrailer.size()));
    if (scrambled) {
        // Every byte XOR the key's low byte, then the trailer; and undecodable as it stands.
        const unsigned char k = TREVALON_SCRAMBLE_KEY & 0xFF;
        for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(shipped[i], plain[i] ^ k) << "byte " << i;
        SDL_Surface* raw = eng::decodeImage(shipped.data(), shipped.size(), name);
        EXPECT_EQ(raw, nullptr) << "a scrambled file decoded without the hook";
        if (raw) SDL_FreeSurface(raw);
    } else {
        ASSERT_EQ(shipped, plain) << "a picture that is neither plain nor scrambled";
    }

    // The cache loads by name through the installed hook, while the expected surface is decoded
    // directly from the plain bytes.
    eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage(name);
    ASSERT_NE(tex, nullptr);
    SDL_Surface* expected = eng::decodeImage(plain.data(), plain.size(), name);
    EXPECT_TRUE(samePixels(tex->getSurface(), expected)) << name;
    // Only this surface is freed here; the texture is left to the cache clearing in TearDown. SDL
    // ignores a null surface, so a failed decode just fails the comparison above.
    SDL_FreeSurface(expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScrambledPictures,
                         ::testing::Values("sorvak/bg/bj_1.jpg", "sorvak/loading/loding_bg.jpg", "gameSc/1_yx_pic_2.png",
                                           "mask9.png", "sorvak/font/fenshu2.png", "language/japanese/multilanguage.png"));
