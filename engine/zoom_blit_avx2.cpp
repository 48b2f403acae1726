// AVX2 path of the zoomed alpha blit; the dispatcher calls it only when the processor has AVX2.
// Headers come before the target switch so that nothing outside this file is built for AVX2.
#include <immintrin.h>

#include <cstring>

#include "engine/zoom_blit.h"
#include "platform/surface.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#include "engine/zoom_blit_vector_impl.h"

namespace {

struct V256 {
  using T = __m256i;
  static constexpr i32 kBytes = 32;
  static T Load(const u8* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
  static void Store(u8* p, T v) { _mm256_storeu_si256(reinterpret_cast<T*>(p), v); }
  static T Zero() { return _mm256_setzero_si256(); }
  static T Set16(u16 v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  // Unpack and pack work within each 128-bit lane, so a Lo8/Hi8 pair packs back in order.
  static T Lo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
  static T Hi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
  static T Pack16(T a, T b) { return _mm256_packus_epi16(a, b); }
  static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T Srli16(T a, int n) { return _mm256_srl_epi16(a, _mm_cvtsi32_si128(n)); }
  static T Set32(u32 v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  static T And(T a, T b) { return _mm256_and_si256(a, b); }
  static T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }
  static T Or(T a, T b) { return _mm256_or_si256(a, b); }
  static T CmpEq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
  static __m128i Load8(const u8* p) {
    long long v;
    std::memcpy(&v, p, 8);
    return _mm_cvtsi64_si128(v);
  }
  // Eight bytes, each into the fourth byte of its 32-bit lane.
  static T ExpandAlpha(const u8* p) {
    return _mm256_slli_epi32(_mm256_cvtepu8_epi32(Load8(p)), 24);
  }
  // Eight bytes, each repeated over its 32-bit lane.
  static T SpreadBytes4(const u8* p) {
    return _mm256_mullo_epi32(_mm256_cvtepu8_epi32(Load8(p)), _mm256_set1_epi32(0x01010101));
  }
  static T BroadcastLane3(T a) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF);
  }
};

}  // namespace

namespace zoom::avx2 {
void Blend(const Row& r) { ZoomKernels<V256>::Blend(r); }
}  // namespace zoom::avx2

#pragma GCC pop_options
