// The 256-bit (AVX2) vector of the row kernels: one struct for the blit, colour and zoom kernel
// templates. Include it only inside a file's AVX2 target switch, after <immintrin.h> and every
// other header. Kept in an unnamed namespace so that each file that builds kernels from it has
// its own copy, never merged by the linker with a copy built for another instruction set.
#pragma once

#include <immintrin.h>

#include <cstring>

#include "platform/types.h"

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
  static T MulHi16(T a, T b) { return _mm256_mulhi_epu16(a, b); }
  static T MulHiSigned16(T a, T b) { return _mm256_mulhi_epi16(a, b); }
  static T Min16(T a, T b) { return _mm256_min_epi16(a, b); }
  static T AddSat8(T a, T b) { return _mm256_adds_epu8(a, b); }
  static T Srli16(T a, int n) { return _mm256_srl_epi16(a, _mm_cvtsi32_si128(n)); }
  static T Slli16(T a, int n) { return _mm256_sll_epi16(a, _mm_cvtsi32_si128(n)); }
  template <int N>
  static T SrliImm16(T a) {
    return _mm256_srli_epi16(a, N);
  }
  template <int N>
  static T SlliImm16(T a) {
    return _mm256_slli_epi16(a, N);
  }
  static T And(T a, T b) { return _mm256_and_si256(a, b); }
  static T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }
  static T Or(T a, T b) { return _mm256_or_si256(a, b); }
  static T CmpEq8(T a, T b) { return _mm256_cmpeq_epi8(a, b); }
  static T CmpEq16(T a, T b) { return _mm256_cmpeq_epi16(a, b); }
  static T CmpEq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
  static u32 MoveMask8(T a) { return static_cast<u32>(_mm256_movemask_epi8(a)); }
  // Bit g set when all eight bytes of group g are 0xFF.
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
  // The fourth byte of each 32-bit lane, as eight bytes (the packs work within 128-bit halves).
  static void StoreTopBytes(u8* p, T x) {
    const T v = _mm256_srli_epi32(x, 24);
    const T b = _mm256_packus_epi16(_mm256_packs_epi32(v, v), v);
    const int lo = _mm_cvtsi128_si32(_mm256_castsi256_si128(b));
    const int hi = _mm_cvtsi128_si32(_mm256_extracti128_si256(b, 1));
    std::memcpy(p, &lo, 4);
    std::memcpy(p + 4, &hi, 4);
  }
  static T BroadcastLane3(T a) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF);
  }
};

}  // namespace
