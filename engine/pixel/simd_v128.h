// The 128-bit (SSE2) vector of the row kernels: one struct for the blit, colour and zoom kernel
// templates. Kept in an unnamed namespace so that each file that builds kernels from it has its
// own copy, never merged by the linker with a copy built for another instruction set.
#pragma once

#include <emmintrin.h>

#include <cstring>

#include "platform/types.h"

namespace {

struct V128 {
  using T = __m128i;
  static constexpr i32 kBytes = 16;
  static T Load(const u8* p) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
  static void Store(u8* p, T v) { _mm_storeu_si128(reinterpret_cast<T*>(p), v); }
  static T Zero() { return _mm_setzero_si128(); }
  static T Set8(u8 v) { return _mm_set1_epi8(static_cast<char>(v)); }
  static T Set16(u16 v) { return _mm_set1_epi16(static_cast<short>(v)); }
  static T Set32(u32 v) { return _mm_set1_epi32(static_cast<int>(v)); }
  static T Lo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
  static T Hi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
  static T Pack16(T a, T b) { return _mm_packus_epi16(a, b); }
  static T Add16(T a, T b) { return _mm_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm_sub_epi16(a, b); }
  static T Mul16(T a, T b) { return _mm_mullo_epi16(a, b); }
  static T MulHi16(T a, T b) { return _mm_mulhi_epu16(a, b); }
  static T MulHiSigned16(T a, T b) { return _mm_mulhi_epi16(a, b); }
  static T Min16(T a, T b) { return _mm_min_epi16(a, b); }
  static T AddSat8(T a, T b) { return _mm_adds_epu8(a, b); }
  static T Srli16(T a, int n) { return _mm_srl_epi16(a, _mm_cvtsi32_si128(n)); }
  static T Slli16(T a, int n) { return _mm_sll_epi16(a, _mm_cvtsi32_si128(n)); }
  template <int N>
  static T SrliImm16(T a) {
    return _mm_srli_epi16(a, N);
  }
  template <int N>
  static T SlliImm16(T a) {
    return _mm_slli_epi16(a, N);
  }
  static T And(T a, T b) { return _mm_and_si128(a, b); }
  static T AndNot(T a, T b) { return _mm_andnot_si128(a, b); }
  static T Or(T a, T b) { return _mm_or_si128(a, b); }
  static T CmpEq8(T a, T b) { return _mm_cmpeq_epi8(a, b); }
  static T CmpEq16(T a, T b) { return _mm_cmpeq_epi16(a, b); }
  static T CmpEq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
  static u32 MoveMask8(T a) { return static_cast<u32>(_mm_movemask_epi8(a)); }
  // Bit g set when all eight bytes of group g are 0xFF.
  static u32 FullGroups(T bytes) {
    const u32 m = static_cast<u32>(_mm_movemask_epi8(bytes));
    return ((m & 0xFF) == 0xFF) | (((m >> 8) == 0xFF) << 1);
  }
  static T GroupMask(u32 groups) {
    return _mm_set_epi64x(-static_cast<long long>((groups >> 1) & 1),
                          -static_cast<long long>(groups & 1));
  }
  // Four pixel weights, each spread to the four bytes of its pixel.
  static T Spread4(const u8* w) {
    u32 v;
    std::memcpy(&v, w, 4);
    const T x = _mm_cvtsi32_si128(static_cast<int>(v));
    const T twice = _mm_unpacklo_epi8(x, x);
    return _mm_unpacklo_epi16(twice, twice);
  }
  static T LoadBytesAs16(const u8* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const T*>(p)), Zero());
  }
  static T Load4(const u8* p) {
    int v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
  }
  // Four bytes, each into the fourth byte of its 32-bit lane.
  static T ExpandAlpha(const u8* p) {
    return _mm_unpacklo_epi16(Zero(), _mm_unpacklo_epi8(Zero(), Load4(p)));
  }
  // Four bytes, each repeated over its 32-bit lane.
  static T SpreadBytes4(const u8* p) {
    const T x = Load4(p);
    const T y = _mm_unpacklo_epi8(x, x);
    return _mm_unpacklo_epi16(y, y);
  }
  // The fourth byte of each 32-bit lane, as four bytes.
  static void StoreTopBytes(u8* p, T x) {
    const T v = _mm_srli_epi32(x, 24);
    const T b = _mm_packus_epi16(_mm_packs_epi32(v, v), v);
    const int w = _mm_cvtsi128_si32(b);
    std::memcpy(p, &w, 4);
  }
  static T BroadcastLane3(T a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
};

}  // namespace
