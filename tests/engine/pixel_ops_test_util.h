#pragma once
// Pictures as packed rows for the tests of the colour, line and geometric operations: capture,
// store, random contents and the pixel-format arithmetic written out from the definitions.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/direct_draw_surface.h"
#include "platform/surface.h"

namespace opstest {

inline constexpr u32 kFormats[] = {0, 555, 565, 888, 8888};

// Test names of the format-parameterised suites: "f565". Built by appending, as "f" + string
// trips a false -Wrestrict in g++ 12.
struct FormatName {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string name = "f";
    name += std::to_string(info.param);
    return name;
  }
};

inline int Bpp(u32 format) { return plat::BytesPerPixel(format); }

struct Img {
  int w = 0, h = 0, bpp = 0;
  std::vector<u8> px;
  u8* Px(int x, int y) { return px.data() + (y * w + x) * bpp; }
  const u8* Px(int x, int y) const { return px.data() + (y * w + x) * bpp; }
};

inline Img Capture(CDirectDrawSurface& s) {
  Img img{s.GetWidth(), s.GetHeight(), Bpp(s.GetPixelFormat()), {}};
  const u8* bits = s.Lock();
  for (int y = 0; y < img.h; ++y) {
    const u8* row = bits + y * s.GetPitch();
    img.px.insert(img.px.end(), row, row + img.w * img.bpp);
  }
  s.Unlock();
  return img;
}

inline void Put(CDirectDrawSurface& s, const Img& img) {
  u8* bits = s.Lock();
  for (int y = 0; y < img.h; ++y) {
    std::memcpy(bits + y * s.GetPitch(), img.px.data() + y * img.w * img.bpp, img.w * img.bpp);
  }
  s.Unlock();
}

inline Img RandomImg(std::mt19937& rng, int w, int h, int bpp) {
  Img img{w, h, bpp, std::vector<u8>(w * h * bpp)};
  for (auto& b : img.px) b = static_cast<u8>(rng());
  return img;
}

inline u32 Get16(const u8* p) { return static_cast<u32>(p[0] | p[1] << 8); }
inline void Set16(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}

// The colour (r, g, b) written to a format, as bytes of one pixel.
inline std::vector<u8> Encode(u32 format, int r, int g, int b) {
  std::vector<u8> p(Bpp(format));
  if (format == 565) {
    Set16(p.data(), ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
  } else if (format == 555) {
    Set16(p.data(), ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
  } else {
    p[0] = static_cast<u8>(b), p[1] = static_cast<u8>(g), p[2] = static_cast<u8>(r);
  }
  return p;
}

// Channels of a 16-bit format: shift, maximum and in-place mask.
struct Ch {
  int shift;
  u32 max;
  u32 Mask() const { return max << shift; }
};
inline std::vector<Ch> Channels(u32 format) {
  if (format == 565) return {{11, 31}, {5, 63}, {0, 31}};
  return {{10, 31}, {5, 31}, {0, 31}};
}

inline int Mul(int x, int y) { return x * y / 255; }
inline int Inv(int x, int y) { return x - x * y / 255; }

inline bool IsKeyPixel(u32 format, const u8* p) {
  if (format == 555) return Get16(p) == 0x03E0;
  if (format == 565) return Get16(p) == 0x07E0;
  return p[0] == 0 && p[1] == 0xFF && p[2] == 0;
}
inline void PutKey(u32 format, u8* p) {
  if (format == 555) return Set16(p, 0x03E0);
  if (format == 565) return Set16(p, 0x07E0);
  p[0] = 0, p[1] = 0xFF, p[2] = 0;
  if (format == 8888) p[3] = 0;
}

// A surface of the format (0: a DIB) filled from an image.
inline void Make(CDirectDrawSurface& s, const Img& img) {
  s.Create(img.w, img.h, 0x800);
  Put(s, img);
}

}  // namespace opstest
