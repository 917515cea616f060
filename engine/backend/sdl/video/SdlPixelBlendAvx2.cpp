// The blend of SdlPixelBlend.cpp eight pixels at a time, built for processors with AVX2 (the
// caller asks the processor first): what it writes is what the four-at-a-time loop writes.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstdint>

// Only what follows is built for AVX2: the library headers above keep the build's own target.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "backend/sdl/video/SdlPixelBlendVectors.h"

namespace eng {
namespace {

struct Avx2 {
    using T = __m256i;
    static constexpr int kPixels = 8;
    static T zero() { return _mm256_setzero_si256(); }
    static T set32(int v) { return _mm256_set1_epi32(v); }
    static T set16(short v) { return _mm256_set1_epi16(v); }
    static T load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static T unpacklo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
    static T unpacklo16(T a, T b) { return _mm256_unpacklo_epi16(a, b); }
    static T unpacklo32(T a, T b) { return _mm256_unpacklo_epi32(a, b); }
    static T unpackhi32(T a, T b) { return _mm256_unpackhi_epi32(a, b); }
    static T packs32(T a, T b) { return _mm256_packs_epi32(a, b); }
    static T packus16(T a, T b) { return _mm256_packus_epi16(a, b); }
    static T srl32_24(T a) { return _mm256_srli_epi32(a, 24); }
    static T srl32_8(T a) { return _mm256_srli_epi32(a, 8); }
    static T srl16_8(T a) { return _mm256_srli_epi16(a, 8); }
    static T mullo16(T a, T b) { return _mm256_mullo_epi16(a, b); }
    static T add32(T a, T b) { return _mm256_add_epi32(a, b); }
    static T add16(T a, T b) { return _mm256_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
    static T cmpeq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
    static T and_(T a, T b) { return _mm256_and_si256(a, b); }
    static T or_(T a, T b) { return _mm256_or_si256(a, b); }
    static T andnot(T a, T b) { return _mm256_andnot_si256(a, b); }
    static bool allSet(T a) { return _mm256_movemask_epi8(a) == -1; }
};

}  // namespace

int blendRowAvx2(const uint32_t* s, uint32_t* d, int n, uint32_t fade, bool srcAlpha) {
    return BlendVectors<Avx2>::blendRow(s, d, n, fade, srcAlpha);
}

}  // namespace eng

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
