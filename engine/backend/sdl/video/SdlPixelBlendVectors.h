#pragma once
// The vector loops of SdlPixelBlend.cpp, written once for any width of vector: V is a set of
// operations on a vector of 32-bit pixels (4 of them with SSE2, 8 with AVX2; see
// SdlPixelBlend.cpp and SdlPixelBlendAvx2.cpp, each compiled for its own instructions). Every
// operation works within 128-bit lanes, so a wider vector is several 4-pixel vectors side by
// side and gives the same pixels.
//
// Only for those two files: everything here has internal linkage, so each keeps the copy built
// for its own instructions.
#include <cstdint>

namespace eng {
namespace {

template <typename V>
struct BlendVectors {
    using T = typename V::T;

    // The pixels' alpha times fade / 255, rounded down, in 32-bit lanes (both factors are below
    // 256, so the 16-bit product is the whole product).
    static T alphaTimesFade(T pixels, T fade) {
        const T x = V::mullo16(V::srl32_24(pixels), fade);
        return V::srl32_8(V::add32(V::add32(x, V::set32(1)), V::srl32_8(x)));
    }

    // Alphas in 32-bit lanes spread over the 16-bit lanes of their pixels' channels: the low
    // two pixels of each 128-bit lane in lo, the high two in hi.
    static void spreadAlpha(T a, T& lo, T& hi) {
        const T a16 = V::packs32(a, a);
        const T a2 = V::unpacklo16(a16, a16);
        lo = V::unpacklo32(a2, a2);
        hi = V::unpackhi32(a2, a2);
    }

    // x / 255 rounded down in 16-bit lanes, for x <= 255 * 255 (no lane passes 65535 on the way).
    static T div255x16(T x) { return V::srl16_8(V::add16(V::add16(x, V::set16(1)), V::srl16_8(x))); }

    // Blends the row's first pixels, a whole number of vectors of them, as blendRow does (see
    // SdlPixelBlend.cpp); answers how many it did.
    static int blendRow(const uint32_t* s, uint32_t* d, int n, uint32_t fade, bool srcAlpha) {
        const T zero = V::zero();
        const T fadeV = V::set32(static_cast<int>(fade));
        const T v255 = V::set16(255), v256 = V::set16(256);
        const T v255x4 = V::set32(255);
        const T opaque = V::set32(static_cast<int>(0xff000000u));
        int i = 0;
        for (; i + V::kPixels <= n; i += V::kPixels) {
            const T sp = V::load(s + i);
            const T dp = V::load(d + i);
            const T slo = V::unpacklo8(sp, zero), shi = V::unpackhi8(sp, zero);
            const T dlo = V::unpacklo8(dp, zero), dhi = V::unpackhi8(dp, zero);
            T out;
            if (srcAlpha) {
                const T a = alphaTimesFade(sp, fadeV);
                const T clear = V::cmpeq32(a, zero);
                if (V::allSet(clear)) continue;  // every pixel clear
                T alo, ahi;
                spreadAlpha(a, alo, ahi);
                const T ilo = V::sub16(v255, alo), ihi = V::sub16(v255, ahi);
                // Each product is below 65536 and is shifted down on its own, as SDL does.
                const T rlo = V::add16(V::srl16_8(V::mullo16(slo, alo)), V::srl16_8(V::mullo16(dlo, ilo)));
                const T rhi = V::add16(V::srl16_8(V::mullo16(shi, ahi)), V::srl16_8(V::mullo16(dhi, ihi)));
                const T blended = V::packus16(rlo, rhi);
                // Fully opaque pixels are the picture's own, clear ones the output's.
                const T full = V::cmpeq32(a, v255x4);
                out = V::or_(V::and_(full, sp), V::andnot(V::or_(full, clear), blended));
                out = V::or_(out, V::and_(clear, dp));
            } else {
                // s * a + d * (256 - a) <= 255 * 256: no 16-bit lane overflows.
                const T a = V::set16(static_cast<short>(fade));
                const T ia = V::sub16(v256, a);
                const T rlo = V::srl16_8(V::add16(V::mullo16(slo, a), V::mullo16(dlo, ia)));
                const T rhi = V::srl16_8(V::add16(V::mullo16(shi, a), V::mullo16(dhi, ia)));
                out = V::packus16(rlo, rhi);
            }
            V::store(d + i, V::or_(out, opaque));
        }
        return i;
    }
};

}  // namespace
}  // namespace eng
