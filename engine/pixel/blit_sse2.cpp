// SSE2 paths of the blit kernels (every x86-64 processor has SSE2).
#include "engine/pixel/blit_vector.h"
#include "engine/pixel/blit_vector_impl.h"
#include "engine/pixel/simd_v128.h"

namespace {

using K = blit::Kernels<V128>;

}  // namespace

namespace blit::sse2 {

void MixBytes(const ByteRow& r) { K::MixBytes(r); }
void Mix16(const Row16& r) { K::Mix16(r); }

namespace {

// Key copy of whole 16-byte chunks; `skip` marks the transparent pixels of a chunk. Four chunks
// at a time: most of a picture has no transparent pixel in 64 bytes and goes straight through.
template <class Skip>
i32 KeyChunks(const KeyRow& r, int bpp, Skip skip) {
  // Counts in bytes. Pixels of 2 or 4 bytes divide 16 evenly, so none straddles two chunks.
  const i32 bytes = r.n * bpp;
  i32 i = 0;
  for (; i + 64 <= bytes; i += 64) {
    __m128i s[4], k[4];
    for (int c = 0; c < 4; ++c) {
      s[c] = V128::Load(r.src + i + 16 * c);
      k[c] = skip(s[c]);
    }
    const __m128i any = _mm_or_si128(_mm_or_si128(k[0], k[1]), _mm_or_si128(k[2], k[3]));
    if (_mm_movemask_epi8(any) == 0) {
      for (int c = 0; c < 4; ++c) V128::Store(r.dst + i + 16 * c, s[c]);
      continue;
    }
    for (int c = 0; c < 4; ++c) {
      u8* d = r.dst + i + 16 * c;
      // Where the mask is set the destination's own bytes are written back; elsewhere the source
      // goes in.
      V128::Store(d,
                  _mm_or_si128(_mm_and_si128(k[c], V128::Load(d)), _mm_andnot_si128(k[c], s[c])));
    }
  }
  for (; i + 16 <= bytes; i += 16) {
    const __m128i s = V128::Load(r.src + i);
    const __m128i k = skip(s);
    u8* d = r.dst + i;
    V128::Store(d, _mm_or_si128(_mm_and_si128(k, V128::Load(d)), _mm_andnot_si128(k, s)));
  }
  // Returns the pixels done, leaving the rest to the caller: 21 two-byte pixels are 42 bytes, of
  // which 32 are handled, so 16 is returned.
  return i / bpp;
}

}  // namespace

void KeyCopy(const KeyRow& r) {
  i32 i;
  if (r.format == 8888) {
    const __m128i low3 = _mm_set1_epi32(0x00FFFFFF);
    const __m128i key = _mm_set1_epi32(0x0000FF00);
    // The comparison sets all four bytes of a matching pixel, which makes it usable as a byte
    // mask.
    i = KeyChunks(r, 4, [&](__m128i s) { return _mm_cmpeq_epi32(_mm_and_si128(s, low3), key); });
  } else {
    const __m128i key = _mm_set1_epi16(r.format == 565 ? 0x07E0 : 0x03E0);
    i = KeyChunks(r, 2, [&](__m128i s) { return _mm_cmpeq_epi16(s, key); });
  }
  const int bpp = r.format == 8888 ? 4 : 2;
  // The scalar copy finishes the pixels after the last whole chunk.
  ref::KeyCopy(KeyRow{r.dst + bpp * i, r.src + bpp * i, r.n - i, r.format});
}

i32 NextKey24(const u8* src, i32 from, i32 n) {
  // Green bytes of 16 three-byte pixels sit at bits 1, 4, ..., 46 of a 48-byte mask.
  constexpr u64 kGreen = [] {
    u64 m = 0;
    for (int i = 0; i < 16; ++i) m |= u64{1} << (3 * i + 1);
    return m;
  }();
  const __m128i ff = _mm_set1_epi8(static_cast<char>(0xFF));
  i32 i = from;
  for (; i + 16 <= n; i += 16) {
    const u8* p = src + 3 * i;
    // One bit for each byte equal to 255; three loads make up the 48 bits of 16 pixels.
    u64 m = static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi8(V128::Load(p), ff)));
    m |= static_cast<u64>(_mm_movemask_epi8(_mm_cmpeq_epi8(V128::Load(p + 16), ff))) << 16;
    m |= static_cast<u64>(_mm_movemask_epi8(_mm_cmpeq_epi8(V128::Load(p + 32), ff))) << 32;
    // Visits the candidates from the lowest pixel up, clearing one bit a round. Bit 7 is the green
    // of pixel (7 - 1) / 3 = 2.
    for (u64 c = m & kGreen; c != 0; c &= c - 1) {
      const i32 k = i + (__builtin_ctzll(c) - 1) / 3;
      // A green of 255 is not enough, as white has it too, so the other two bytes are checked.
      if (src[3 * k] == 0 && src[3 * k + 2] == 0) return k;
    }
  }
  for (; i < n; ++i) {
    const u8* s = src + 3 * i;
    if (s[0] == 0 && s[1] == 255 && s[2] == 0) return i;
  }
  // No transparent pixel: n marks the end of the caller's last run.
  return n;
}

void SpreadWeights4(u8* dst, const u8* w, i32 pixels) {
  i32 i = 0;
  for (; i + 16 <= pixels; i += 16) {
    const __m128i x = V128::Load(w + i);
    // Interleaving x with itself doubles each weight, and doing the same with 16-bit units makes
    // four copies, so 16 weights fill 64 bytes in pixel order.
    const __m128i lo = _mm_unpacklo_epi8(x, x);
    const __m128i hi = _mm_unpackhi_epi8(x, x);
    V128::Store(dst + 4 * i, _mm_unpacklo_epi16(lo, lo));
    V128::Store(dst + 4 * i + 16, _mm_unpackhi_epi16(lo, lo));
    V128::Store(dst + 4 * i + 32, _mm_unpacklo_epi16(hi, hi));
    V128::Store(dst + 4 * i + 48, _mm_unpackhi_epi16(hi, hi));
  }
  ref::SpreadWeights(dst + 4 * i, w + i, pixels - i, 4);
}

}  // namespace blit::sse2
