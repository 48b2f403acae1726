#pragma once
// Row kernels of the zoomed alpha blit: every destination pixel of a row samples the source at
// column q[i] with fraction fx[i] (the same columns for every row) and row r with fraction fy,
// bilinearly, and blends the sample through the source's alpha plane. The destination's alpha
// plane gains the blended alpha. A scalar reference (namespace zoom::ref) and vector paths for
// the 24- and 32-bit formats that give identical bytes.
#include "platform/types.h"

namespace zoom {

struct Row {
  u32 format;
  u8* dst;         // first destination pixel
  u8* dstAlpha;    // its byte in the destination's alpha plane; null: none
  const u8* row0;  // source row r and the row below it (a spare row below the last)
  const u8* row1;
  const u8* alpha0;  // source alpha rows r and r + 1
  const u8* alpha1;
  const i32* q;  // source column of each pixel: a zoom's, steps of floor or ceil of du
  const u8* fx;  // and its fraction
  u8 fy;
  i32 n;             // pixels
  i32 srcWidth = 0;  // of the source picture and its plane (the 16-bit vector path reads
                     // four alpha bytes from column q, which needs a width of 4 or more)
};

// One bilinear sample through T (⌊x × y / 255⌋, indexed x × 256 + y).
u8 Sample(u8 fx, u8 fy, u8 p00, u8 p01, u8 p10, u8 p11, const u8* table);

namespace ref {
void Blend(const Row& r);
}  // namespace ref
void Blend(const Row& r);

namespace sse2 {
void Blend(const Row& r);  // 888, 8888 and the DIB
}  // namespace sse2
namespace avx2 {
void Blend(const Row& r);    // 888, 8888 and the DIB
void Blend16(const Row& r);  // 555 and 565, sources of width 4 or more
}  // namespace avx2

}  // namespace zoom
