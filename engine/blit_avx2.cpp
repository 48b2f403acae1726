// AVX2 paths of the blit kernels; the dispatcher calls them only when the processor has AVX2.
// Headers come before the target switch so that nothing outside this file is built for AVX2.
#include <immintrin.h>

#include <cstring>

#include "engine/blit_vector.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#include "engine/blit_vector_impl.h"

namespace {

struct V256 {
  using T = __m256i;
  static constexpr i32 kBytes = 32;
  static T Load(const u8* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
  static void Store(u8* p, T v) { _mm256_storeu_si256(reinterpret_cast<T*>(p), v); }
  static T Zero() { return _mm256_setzero_si256(); }
  static T Set8(u8 v) { return _mm256_set1_epi8(static_cast<char>(v)); }
  static T Set16(u16 v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  // Unpack and pack work within each 128-bit lane, so a Lo8/Hi8 pair packs back in order.
  static T Lo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
  static T Hi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
  static T Pack16(T a, T b) { return _mm256_packus_epi16(a, b); }
  static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T MulHi16(T a, T b) { return _mm256_mulhi_epu16(a, b); }
  static T Srli16(T a, int n) { return _mm256_srl_epi16(a, _mm_cvtsi32_si128(n)); }
  static T Slli16(T a, int n) { return _mm256_sll_epi16(a, _mm_cvtsi32_si128(n)); }
  static T And(T a, T b) { return _mm256_and_si256(a, b); }
  static T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }
  static T Or(T a, T b) { return _mm256_or_si256(a, b); }
  static T CmpEq8(T a, T b) { return _mm256_cmpeq_epi8(a, b); }
  static T CmpEq16(T a, T b) { return _mm256_cmpeq_epi16(a, b); }
  static u32 MoveMask8(T a) { return static_cast<u32>(_mm256_movemask_epi8(a)); }
  static u32 FullGroups(T bytes) {
    const T full = _mm256_cmpeq_epi64(bytes, _mm256_set1_epi64x(-1));
    return static_cast<u32>(_mm256_movemask_pd(_mm256_castsi256_pd(full)));
  }
  static T GroupMask(u32 g) {
    auto bit = [g](int i) { return -static_cast<long long>((g >> i) & 1); };
    return _mm256_set_epi64x(bit(3), bit(2), bit(1), bit(0));
  }
  // Eight pixel weights, each spread to the four bytes of its pixel.
  static T Spread4(const u8* w) {
    long long v;
    std::memcpy(&v, w, 8);
    const T x = _mm256_set1_epi64x(v);
    const T pattern = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,  //
                                       4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    return _mm256_shuffle_epi8(x, pattern);
  }
  static T LoadBytesAs16(const u8* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
};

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
