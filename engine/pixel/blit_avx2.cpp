// AVX2 paths of the blit kernels; the dispatcher calls them only when the processor has AVX2.
// Headers come before the target switch so that nothing outside this file is built for AVX2.
#include <immintrin.h>

#include <cstring>

#include "engine/pixel/blit_vector.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#include "engine/pixel/blit_vector_impl.h"
#include "engine/pixel/simd_v256.h"

namespace {

using K = blit::Kernels<V256>;

}  // namespace

namespace blit::avx2 {

void MixBytes(const ByteRow& r) { K::MixBytes(r); }
void Mix16(const Row16& r) { K::Mix16(r); }

void SpreadWeights3(u8* dst, const u8* w, i32 pixels) {
  // Byte k of each 16-byte output takes weight (16 × part + k) / 3.
  const __m128i s0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i s1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i s2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  i32 i = 0;
  for (; i + 16 <= pixels; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
    u8* d = dst + 3 * i;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(x, s0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_shuffle_epi8(x, s1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm_shuffle_epi8(x, s2));
  }
  ref::SpreadWeights(dst + 3 * i, w + i, pixels - i, 3);
}

}  // namespace blit::avx2

#pragma GCC pop_options
