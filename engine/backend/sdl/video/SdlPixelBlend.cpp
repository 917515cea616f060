#include "backend/sdl/video/SdlPixelBlend.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>

#include "backend/sdl/video/SdlPixelBlendVectors.h"
#endif

namespace eng {

#if defined(__SSE2__)
// The first pixels of the row, eight at a time, blended as blendRow does; answers how many (for
// processors with AVX2 only; SdlPixelBlendAvx2.cpp).
int blendRowAvx2(const uint32_t* s, uint32_t* d, int n, uint32_t fade, bool srcAlpha);
#endif

namespace {

// x / 255 rounded down, exact for 0 <= x <= 255 * 255.
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// An opaque pixel whose every colour channel is channel(s's, d's), each 0..255.
template <typename Channel>
inline uint32_t eachChannel(uint32_t s, uint32_t d, Channel channel) {
    uint32_t out = 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= channel((s >> shift) & 255u, (d >> shift) & 255u) << shift;
    return out;
}

// SDL's blend of a pixel with its own alpha: s * a / 256 + d * (255 - a) / 256, each rounded
// down; a clear pixel keeps d, an opaque one replaces it.
inline uint32_t blendOwnAlpha(uint32_t s, uint32_t d, uint32_t a) {
    if (a == 0) return d | 0xff000000u;
    if (a == 255) return s | 0xff000000u;
    return eachChannel(s, d,
                       [a](uint32_t sc, uint32_t dc) { return ((sc * a) >> 8) + ((dc * (255 - a)) >> 8); });
}

// SDL's blend of an opaque picture with one alpha: d + (s - d) * a / 256, rounded towards
// minus infinity, which is (s * a + d * (256 - a)) / 256 rounded down.
inline uint32_t blendOneAlpha(uint32_t s, uint32_t d, uint32_t a) {
    return eachChannel(s, d, [a](uint32_t sc, uint32_t dc) { return (sc * a + dc * (256 - a)) >> 8; });
}

#if defined(__SSE2__)
// Four pixels at a time (see SdlPixelBlendVectors.h).
struct Sse2 {
    using T = __m128i;
    static constexpr int kPixels = 4;
    static T zero() { return _mm_setzero_si128(); }
    static T set32(int v) { return _mm_set1_epi32(v); }
    static T set16(short v) { return _mm_set1_epi16(v); }
    static T load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static T unpacklo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
    static T unpacklo16(T a, T b) { return _mm_unpacklo_epi16(a, b); }
    static T unpacklo32(T a, T b) { return _mm_unpacklo_epi32(a, b); }
    static T unpackhi32(T a, T b) { return _mm_unpackhi_epi32(a, b); }
    static T packs32(T a, T b) { return _mm_packs_epi32(a, b); }
    static T packus16(T a, T b) { return _mm_packus_epi16(a, b); }
    static T srl32_24(T a) { return _mm_srli_epi32(a, 24); }
    static T srl32_8(T a) { return _mm_srli_epi32(a, 8); }
    static T srl16_8(T a) { return _mm_srli_epi16(a, 8); }
    static T mullo16(T a, T b) { return _mm_mullo_epi16(a, b); }
    static T add32(T a, T b) { return _mm_add_epi32(a, b); }
    static T add16(T a, T b) { return _mm_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm_sub_epi16(a, b); }
    static T cmpeq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
    static T and_(T a, T b) { return _mm_and_si128(a, b); }
    static T or_(T a, T b) { return _mm_or_si128(a, b); }
    static T andnot(T a, T b) { return _mm_andnot_si128(a, b); }
    static bool allSet(T a) { return _mm_movemask_epi8(a) == 0xffff; }
};
using Vectors = BlendVectors<Sse2>;

bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

// One row: n pixels of s over d; with srcAlpha each pixel's alpha times fade, else fade alone.
void blendRow(const uint32_t* s, uint32_t* d, int n, uint32_t fade, bool srcAlpha) {
    if (!srcAlpha && fade == 255) {  // an opaque picture, not faded, replaces
        for (int i = 0; i < n; ++i) d[i] = s[i] | 0xff000000u;
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    if (haveAvx2()) i = blendRowAvx2(s, d, n, fade, srcAlpha);
    i += Vectors::blendRow(s + i, d + i, n - i, fade, srcAlpha);
#endif
    for (; i < n; ++i) {
        if (srcAlpha) {
            const uint32_t a = div255((s[i] >> 24) * fade);
            if (a != 0) d[i] = blendOwnAlpha(s[i], d[i], a);
        } else {
            d[i] = blendOneAlpha(s[i], d[i], fade);
        }
    }
}

// One row of s added to d, each pixel's alpha times fade first (rounded down), as SDL's additive
// blit does: d + s * a / 255 (rounded down), held at 255.
void addRow(const uint32_t* s, uint32_t* d, int n, uint32_t fade) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i fadeV = _mm_set1_epi32(static_cast<int>(fade));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i rgb = _mm_set1_epi32(0x00ffffff);
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i a = Vectors::alphaTimesFade(sp, fadeV);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) continue;  // four clear pixels
        __m128i alo, ahi;
        Vectors::spreadAlpha(a, alo, ahi);
        const __m128i plo = Vectors::div255x16(_mm_mullo_epi16(_mm_unpacklo_epi8(sp, zero), alo));
        const __m128i phi = Vectors::div255x16(_mm_mullo_epi16(_mm_unpackhi_epi8(sp, zero), ahi));
        const __m128i added = _mm_and_si128(_mm_packus_epi16(plo, phi), rgb);
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_adds_epu8(dp, added), opaque));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t a = div255((s[i] >> 24) * fade);
        if (a != 0)
            d[i] = eachChannel(s[i], d[i],
                               [a](uint32_t sc, uint32_t dc) { return std::min(dc + div255(sc * a), 255u); });
    }
}

