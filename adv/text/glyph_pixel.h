#pragma once
// How the glyph rasterisers read, write and mix one pixel of each screen format. The rasterisers
// are written once over these traits; every formula here is the renderer's exact arithmetic.
#include <cstring>

#include "platform/types.h"

namespace glyph {

// 8-bit channels, as text colours and widened pixels travel.
struct Rgb {
  i32 r = 0, g = 0, b = 0;
};

// 16-bit formats: three fields in one word, red high. Blends work on the fields in place.
template <u32 kRed, u32 kGreen, u32 kBlue, int kRedShift, int kGreenShift, int kGreenBits>
struct Fmt16 {
  static constexpr int kBytes = 2;
  static constexpr u32 kFields[3] = {kRed, kGreen, kBlue};
  // Whether a pixel has bits outside its fields (555's top bit), which writes clear.
  static constexpr bool kSpareBits = (kRed | kGreen | kBlue) != 0xFFFF;

  // The fields of the pixel; bits outside them read as 0.
  static u32 Load(const u8* p) {
    u16 v;
    std::memcpy(&v, p, 2);
    return v & (kRed | kGreen | kBlue);
  }
  static void Store(u8* p, u32 v) {
    const u16 w = static_cast<u16>(v);
    std::memcpy(p, &w, 2);
  }
  // Plain and anti-aliased members: c >> 3 per 5-bit field, g >> 2 for a 6-bit green.
  static u32 PlainColour(const Rgb& c) { return Narrow(c); }
  // Outlined members: c × 31 / 255 and g × 63 / 255.
  static u32 OutlineColour(const Rgb& c) {
    constexpr i32 gMax = (1 << kGreenBits) - 1;
    return (static_cast<u32>(c.r * 31 / 255) << kRedShift) |
           (static_cast<u32>(c.g * gMax / 255) << kGreenShift) | static_cast<u32>(c.b * 31 / 255);
  }
  static u32 Grey();
  static u32 Blend16(u32 old, u32 colour, i32 a) {
    u32 out = 0;
    for (u32 m : kFields) out |= (((old & m) * (16 - a) + (colour & m) * a) >> 4) & m;
    return out;
  }
  static u32 Average4(u32 p0, u32 p1, u32 p2, u32 p3) {
    u32 out = 0;
    for (u32 m : kFields) out |= (((p0 & m) + (p1 & m) + (p2 & m) + (p3 & m)) >> 2) & m;
    return out;
  }
  static Rgb Widen(u32 p) {
    return {
        static_cast<i32>((p >> (kRedShift - 3)) & 0xF8),
        static_cast<i32>((p >> (kGreenShift + kGreenBits - 8)) & (0xFF << (8 - kGreenBits)) & 0xFF),
        static_cast<i32>((p & 0x1F) << 3)};
  }
  static u32 Narrow(const Rgb& c) {
    return (static_cast<u32>(c.r >> 3) << kRedShift) |
           (static_cast<u32>(c.g >> (8 - kGreenBits)) << kGreenShift) | static_cast<u32>(c.b >> 3);
  }
  // The three fields as numbers, red first, and back.
  static void Split(u32 p, u32 f[3]) {
    f[0] = (p & kRed) >> kRedShift;
    f[1] = (p & kGreen) >> kGreenShift;
    f[2] = p & kBlue;
  }
  static u32 Join(const u32 f[3]) { return (f[0] << kRedShift) | (f[1] << kGreenShift) | f[2]; }
};

using Fmt555 = Fmt16<0x7C00, 0x03E0, 0x001F, 10, 5, 5>;
using Fmt565 = Fmt16<0xF800, 0x07E0, 0x001F, 11, 5, 6>;
template <>
inline u32 Fmt555::Grey() {
  return 0x3DEF;
}
template <>
inline u32 Fmt565::Grey() {
  return 0x7BEF;
}

// Byte formats: 888 (B, G, R) and 8888 (B, G, R, and a fourth byte always written 0).
template <int kBytesPerPixel, i32 kGrey>
struct FmtBytes {
  static constexpr int kBytes = kBytesPerPixel;
  static constexpr bool kSpareBits = kBytesPerPixel == 4;

