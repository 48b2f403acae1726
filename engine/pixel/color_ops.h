#pragma once
// Row kernels of the colour, fill, line and noise operations of the image classes, written once
// over the pixel format. Each has a scalar reference (namespace colorops::ref) that follows the
// arithmetic literally and, where a whole screen goes through it, SSE2 and AVX2 paths that must
// give identical bytes; the image classes call the dispatching functions in namespace colorops,
// which follow blit::GetVectorLevel().
#include "platform/types.h"

namespace colorops {

// A colour in a pixel format: the 16-bit or 32-bit value, and the bytes b, g, r.
struct Colour {
  u32 value;
  u8 b, g, r;
};
// 565 ((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3), 555 ((r & 0xF8) << 7 | (g & 0xF8) << 2 |
// b >> 3), 8888 0x00RRGGBB; 888 and the DIB take the bytes.
Colour MakeColour(u32 format, u8 r, u8 g, u8 b);
// The grey of v in a 16-bit format (r = g = b = v).
u32 Grey16(u32 format, u8 v);

// Writes n pixels of one colour.
void FillRow(u32 format, u8* dst, const Colour& c, i32 n);

// Byte formats: dst[i] = Inv[src[i]][level] + add[i] (a mix of src toward a colour whose side
// Mul[colour][level] is precomputed per byte in `add`, so that the sum fits a byte). n bytes.
struct InvAddRow {
  u8* dst;
  const u8* src;
  const u8* add;
  u8 level;
  i32 n;
};

// Screen blend of a row: byte formats d + (((255 − d) × s) >> 8) per byte, 16-bit formats
// d + ((s × (M − d)) >> 5 or 6) per channel of maximum M. Source pixels of the transparent
// colour are left out (8888: only when all four bytes are 00 FF 00 00).
struct ScreenRow {
  u32 format;
  u8* dst;
  const u8* src;
  i32 n;  // pixels
};

// Saturating add of a row: every channel min(max, d + s). With a mask, destination pixels whose
// mask byte is 255 are left out. Byte formats take a mask spread to one byte per colour byte.
struct AddRow {
  u32 format;
  u8* dst;
  const u8* src;
  const u8* mask;  // null: none; byte formats one byte per byte, 16-bit one per pixel
  i32 n;           // bytes for byte formats, pixels for 16-bit
};

// dst = src + add with saturation: byte formats per byte (n bytes), 16-bit formats per channel
// with the grey of `add` (n pixels).
struct BrightenRow {
  u32 format;
  u8* dst;
  const u8* src;
  u8 add;
  i32 n;
};

// The noise generator: state = state × 1103515245 + 12345; value = (state >> 16) & 0xFF.
inline u8 NextNoise(u32& state) {
  state = state * 1103515245u + 12345u;
  return static_cast<u8>((state >> 16) & 0xFF);
}
// The two program-wide states (the display surfaces' and the DIBs'), each 1 at start.
extern u32 g_NoiseState;
extern u32 g_DIBNoiseState;

namespace ref {
void InvAdd(const InvAddRow& r);
void Screen(const ScreenRow& r);
void Add(const AddRow& r);
void Brighten(const BrightenRow& r);
}  // namespace ref

void InvAdd(const InvAddRow& r);
void Screen(const ScreenRow& r);
void Add(const AddRow& r);
void Brighten(const BrightenRow& r);

// Inverts a row: 565 not p, 555 (not p) & 0x7FFF, 8888 (not p) & 0x00FFFFFF (n pixels); 888 and
// the DIB every byte (n bytes).
void InvertRow(u32 format, u8* row, i32 n);
// Grey noise over pairs of pixels (n / 2 pairs, the last pixel of an odd n stays).
void NoiseRow(u32 format, u8* row, i32 n, u32& state);

// A pixel lit by `level`: 888, 8888 and the DIB each byte Inv[p][level] + level (8888 all four);
// 555 each field mixed toward white; 565 the grey of level added with saturation.
void PlotLight(u32 format, u8* p, u8 level);

// True when the pixel is the transparent colour of the format (8888: its low three bytes).
bool IsKey(u32 format, const u8* p);

}  // namespace colorops