// One row blended as SDL's generic blitter (and its triangles) blend a picture with alpha
// modulated by fade: a = alpha * fade / 255, then s * a / 255 + d * (255 - a) / 255, each
// rounded down.
void blendModulatedRow(const uint32_t* s, uint32_t* d, int n, uint32_t fade) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i fadeV = _mm_set1_epi32(static_cast<int>(fade));
    const __m128i v255 = _mm_set1_epi16(255);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i a = Vectors::alphaTimesFade(sp, fadeV);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) continue;  // four clear pixels
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i alo, ahi;
        Vectors::spreadAlpha(a, alo, ahi);
        const __m128i ilo = _mm_sub_epi16(v255, alo), ihi = _mm_sub_epi16(v255, ahi);
        const __m128i rlo = _mm_add_epi16(Vectors::div255x16(_mm_mullo_epi16(_mm_unpacklo_epi8(sp, zero), alo)),
                                          Vectors::div255x16(_mm_mullo_epi16(_mm_unpacklo_epi8(dp, zero), ilo)));
        const __m128i rhi = _mm_add_epi16(Vectors::div255x16(_mm_mullo_epi16(_mm_unpackhi_epi8(sp, zero), ahi)),
                                          Vectors::div255x16(_mm_mullo_epi16(_mm_unpackhi_epi8(dp, zero), ihi)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(rlo, rhi), opaque));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t a = div255((s[i] >> 24) * fade);
        if (a != 0)
            d[i] = eachChannel(s[i], d[i], [a](uint32_t sc, uint32_t dc) {
                return div255(sc * a) + div255(dc * (255 - a));
            });
    }
}

// The rows of `picture` at (x, y) inside `clip` and the target, each given to row(s, d, n).
template <typename Row>
void eachRow(const SDL_Surface* picture, SDL_Surface* target, int x, int y, const SDL_Rect& clip, Row row) {
    const int x0 = std::max({x, clip.x, 0}), y0 = std::max({y, clip.y, 0});
    const int x1 = std::min({x + picture->w, clip.x + clip.w, target->w});
    const int y1 = std::min({y + picture->h, clip.y + clip.h, target->h});
    if (x1 <= x0 || y1 <= y0) return;
    for (int r = y0; r < y1; ++r) {
        const auto* s =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                              static_cast<std::ptrdiff_t>(r - y) * picture->pitch) +
            (x0 - x);
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                              static_cast<std::ptrdiff_t>(r) * target->pitch) +
                  x0;
        row(s, d, x1 - x0);
    }
}

}  // namespace

bool canBlendInto(const SDL_Surface* target) {
    return target != nullptr && target->format != nullptr &&
           target->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(target) &&
           target->pixels != nullptr;
}

void blendPicture(const SDL_Surface* picture, SDL_Surface* target, int x, int y, const SDL_Rect& clip,
                  uint8_t fade) {
    if (picture == nullptr || !canBlendInto(target) || fade == 0) return;
    const uint32_t format = picture->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return;
    const bool srcAlpha = format == SDL_PIXELFORMAT_ARGB8888;
    eachRow(picture, target, x, y, clip,
            [fade, srcAlpha](const uint32_t* s, uint32_t* d, int n) { blendRow(s, d, n, fade, srcAlpha); });
}

void blendModulated(const SDL_Surface* picture, SDL_Surface* target, int x, int y, const SDL_Rect& clip,
                    uint8_t fade) {
    if (picture == nullptr || !canBlendInto(target) || fade == 0) return;
    if (picture->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    eachRow(picture, target, x, y, clip,
            [fade](const uint32_t* s, uint32_t* d, int n) { blendModulatedRow(s, d, n, fade); });
}

void addPicture(const SDL_Surface* picture, SDL_Surface* target, int x, int y, const SDL_Rect& clip,
                uint8_t fade) {
    if (picture == nullptr || !canBlendInto(target) || fade == 0) return;
    if (picture->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    eachRow(picture, target, x, y, clip,
            [fade](const uint32_t* s, uint32_t* d, int n) { addRow(s, d, n, fade); });
}

}  // namespace eng