  static u32 Load(const u8* p) {
    if constexpr (kBytesPerPixel == 4) {
      u32 v;
      std::memcpy(&v, p, 4);
      return v & 0xFFFFFF;
    }
    return p[0] | (p[1] << 8) | (static_cast<u32>(p[2]) << 16);
  }
  static void Store(u8* p, u32 v) {
    if constexpr (kBytesPerPixel == 4) {
      const u32 w = v & 0xFFFFFF;
      std::memcpy(p, &w, 4);
    } else {
      p[0] = static_cast<u8>(v);
      p[1] = static_cast<u8>(v >> 8);
      p[2] = static_cast<u8>(v >> 16);
    }
  }
  static u32 Pack(i32 r, i32 g, i32 b) {
    return static_cast<u32>(b) | (static_cast<u32>(g) << 8) | (static_cast<u32>(r) << 16);
  }
  static u32 PlainColour(const Rgb& c) { return Pack(c.r, c.g, c.b); }
  static u32 OutlineColour(const Rgb& c) { return Pack(c.r, c.g, c.b); }
  static u32 Grey() { return Pack(kGrey, kGrey, kGrey); }
  static u32 Blend16(u32 old, u32 colour, i32 a) {
    u32 out = 0;
    for (int s = 0; s < 24; s += 8) {
      out |= ((((old >> s) & 0xFF) * (16 - a) + ((colour >> s) & 0xFF) * a) >> 4) << s;
    }
    return out;
  }
  static u32 Average4(u32 p0, u32 p1, u32 p2, u32 p3) {
    u32 out = 0;
    for (int s = 0; s < 24; s += 8) {
      out |=
          ((((p0 >> s) & 0xFF) + ((p1 >> s) & 0xFF) + ((p2 >> s) & 0xFF) + ((p3 >> s) & 0xFF)) >> 2)
          << s;
    }
    return out;
  }
  static Rgb Widen(u32 p) {
    return {static_cast<i32>((p >> 16) & 0xFF), static_cast<i32>((p >> 8) & 0xFF),
            static_cast<i32>(p & 0xFF)};
  }
  static u32 Narrow(const Rgb& c) { return Pack(c.r, c.g, c.b); }
  static void Split(u32 p, u32 f[3]) {
    f[0] = (p >> 16) & 0xFF;
    f[1] = (p >> 8) & 0xFF;
    f[2] = p & 0xFF;
  }
  static u32 Join(const u32 f[3]) { return (f[0] << 16) | (f[1] << 8) | f[2]; }
};

using Fmt888 = FmtBytes<3, 128>;
using Fmt8888 = FmtBytes<4, 170>;

}  // namespace glyph

namespace glyph {

// Coverage samples: the blue byte of each pixel of a 24-bit work image, 0 or 1.
struct Samples {
  const u8* bits;
  i32 pitch;
  i32 operator()(i32 x, i32 y) const {
    return bits[static_cast<std::ptrdiff_t>(y) * pitch + 3 * x];
  }
};

// Eight levels: the sample, its axis neighbours, the up-right and down-left diagonals, and one
// more when the sample is set and one of the four lines through it is set on both sides.
inline i32 Coverage8(const Samples& s, i32 x, i32 y) {
  const i32 c = s(x, y), l = s(x - 1, y), r = s(x + 1, y), u = s(x, y - 1), d = s(x, y + 1);
  const i32 ul = s(x - 1, y - 1), ur = s(x + 1, y - 1), dl = s(x - 1, y + 1), dr = s(x + 1, y + 1);
  const i32 k = (c && ((l && r) || (u && d) || (ul && dr) || (ur && dl))) ? 1 : 0;
  return c + l + r + u + d + ur + dl + k;
}

// Sixteen levels: the eight neighbours, four times the sample, two more for each full axis.
inline i32 Coverage16(const Samples& s, i32 x, i32 y) {
  const i32 c = s(x, y), l = s(x - 1, y), r = s(x + 1, y), u = s(x, y - 1), d = s(x, y + 1);
  return l + r + u + d + s(x - 1, y - 1) + s(x + 1, y - 1) + s(x - 1, y + 1) + s(x + 1, y + 1) +
         4 * c + 2 * (c & l & r) + 2 * (c & u & d);
}

enum class Ring { kGlyph, kRing1, kRing2, kOutside };

inline Ring RingOf(const Samples& s, i32 x, i32 y) {
  if (s(x, y)) return Ring::kGlyph;
  if (s(x, y - 1) | s(x, y + 1) | s(x - 1, y) | s(x + 1, y)) return Ring::kRing1;
  if (s(x, y - 2) | s(x, y + 2) | s(x - 2, y) | s(x + 2, y)) return Ring::kRing2;
  return Ring::kOutside;
}

}  // namespace glyph
