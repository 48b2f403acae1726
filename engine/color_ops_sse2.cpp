// SSE2 paths of the colour kernels (every x86-64 processor has SSE2).
#include <emmintrin.h>

#include "engine/color_ops_vector.h"
#include "engine/color_ops_vector_impl.h"

namespace {

// Supplies the 16-byte register operations with which the shared kernel template is instantiated,
// then exposes four row kernels built on them. Each entry point hands its row descriptor unchanged
// to the template, so the pixel arithmetic lives there. V128 is stateless and only fixes the
// register width and instructions.
struct V128 {
  using T = __m128i;
  static constexpr i32 kBytes = 16;
  // Unaligned access, so p needs no 16-byte alignment, but all 16 bytes must be readable.
  static T Load(const u8* p) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
  static void Store(u8* p, T v) { _mm_storeu_si128(reinterpret_cast<T*>(p), v); }
  static T Zero() { return _mm_setzero_si128(); }
  static T Set8(u8 v) { return _mm_set1_epi8(static_cast<char>(v)); }
  static T Set16(u16 v) { return _mm_set1_epi16(static_cast<short>(v)); }
  static T Set32(u32 v) { return _mm_set1_epi32(static_cast<int>(v)); }
  static T Lo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
  static T Hi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
  // Takes words as signed and clamps to 0..255: 300 gives 255, 0xFFFF gives 0.
  static T Pack16(T a, T b) { return _mm_packus_epi16(a, b); }
  static T Add16(T a, T b) { return _mm_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm_sub_epi16(a, b); }
  static T Mul16(T a, T b) { return _mm_mullo_epi16(a, b); }
  // Signed comparison: 0x8000 and above count as negative and win.
  static T Min16(T a, T b) { return _mm_min_epi16(a, b); }
  static T AddSat8(T a, T b) { return _mm_adds_epu8(a, b); }
  static T Srli16(T a, int n) { return _mm_srl_epi16(a, _mm_cvtsi32_si128(n)); }
  static T Slli16(T a, int n) { return _mm_sll_epi16(a, _mm_cvtsi32_si128(n)); }
  static T And(T a, T b) { return _mm_and_si128(a, b); }
  // Inverts the first operand, (~a) & b, so the mask goes first.
  static T AndNot(T a, T b) { return _mm_andnot_si128(a, b); }
  static T Or(T a, T b) { return _mm_or_si128(a, b); }
  static T CmpEq8(T a, T b) { return _mm_cmpeq_epi8(a, b); }
  static T CmpEq16(T a, T b) { return _mm_cmpeq_epi16(a, b); }
  static T CmpEq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
  static T LoadBytesAs16(const u8* p) {
    // Reads just 8 bytes; interleaving with zero widens them, 0xC8 becoming 0x00C8.
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const T*>(p)), Zero());
  }
};

using K = colorops::ColourKernels<V128>;

}  // namespace

namespace colorops::sse2 {
// K has internal linkage, so the AVX2 file's own K cannot clash.
void InvAdd(const InvAddRow& r) { K::InvAdd(r); }
void Screen(const ScreenRow& r) { K::Screen(r); }
void Add(const AddRow& r) { K::Add(r); }
void Brighten(const BrightenRow& r) { K::Brighten(r); }
}  // namespace colorops::sse2
