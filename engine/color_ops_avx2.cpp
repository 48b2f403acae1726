// AVX2 paths of the colour kernels; the dispatcher calls them only when the processor has AVX2.
// Headers come before the target switch so that nothing outside this file is built for AVX2.
#include <immintrin.h>

#include "engine/color_ops_vector.h"
#include "platform/surface.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#include "engine/color_ops_vector_impl.h"

namespace {

struct V256 {
  using T = __m256i;
  static constexpr i32 kBytes = 32;
  static T Load(const u8* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
  static void Store(u8* p, T v) { _mm256_storeu_si256(reinterpret_cast<T*>(p), v); }
  static T Zero() { return _mm256_setzero_si256(); }
  static T Set8(u8 v) { return _mm256_set1_epi8(static_cast<char>(v)); }
  static T Set16(u16 v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  static T Set32(u32 v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  // Unpack and pack work within each 128-bit lane, so a Lo8/Hi8 pair packs back in order.
  static T Lo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
  static T Hi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
  static T Pack16(T a, T b) { return _mm256_packus_epi16(a, b); }
  static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T Min16(T a, T b) { return _mm256_min_epi16(a, b); }
  static T AddSat8(T a, T b) { return _mm256_adds_epu8(a, b); }
  static T Srli16(T a, int n) { return _mm256_srl_epi16(a, _mm_cvtsi32_si128(n)); }
  static T Slli16(T a, int n) { return _mm256_sll_epi16(a, _mm_cvtsi32_si128(n)); }
  static T And(T a, T b) { return _mm256_and_si256(a, b); }
  static T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }
  static T Or(T a, T b) { return _mm256_or_si256(a, b); }
  static T CmpEq8(T a, T b) { return _mm256_cmpeq_epi8(a, b); }
  static T CmpEq16(T a, T b) { return _mm256_cmpeq_epi16(a, b); }
  static T CmpEq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
  static T LoadBytesAs16(const u8* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
};

using K = colorops::ColourKernels<V256>;

}  // namespace

namespace colorops::avx2 {
void InvAdd(const InvAddRow& r) { K::InvAdd(r); }
void Screen(const ScreenRow& r) { K::Screen(r); }
void Add(const AddRow& r) { K::Add(r); }
void Brighten(const BrightenRow& r) { K::Brighten(r); }
}  // namespace colorops::avx2

#pragma GCC pop_options
