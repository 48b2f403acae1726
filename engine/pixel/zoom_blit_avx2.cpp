// AVX2 path of the zoomed alpha blit; the dispatcher calls it only when the processor has AVX2.
// Headers come before the target switch so that nothing outside this file is built for AVX2.
#include <immintrin.h>

#include <cstring>

#include "engine/pixel/zoom_blit.h"
#include "platform/surface.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#include "engine/pixel/simd_v256.h"
#include "engine/pixel/zoom_blit_vector_impl.h"

namespace {

// The 16-bit formats, eight pixels a step in 32-bit lanes: the fields stay in place (masked,
// not shifted), so their products need more than 16 bits.
struct Zoom16 {
  using Row = zoom::Row;
  using T = __m256i;

  // ((q − p) × t + (p + 1) × 255) >> 8, arithmetic.
  static T Lerp(T p, T q, T t) {
    // This is (p + 1) × 255 without a multiply: 256p − (p − 255). For p = 10 it is 2560 + 245 =
    // 2805 = 11 × 255.
    const T plus =
        _mm256_sub_epi32(_mm256_slli_epi32(p, 8), _mm256_sub_epi32(p, _mm256_set1_epi32(255)));
    // The difference q − p may be negative, but the sum equals p × (255 − t) + q × t + 255, so it
    // stays positive for t in 0..255. With p = 200, q = 100, t = 128: (−12800 + 51255) >> 8 = 150.
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(q, p), t), plus),
                             8);
  }
  // Gives ⌊x / 255⌋ for x up to 65,025, to match the table lookups of the scalar 555 path. A plain
  // shift would turn 255 × 255 into 254; here (65025 + 1 + 254) >> 8 = 255.
  static T Div255(T x) {
    return _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_add_epi32(x, _mm256_set1_epi32(1)), _mm256_srli_epi32(x, 8)), 8);
  }
  static T Low(T x, int bits) { return _mm256_and_si256(x, _mm256_set1_epi32((1 << bits) - 1)); }
  static T Mask(T x, u32 m) { return _mm256_and_si256(x, _mm256_set1_epi32(static_cast<int>(m))); }

  // Alphas and pixels at columns q and q + 1 of both rows, one 32-bit lane a pixel.
  struct Corners {
    T a00, a01, a10, a11, p00, p01, p10, p11;
  };

  // Each gather reads four bytes at a byte offset. For the alphas only the bytes at q and q + 1
  // are kept; the other two are the overread behind the minimum source width.
  static Corners Gathered(const Row& r, i32 i) {
    const T q = _mm256_loadu_si256(reinterpret_cast<const T*>(r.q + i));
    const T alphaTop = _mm256_i32gather_epi32(reinterpret_cast<const int*>(r.alpha0), q, 1);
    const T alphaBottom = _mm256_i32gather_epi32(reinterpret_cast<const int*>(r.alpha1), q, 1);
    const T q2 = _mm256_add_epi32(q, q);
    // One 32-bit read at byte 2q holds two neighbouring pixels: column q in the low half, q + 1 in
    // the high half.
    const T top = _mm256_i32gather_epi32(reinterpret_cast<const int*>(r.row0), q2, 1);
    const T bottom = _mm256_i32gather_epi32(reinterpret_cast<const int*>(r.row1), q2, 1);
    return Corners{Low(alphaTop, 8),    Low(_mm256_srli_epi32(alphaTop, 8), 8),
                   Low(alphaBottom, 8), Low(_mm256_srli_epi32(alphaBottom, 8), 8),
                   Low(top, 16),        _mm256_srli_epi32(top, 16),
                   Low(bottom, 16),     _mm256_srli_epi32(bottom, 16)};
  }

  // Columns q0 to q0 + 7 (a zoom near 100 %): plain loads.
  static T Bytes(const u8* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  }
  static T Pixels(const u8* p) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }

  // Reads columns q0 to q0 + 8, the right-hand corners being the same loads moved on by one
  // column.
  static Corners Contiguous(const Row& r, i32 q0) {
    return Corners{Bytes(r.alpha0 + q0),    Bytes(r.alpha0 + q0 + 1),
                   Bytes(r.alpha1 + q0),    Bytes(r.alpha1 + q0 + 1),
                   Pixels(r.row0 + 2 * q0), Pixels(r.row0 + 2 * q0 + 2),
                   Pixels(r.row1 + 2 * q0), Pixels(r.row1 + 2 * q0 + 2)};
  }

  static void Blend(const Row& r) {
    const bool is565 = r.format == plat::kFormat565;
    const T c255 = _mm256_set1_epi32(255);
    const T fy = _mm256_set1_epi32(r.fy);
    const T fyInv = _mm256_sub_epi32(c255, fy);
    i32 i = 0;
    for (; i + 8 <= r.n; i += 8) {
      // First and last column alone prove a run only because the steps are floor or ceil of one
      // du: seven such steps adding up to 7 must all be 1. Arbitrary columns would need a full
      // check.
      const Corners c = r.q[i + 7] - r.q[i] == 7 ? Contiguous(r, r.q[i]) : Gathered(r, i);
      const T a00 = c.a00, a01 = c.a01, a10 = c.a10, a11 = c.a11;
      const T p00 = c.p00, p01 = c.p01, p10 = c.p10, p11 = c.p11;
      const T any = _mm256_or_si256(_mm256_or_si256(a00, a01), _mm256_or_si256(a10, a11));
      // All ones in the lanes the scalar path skips: for 565 where all four alphas are 0, for 555
      // where the pixel's own is.
      const T unlit = _mm256_cmpeq_epi32(is565 ? any : a00, _mm256_setzero_si256());
      if (_mm256_movemask_epi8(unlit) == -1) continue;
      const T fx =
          _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r.fx + i)));
      const T fxInv = _mm256_sub_epi32(c255, fx);
      const __m128i d16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.dst + 2 * i));
      const T d = _mm256_cvtepu16_epi32(d16);
      T alpha, out = _mm256_setzero_si256();
      if (is565) {
        alpha = Low(Lerp(Low(Lerp(a00, a01, fx), 8), Low(Lerp(a10, a11, fx), 8), fy), 8);
        for (u32 m : {0xF800u, 0x07E0u, 0x001Fu}) {
          const T s =
              Lerp(Lerp(Mask(p00, m), Mask(p01, m), fx), Lerp(Mask(p10, m), Mask(p11, m), fx), fy);
          // The sample keeps the bits that interpolation leaves below its field until this last
          // mask, as in the scalar path; masking earlier would change the result.
          out = _mm256_or_si256(out, Mask(Lerp(Mask(d, m), s, alpha), m));
        }
      } else {
        const T s0 = _mm256_add_epi32(Div255(_mm256_mullo_epi32(a00, fxInv)),
                                      Div255(_mm256_mullo_epi32(a01, fx)));
        const T s1 = _mm256_add_epi32(Div255(_mm256_mullo_epi32(a10, fxInv)),
                                      Div255(_mm256_mullo_epi32(a11, fx)));
        alpha = Low(_mm256_add_epi32(Div255(_mm256_mullo_epi32(s0, fyInv)),
                                     Div255(_mm256_mullo_epi32(s1, fy))),
                    8);
        const T alphaInv = _mm256_sub_epi32(c255, alpha);
        // The weights add up to 255 while the shift divides by 256, so 31 mixed with 31 gives 7905
        // >> 8 = 30. Blend555 rounds the same way, and both must agree.
        auto mix = [&](T a, T b, T wa, T wb) {
          return _mm256_srli_epi32(
              _mm256_add_epi32(_mm256_mullo_epi32(a, wa), _mm256_mullo_epi32(b, wb)), 8);
        };
        for (u32 m : {0x7C00u, 0x03E0u, 0x001Fu}) {
          const T t = mix(Mask(p00, m), Mask(p01, m), fxInv, fx);
          const T b = mix(Mask(p10, m), Mask(p11, m), fxInv, fx);
          const T s = mix(t, b, fyInv, fy);
          out = _mm256_or_si256(out, Mask(mix(s, Mask(d, m), alpha, alphaInv), m));
        }
      }
      // Back to 16-bit pixels in order (the packs work within 128-bit halves).
      auto pack16 = [](T x) {
        // Packing x with itself leaves its halves in quadwords 0 and 2; 0x08 brings these two
        // together at the bottom.
        return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(x, x), 0x08));
      };
      // The unsigned pack would clamp a lane of −1 to 0, so the mask is first shifted down to
      // 0x0000FFFF.
      const __m128i keep = pack16(_mm256_srli_epi32(unlit, 16));
      const __m128i pixels = pack16(out);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(r.dst + 2 * i),
                       _mm_or_si128(_mm_and_si128(keep, d16), _mm_andnot_si128(keep, pixels)));
      if (r.dstAlpha) {
        const __m128i a16 = pack16(alpha);
        const __m128i a8 = _mm_packus_epi16(a16, a16);
        // Here the signed pack is needed: it keeps 0xFFFF as −1, giving 0xFF.
        const __m128i keep8 = _mm_packs_epi16(keep, keep);
        const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r.dstAlpha + i));
        const __m128i sum = _mm_or_si128(_mm_and_si128(keep8, old),
                                         _mm_andnot_si128(keep8, _mm_adds_epu8(old, a8)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(r.dstAlpha + i), sum);
      }
    }
    // The last pixels, fewer than eight, go to the scalar path. The source pointers stay put
    // because q holds absolute columns, and a null dstAlpha must stay null.
    Row rest = r;
    rest.dst += 2 * i;
    if (rest.dstAlpha) rest.dstAlpha += i;
    rest.q += i;
    rest.fx += i;
    rest.n -= i;
    zoom::ref::Blend(rest);
  }
};

}  // namespace

namespace zoom::avx2 {
void Blend(const Row& r) { ZoomKernels<V256>::Blend(r); }
// Checks neither format nor width: anything but 565 is blended as 555, so callers must test first,
// as zoom::Blend does.
void Blend16(const Row& r) { Zoom16::Blend(r); }
}  // namespace zoom::avx2

#pragma GCC pop_options
