/*
 * Mixes and copies rows and rectangles of pixels. The rectangle functions reject unknown formats,
 * then walk the rows and hand each to a dispatching row function, which picks a scalar or vector
 * path by g_level. Mix also decides how a row's weights reach the kernel: per byte, per pixel or
 * as one level. The scalar versions in ref define the result, so a change to their arithmetic has
 * to be made in the vector paths too.
 */
#include "engine/pixel/blit_kernels.h"

#include <cstring>
#include <vector>

#include "engine/pixel/blend_tables.h"
#include "engine/pixel/blit_vector.h"
#include "platform/surface.h"

namespace blit {

namespace ref {

namespace {

// The sum cannot exceed 255: the first term is at most 255 - w and the second at most w. For a =
// 200, b = 100, w = 128 it is (200 - 100) + 50 = 150.
inline u8 TableMix(u8 a, u8 b, u8 w) { return BlendInv(a, w) + BlendMul(b, w); }
// Dividing by 256 instead of 255 loses a little: the same 200, 100 and 128 give 38200 >> 8 = 149,
// and a = 200 with w = 0 gives 199.
inline u8 MmxMix(u8 a, u8 b, u8 w) { return static_cast<u8>((a * (255 - w) + b * w) >> 8); }

inline u8 WeightAt(const ByteRow& r, i32 i) {
  if (r.w) return r.w[i];
  return r.pixelWeights ? r.pixelWeights[i / 4] : r.level;
}

void TableBytes(const ByteRow& r, i32 from, i32 to) {
  for (i32 i = from; i < to; ++i) r.dst[i] = TableMix(r.a[i], r.b[i], WeightAt(r, i));
}

}  // namespace

void MixBytes(const ByteRow& r) {
  switch (r.rule) {
    case Rule::kTable:
      TableBytes(r, 0, r.n);
      return;
    case Rule::kGdi:
      for (i32 i = 0; i < r.n; ++i) {
        // Signed, since b - a may be negative; the whole sum stays at 255 or more. Weights 0 and
        // 255 return a and b exactly.
        const int a = r.a[i], b = r.b[i], w = WeightAt(r, i);
        r.dst[i] = static_cast<u8>(((b - a) * w + (a + 1) * 255) >> 8);
      }
      return;
    case Rule::kMmx:
    case Rule::kMmxShortcut: {
      const i32 group = r.rule == Rule::kMmx ? r.group : 8;
      // The group must not be 0. With n = 30 and groups of 8, bytes 0 to 23 are mixed here and the
      // last 6 go through the tables.
      const i32 whole = r.n - r.n % group;
      for (i32 g = 0; g < whole; g += group) {
        if (r.rule == Rule::kMmxShortcut) {
          bool all0 = true, all255 = true;
          for (i32 i = g; i < g + group; ++i) {
            all0 &= WeightAt(r, i) == 0;
            all255 &= WeightAt(r, i) == 255;
          }
          // Without the shortcuts, MmxMix would darken most bytes by one at weights 0 and 255.
          // Skipping leaves dst as it stands, which is a only when the row is mixed in place.
          if (all0) continue;
          if (all255) {
            std::memmove(r.dst + g, r.b + g, group);
            continue;
          }
        }
        for (i32 i = g; i < g + group; ++i) r.dst[i] = MmxMix(r.a[i], r.b[i], WeightAt(r, i));
      }
      TableBytes(r, whole, r.n);
      return;
    }
  }
}

void Mix16(const Row16& r) {
  const u32 m0 = r.format == plat::kFormat565 ? 0xF800 : 0x7C00;
  const u32 m1 = r.format == plat::kFormat565 ? 0x07E0 : 0x03E0;
  const u32 m2 = 0x001F;
  for (i32 i = 0; i < r.n; ++i) {
    u32 w = r.level;
    if (r.w) {
      w = r.w[i];
      // Stretches 255 to 256, the weight at which b is taken unchanged.
      if (r.bump && w != 0) ++w;
    }
    u16 a, b;
    std::memcpy(&a, r.a + 2 * i, 2);
    std::memcpy(&b, r.b + 2 * i, 2);
    // The fields are mixed without shifting them down; the final mask drops the fraction that
    // falls below the field. Green 0x07E0 against 0 at w = 128 gives 0x03F0, masked to 0x03E0.
    auto field = [&](u32 mask) { return (((a & mask) * (256 - w) + (b & mask) * w) >> 8) & mask; };
    const u16 out = static_cast<u16>(field(m0) | field(m1) | field(m2));
    std::memcpy(r.dst + 2 * i, &out, 2);
  }
}

void KeyCopy(const KeyRow& r) {
  switch (r.format) {
    case plat::kFormat555:
    case plat::kFormat565: {
      const u16 key = r.format == plat::kFormat565 ? 0x07E0 : 0x03E0;
      for (i32 i = 0; i < r.n; ++i) {
        u16 p;
        std::memcpy(&p, r.src + 2 * i, 2);
        if (p != key) std::memcpy(r.dst + 2 * i, &p, 2);
      }
      return;
    }
    case plat::kFormat8888:
      for (i32 i = 0; i < r.n; ++i) {
        u32 p;
        std::memcpy(&p, r.src + 4 * i, 4);
        // The top byte takes no part in the comparison but is copied with the pixel.
        if ((p & 0x00FFFFFF) != 0x0000FF00) std::memcpy(r.dst + 4 * i, &p, 4);
      }
      return;
    default:
      for (i32 i = 0; i < r.n; ++i) {
        const u8* s = r.src + 3 * i;
        if (s[0] != 0 || s[1] != 255 || s[2] != 0) {
          u8* d = r.dst + 3 * i;
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
        }
      }
      return;
  }
}

void SpreadWeights(u8* dst, const u8* w, i32 pixels, int bpp) {
  if (bpp == 3) {
    for (i32 i = 0; i < pixels; ++i) dst[3 * i] = dst[3 * i + 1] = dst[3 * i + 2] = w[i];
    return;
  }
  for (i32 i = 0; i < pixels; ++i) {
    for (int k = 0; k < bpp; ++k) dst[i * bpp + k] = w[i];
  }
}

}  // namespace ref

// --- Dispatch ------------------------------------------------------------------------------

namespace {

int MaxVectorLevel() {
  static const int level = plat::CpuHasAVX2() ? 2 : 1;
  return level;
}

int g_level = MaxVectorLevel();

}  // namespace

int SetVectorLevel(int level) {
  // Clamps at both ends: a request for 5 gives 1 on a processor without AVX2.
  g_level = level < 0 ? 0 : (level > MaxVectorLevel() ? MaxVectorLevel() : level);
  return g_level;
}

int GetVectorLevel() { return g_level; }

void MixBytes(const ByteRow& r) { Widest(avx2::MixBytes, sse2::MixBytes, ref::MixBytes)(r); }

void Mix16(const Row16& r) { Widest(avx2::Mix16, sse2::Mix16, ref::Mix16)(r); }

namespace {

// 24-bit key copy by runs: the pixels between two transparent ones go in one memcpy.
void KeyCopy24(const KeyRow& r) {
  for (i32 run = 0; run < r.n;) {
    // NextKey24 returns r.n when no transparent pixel is left, so the last run is copied and the
    // loop ends. With 5 pixels and a transparent one at 2, pixels 0 to 1 and then 3 to 4 are
    // copied.
    const i32 key = sse2::NextKey24(r.src, run, r.n);
    std::memcpy(r.dst + 3 * run, r.src + 3 * run, static_cast<std::size_t>(key - run) * 3);
    run = key + 1;
  }
}

}  // namespace

void KeyCopy(const KeyRow& r) {
  if (g_level == 0) return ref::KeyCopy(r);
  // The 24-bit formats must leave here, because sse2::KeyCopy treats everything but 8888 as 16-bit
  // pixels. Level 2 uses the SSE2 copies as well.
  if (r.format == plat::kFormat888 || r.format == plat::kFormatDib) return KeyCopy24(r);
  sse2::KeyCopy(r);
}

void SpreadWeights(u8* dst, const u8* w, i32 pixels, int bpp) {
  if (g_level >= 1 && bpp == 4) return sse2::SpreadWeights4(dst, w, pixels);
  // Three-byte spreading has no SSE2 path, so level 1 falls through to the scalar one.
  if (g_level >= 2 && bpp == 3) return avx2::SpreadWeights3(dst, w, pixels);
  ref::SpreadWeights(dst, w, pixels, bpp);
}

// --- Whole rectangles ----------------------------------------------------------------------

int KernelBytes(u32 format) { return plat::BytesPerPixel(format); }

bool CopyRect(u32 format, Plane dst, ConstPlane src, i32 w, i32 h) {
  const int bpp = KernelBytes(format);
  if (bpp == 0) return false;
  for (i32 j = 0; j < h; ++j)
    std::memmove(dst.Row(j), src.Row(j), static_cast<std::size_t>(w) * bpp);
  return true;
}

bool KeyRect(u32 format, Plane dst, ConstPlane src, i32 w, i32 h) {
  if (KernelBytes(format) == 0) return false;
  for (i32 j = 0; j < h; ++j) KeyCopy(KeyRow{dst.Row(j), src.Row(j), w, format});
  return true;
}

namespace {

// A row of per-byte weights, reused from call to call (the image library runs on one thread,
// but tests and tools may not).
std::vector<u8>& WeightRow(std::size_t n) {
  thread_local std::vector<u8> row;
  // The row only grows, so a later call that enlarges it invalidates pointers taken before.
  if (row.size() < n) row.resize(n);
  return row;
}

}  // namespace

bool Mix(const MixRect& m) {
  const int bpp = KernelBytes(m.format);
  if (bpp == 0) return false;
  if (bpp == 2) {
    for (i32 j = 0; j < m.h; ++j) {
      // Rule and group play no part for 16-bit pixels.
      Row16 r{m.dst.Row(j), m.a.Row(j), m.b.Row(j), m.weights.base ? m.weights.Row(j) : nullptr,
              m.level,      m.bump,     m.w,        m.format};
      Mix16(r);
    }
    return true;
  }
  // Four-byte pixels and constant levels are read by the kernels directly; three-byte pixels
  // get their weights spread to one a byte first.
  const i32 n = m.w * bpp;
  const bool spread = m.weights.base && bpp == 3;
  // Fetched once for the rectangle and refilled for each row: 10 pixels of 24 bits need 30
  // weights.
  std::vector<u8>* weights = spread ? &WeightRow(static_cast<std::size_t>(n)) : nullptr;
  for (i32 j = 0; j < m.h; ++j) {
    ByteRow r{m.dst.Row(j), m.a.Row(j), m.b.Row(j), nullptr, n, m.rule, m.group};
    if (spread) {
      SpreadWeights(weights->data(), m.weights.Row(j), m.w, bpp);
      r.w = weights->data();
    } else if (m.weights.base) {
      r.pixelWeights = m.weights.Row(j);
    } else {
      r.level = m.level;
    }
    MixBytes(r);
  }
  return true;
}

}  // namespace blit
