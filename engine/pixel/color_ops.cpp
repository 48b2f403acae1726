/*
 * Works on rows of pixels in 16-bit, 24-bit and 32-bit formats: filling, inverting, noise,
 * lighting, and the add, screen and brighten blends. The 16-bit formats are split into channels,
 * computed and joined again, while the others are handled byte by byte. The four blends exist as
 * scalar loops in ref, and the outer functions of the same names choose between those and the
 * vector paths. The vector paths also hand their leftover pixels to ref, so a change to the
 * arithmetic must be made in both places.
 */
#include "engine/pixel/color_ops.h"

#include <algorithm>
#include <cstring>

#include "engine/pixel/blend_tables.h"
#include "engine/pixel/blit_kernels.h"
#include "engine/pixel/color_ops_vector.h"
#include "engine/pixel/unaligned.h"
#include "platform/surface.h"

namespace colorops {

// NoiseRow advances the state it is given, so successive rows continue one sequence; setting a
// state back to 1 repeats it.
u32 g_NoiseState = 1;
u32 g_DIBNoiseState = 1;

namespace {

using unaligned::Load16;
using unaligned::Load32;
using unaligned::Store16;
using unaligned::Store32;

// The channels of a 16-bit format: shift and maximum of red, green, blue.
struct Channel {
  int shift;
  u32 max;
};
struct Channels16 {
  Channel c[3];
};
Channels16 ChannelsOf(u32 format) {
  if (format == plat::kFormat565) return {{{11, 31}, {5, 63}, {0, 31}}};
  // Any format other than 565 is read as 555, so callers must have ruled out the byte formats.
  return {{{10, 31}, {5, 31}, {0, 31}}};
}

// Per channel f(d, s, max) of two 16-bit pixels.
template <class F>
u32 PerChannel(u32 format, u32 d, u32 s, F f) {
  u32 out = 0;
  for (const Channel& ch : ChannelsOf(format).c) {
    // The result of f is not masked: a value above ch.max would spill into the neighbouring
    // channel.
    out |= f((d >> ch.shift) & ch.max, (s >> ch.shift) & ch.max, ch.max) << ch.shift;
  }
  return out;
}

u32 AddChannels(u32 format, u32 d, u32 s) {
  return PerChannel(format, d, s, [](u32 a, u32 b, u32 m) { return std::min(m, a + b); });
}

}  // namespace

Colour MakeColour(u32 format, u8 r, u8 g, u8 b) {
  u32 value = 0;
  switch (format) {
    case plat::kFormat565:
      value = ((r & 0xF8u) << 8) | ((g & 0xFCu) << 3) | (b >> 3);
      break;
    case plat::kFormat555:
      value = ((r & 0xF8u) << 7) | ((g & 0xF8u) << 2) | (b >> 3);
      break;
    default:
      value = (static_cast<u32>(r) << 16) | (static_cast<u32>(g) << 8) | b;
      break;
  }
  // The bytes keep their full 8 bits even when value was reduced to 5 or 6 bits a channel.
  return Colour{value, b, g, r};
}

u32 Grey16(u32 format, u8 v) { return MakeColour(format, v, v, v).value; }

void FillRow(u32 format, u8* dst, const Colour& c, i32 n) {
  switch (plat::BytesPerPixel(format)) {
    case 2:
      for (i32 i = 0; i < n; ++i) Store16(dst + 2 * i, c.value);
      return;
    case 4:
      for (i32 i = 0; i < n; ++i) Store32(dst + 4 * i, c.value);
      return;
    case 3:
      for (i32 i = 0; i < n; ++i) {
        dst[3 * i] = c.b;
        dst[3 * i + 1] = c.g;
        dst[3 * i + 2] = c.r;
      }
      return;
    default:
      return;
  }
}

bool IsKey(u32 format, const u8* p) {
  switch (format) {
    case plat::kFormat565:
      // The 16-bit tests compare the whole pixel, so a 555 pixel with its top bit set is not the
      // key.
      return Load16(p) == 0x07E0;
    case plat::kFormat555:
      return Load16(p) == 0x03E0;
    case plat::kFormat8888:
      return (Load32(p) & 0x00FFFFFF) == 0x0000FF00;
    default:
      return p[0] == 0 && p[1] == 0xFF && p[2] == 0;
  }
}

namespace ref {

void InvAdd(const InvAddRow& r) {
  for (i32 i = 0; i < r.n; ++i) r.dst[i] = static_cast<u8>(BlendInv(r.src[i], r.level) + r.add[i]);
}

void Screen(const ScreenRow& r) {
  const int bpp = plat::BytesPerPixel(r.format);
  for (i32 i = 0; i < r.n; ++i) {
    u8* d = r.dst + bpp * i;
    const u8* s = r.src + bpp * i;
    if (bpp == 2) {
      if (IsKey(r.format, s)) continue;
      Store16(d, PerChannel(r.format, Load16(d), Load16(s), [](u32 dc, u32 sc, u32 m) {
                // Shifting divides by m + 1, so the sum cannot pass m, but a full source does not
                // quite reach it: dc 10 and sc 31 give 10 + (651 >> 5) = 30.
                return dc + ((sc * (m - dc)) >> (m == 63 ? 6 : 5));
              }));
      continue;
    }
    // 8888 leaves out only a source whose fourth byte is 0 as well.
    if (bpp == 4 ? Load32(s) == 0x0000FF00 : IsKey(r.format, s)) continue;
    // The fourth byte of 8888 is blended like the others. With d 100 and s 255 the result is 100 +
    // (39525 >> 8) = 254.
    for (int k = 0; k < bpp; ++k) d[k] = static_cast<u8>(d[k] + (((255 - d[k]) * s[k]) >> 8));
  }
}

void Add(const AddRow& r) {
  if (plat::BytesPerPixel(r.format) == 2) {
    for (i32 i = 0; i < r.n; ++i) {
      // The mask is a switch, not a weight: 254 still lets the full add through.
      if (r.mask && r.mask[i] == 255) continue;
      Store16(r.dst + 2 * i, AddChannels(r.format, Load16(r.dst + 2 * i), Load16(r.src + 2 * i)));
    }
    return;
  }
  for (i32 i = 0; i < r.n; ++i) {
    if (r.mask && r.mask[i] == 255) continue;
    r.dst[i] = static_cast<u8>(std::min(255, r.dst[i] + r.src[i]));
  }
}

void Brighten(const BrightenRow& r) {
  if (plat::BytesPerPixel(r.format) == 2) {
    // The grey is cut to the channel width first, so small values vanish: add 7 in 565 changes
    // only green, by 1.
    const u32 grey = Grey16(r.format, r.add);
    for (i32 i = 0; i < r.n; ++i) {
      Store16(r.dst + 2 * i, AddChannels(r.format, Load16(r.src + 2 * i), grey));
    }
    return;
  }
  for (i32 i = 0; i < r.n; ++i) r.dst[i] = static_cast<u8>(std::min(255, r.src[i] + r.add));
}

}  // namespace ref

void InvAdd(const InvAddRow& r) { blit::Widest(avx2::InvAdd, sse2::InvAdd, ref::InvAdd)(r); }

void Screen(const ScreenRow& r) {
  // 888 pixels straddle the vector lanes; they stay scalar.
  if (r.format == plat::kFormat888 || r.format == plat::kFormatDib) return ref::Screen(r);
  blit::Widest(avx2::Screen, sse2::Screen, ref::Screen)(r);
}

void Add(const AddRow& r) { blit::Widest(avx2::Add, sse2::Add, ref::Add)(r); }

void Brighten(const BrightenRow& r) {
  blit::Widest(avx2::Brighten, sse2::Brighten, ref::Brighten)(r);
}

void InvertRow(u32 format, u8* row, i32 n) {
  switch (format) {
    case plat::kFormat565:
      for (i32 i = 0; i < n; ++i) Store16(row + 2 * i, ~Load16(row + 2 * i));
      return;
    case plat::kFormat555:
      // The mask keeps the unused top bit clear. Inverting 0x7C1F gives 0x03E0, which IsKey
      // recognises; with the top bit left set it would be 0x83E0 and would not match.
      for (i32 i = 0; i < n; ++i) Store16(row + 2 * i, ~Load16(row + 2 * i) & 0x7FFFu);
      return;
    case plat::kFormat8888:
      for (i32 i = 0; i < n; ++i) Store32(row + 4 * i, ~Load32(row + 4 * i) & 0x00FFFFFFu);
      return;
    default:
      for (i32 i = 0; i < n; ++i) row[i] = static_cast<u8>(~row[i]);
      return;
  }
}

void NoiseRow(u32 format, u8* row, i32 n, u32& state) {
  // One value is drawn per pair and both pixels share it, so the state advances n / 2 times.
  const i32 pairs = n / 2;
  switch (format) {
    case plat::kFormat565:
    case plat::kFormat555:
      for (i32 i = 0; i < pairs; ++i) {
        const u32 v = NextNoise(state);
        // The first value from state 1 is 198, which in 565 becomes fields 24, 49, 24, or 0xC638.
        const u32 p = format == plat::kFormat565 ? ((v >> 3) << 11) | ((v >> 2) << 5) | (v >> 3)
                                                 : ((v >> 3) << 10) | ((v >> 3) << 5) | (v >> 3);
        Store32(row + 4 * i, p | (p << 16));
      }
      return;
    case plat::kFormat888:
      for (i32 i = 0; i < pairs; ++i) std::memset(row + 6 * i, NextNoise(state), 6);
      return;
    case plat::kFormat8888:
      for (i32 i = 0; i < pairs; ++i) {
        // The multiplication copies the grey into the low three bytes and leaves the fourth 0.
        const u64 p = u64{NextNoise(state)} * 0x00010101u;
        const u64 two = p | (p << 32);
        std::memcpy(row + 8 * i, &two, 8);
      }
      return;
    // A format not listed above draws no values, so the row and the state both stay unchanged.
    default:
      return;
  }
}

void PlotLight(u32 format, u8* p, u8 level) {
  switch (format) {
    case plat::kFormat565:
      Store16(p, AddChannels(format, Load16(p), Grey16(format, level)));
      return;
    case plat::kFormat555: {
      const u32 d = Load16(p);
      u32 out = 0;
      // Fields are mixed in place, and the final mask drops the fraction bits that fall below each
      // field. A red of 0 at level 128 gives 0x3E00, masked to 0x3C00, which is 15. Level 255
      // takes 0 only to 30.
      for (u32 m : {0x7C00u, 0x03E0u, 0x001Fu})
        out |= (((d & m) * (256 - level) + m * level) >> 8) & m;
      Store16(p, out);
      return;
    }
    default: {
      const int bpp = format == plat::kFormat8888 ? 4 : 3;
      for (int k = 0; k < bpp; ++k) p[k] = static_cast<u8>(BlendInv(p[k], level) + level);
      return;
    }
  }
}

}  // namespace colorops
