#pragma once
// The pixel kernels behind the image library's blits, one row at a time, chosen by pixel format.
//
// Three families:
// - byte kernels for the 24- and 32-bit formats (888, 8888 and the 24-bit DIB): every colour
//   byte is mixed on its own with a weight per byte (0 = operand a, 255 = operand b);
// - 16-bit kernels for 555 and 565: each colour field mixed in place with a weight of 0 to 256;
// - copies (plain and leaving out the transparent colour).
// Each has a scalar reference (namespace blit::ref) that follows the arithmetic literally, and a
// vector path (SSE2, AVX2 where the processor has it) that must give identical bytes; the
// surfaces call the dispatching functions in namespace blit.
#include "platform/types.h"

namespace blit {

// How the byte kernels mix a (the destination or first picture) and b (the source or second
// picture) with weight w.
enum class Rule {
  // a − ⌊a × w / 255⌋ + ⌊b × w / 255⌋ (the blend tables: Inv[a][w] + Mul[b][w]).
  kTable,
  // Whole groups of `group` bytes from the row start: (a × (255 − w) + b × w) >> 8; the bytes
  // left over after the last whole group by kTable.
  kMmx,
  // kMmx in groups of 8 bytes, but a group whose eight weights are all 0 keeps the destination
  // and one whose weights are all 255 takes b (the alpha blit's shortcuts).
  kMmxShortcut,
  // (b × w + a × (255 − w) + 255) >> 8, which equals ((b − a) × w + (a + 1) × 255) >> 8.
  kGdi,
};

// The weights come from `w` (one a byte) when it is set, else from `pixelWeights` (one a
// 4-byte pixel) when that is set, else every byte uses `level`.
struct ByteRow {
  u8* dst;
  const u8* a;
  const u8* b;
  const u8* w;
  i32 n;  // bytes
  Rule rule;
  i32 group;  // kMmx only: 8 or 24
  const u8* pixelWeights = nullptr;
  u8 level = 0;
};

// 16-bit mixing: each field (f_a × (256 − w) + f_b × w) >> 8, masked in place.
struct Row16 {
  u8* dst;
  const u8* a;
  const u8* b;
  const u8* w;  // one weight per pixel; null: every pixel uses `level`
  u32 level;    // 0 to 256, when w is null
  bool bump;    // weights from w become w + 1 when not 0 (range 0, 2 to 256)
  i32 n;        // pixels
  u32 format;   // 555 or 565
};

// Key copy: pixels of b equal to the transparent colour are left out.
struct KeyRow {
  u8* dst;
  const u8* src;
  i32 n;       // pixels
  u32 format;  // 0, 555, 565, 888, 8888
};

namespace ref {
void MixBytes(const ByteRow& r);
void Mix16(const Row16& r);
void KeyCopy(const KeyRow& r);
// dst[i] = w[i / bpp]: one weight per pixel spread to its bytes.
void SpreadWeights(u8* dst, const u8* w, i32 pixels, int bpp);
}  // namespace ref

// The fastest path of this processor (identical bytes to ref).
void MixBytes(const ByteRow& r);
void Mix16(const Row16& r);
void KeyCopy(const KeyRow& r);
void SpreadWeights(u8* dst, const u8* w, i32 pixels, int bpp);

// Which vector path the dispatching functions use: 0 scalar, 1 SSE2, 2 AVX2 (capped at what the
// processor has). Returns the level now in force. For tests and the benchmarks.
int SetVectorLevel(int level);
int GetVectorLevel();

// Of a row function's AVX2, SSE2 and scalar paths, the widest the vector level allows.
template <class F>
F Widest(F avx2, F sse2, F plain) {
  const int level = GetVectorLevel();
  return level >= 2 ? avx2 : (level >= 1 ? sse2 : plain);
}

// --- Whole rectangles ----------------------------------------------------------------------

// A rectangle of pixels: row j starts at base + j × pitch.
struct Plane {
  u8* base;
  i32 pitch;
  u8* Row(i32 j) const { return base + static_cast<std::ptrdiff_t>(j) * pitch; }
};
struct ConstPlane {
  const u8* base;
  i32 pitch;
  const u8* Row(i32 j) const { return base + static_cast<std::ptrdiff_t>(j) * pitch; }
};

// Bytes per pixel of the kernels (0 and 888: 3); 0 for an unknown format.
int KernelBytes(u32 format);

// w × h pixels. Each returns false (drawing nothing) for an unknown format.
bool CopyRect(u32 format, Plane dst, ConstPlane src, i32 w, i32 h);
bool KeyRect(u32 format, Plane dst, ConstPlane src, i32 w, i32 h);

// The weighted mixes; `weights` holds one byte per pixel (alpha plane or mask) or is null for a
// constant level. `bump` and the rules per format are the caller's (see the image classes).
struct MixRect {
  u32 format;
  Plane dst;
  ConstPlane a;
  ConstPlane b;
  ConstPlane weights;  // base null: `level` everywhere
  u8 level;
  i32 w, h;
  Rule rule;  // 24- and 32-bit formats
  i32 group;  // for Rule::kMmx
  bool bump;  // 16-bit formats: weights from the plane become w + 1 when not 0
};
bool Mix(const MixRect& m);

}  // namespace blit
