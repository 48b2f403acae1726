/*
 * Blends glyph coverage over a background, or paints a glyph with its two rings and shrinks the
 * result. PaintRings fills a double-size box from (8, 8), and HalveBox averages such a box down to
 * half size at (4, 4). BlendCoverage8 goes straight to the half-size box, sampling every second
 * position.
 */
#include "adv/text/glyph_dc_pixels.h"

#include <cstring>

namespace glyph {

namespace {

u8* At(const plat::PixelMap& image, i32 x, i32 y) { return image.Row(y) + 3 * x; }

}  // namespace

void BlendCoverage8(const Samples& s, const plat::PixelMap& background, const plat::PixelMap& out,
                    plat::Bgr colour, i32 w, i32 h) {
  const u8 c[3] = {colour.b, colour.g, colour.r};
  for (i32 j = 0; j < h; ++j) {
    for (i32 i = 0; i < w; ++i) {
      // Coverage8 gives 0 to 8, so 8 takes the colour whole. With a = 2, background 100 and colour
      // 200 give (600 + 400) >> 3 = 125.
      const i32 a = Coverage8(s, 8 + 2 * i, 8 + 2 * j);
      const u8* bg = At(background, 4 + i, 4 + j);
      u8* o = At(out, 4 + i, 4 + j);
      for (int ch = 0; ch < 3; ++ch) o[ch] = static_cast<u8>((bg[ch] * (8 - a) + c[ch] * a) >> 3);
    }
  }
}

void PaintRings(const Samples& s, const plat::PixelMap& image, plat::Bgr text, i32 w, i32 h) {
  for (i32 v = 0; v < h; ++v) {
    for (i32 u = 0; u < w; ++u) {
      u8* out = At(image, 8 + u, 8 + v);
      switch (RingOf(s, 8 + u, 8 + v)) {
        case Ring::kGlyph:
          out[0] = text.b;
          out[1] = text.g;
          out[2] = text.r;
          break;
        case Ring::kRing1:
          std::memset(out, 128, 3);
          break;
        case Ring::kRing2:
          std::memset(out, 0, 3);
          break;
        case Ring::kOutside:
          break;
      }
    }
  }
}

void HalveBox(const plat::PixelMap& image, i32 w, i32 h) {
  // Works in place: ascending order keeps each write behind the source pixels still to be read.
  for (i32 j = 0; j < h; ++j) {
    for (i32 i = 0; i < w; ++i) {
      const u8* a = At(image, 8 + 2 * i, 8 + 2 * j);
      const u8* b = At(image, 8 + 2 * i, 9 + 2 * j);
      u8* out = At(image, 4 + i, 4 + j);
      for (int ch = 0; ch < 3; ++ch) {
        out[ch] = static_cast<u8>((a[ch] + a[ch + 3] + b[ch] + b[ch + 3]) >> 2);
      }
    }
  }
}

}  // namespace glyph
