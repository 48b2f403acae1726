// Exact pixels of the copy, key, alpha, cross-fade and mask blits in every pixel format, with
// the MMX arithmetic on and off, against the arithmetic written out per pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/direct_draw_surface.h"
#include "engine/pixel/blend_tables.h"
#include "engine/scoped_surface_format.h"
#include "pixel_ops_test_util.h"

namespace {

using opstest::Bpp;
using opstest::Capture;
using opstest::Img;
using opstest::kFormats;
using opstest::Put;
using opstest::RandomImg;

// ⌊x × y / 255⌋ and its complement, from the table definitions.
int Mul(int x, int y) { return x * y / 255; }
int Inv(int x, int y) {
  int v = (255 - y) * x / 255;
  if (v + Mul(x, y) != x) ++v;
  return v;
}

std::vector<u8> RandomPlane(std::mt19937& rng, int n) {
  std::vector<u8> v(n);
  for (int i = 0; i < n;) {
    const int run = 1 + rng() % 12, kind = rng() % 4;
    for (int k = 0; k < run && i < n; ++k, ++i) {
      v[i] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<u8>(rng());
    }
  }
  return v;
}

u16 Get16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
void Set16(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}

// Each colour field in place: (a × (256 − w) + b × w) >> 8, masked.
u32 Fields16(u32 a, u32 b, u32 w, u32 format) {
  const u32 masks[3] = {format == 565 ? 0xF800u : 0x7C00u, format == 565 ? 0x07E0u : 0x03E0u,
                        0x1Fu};
  u32 out = 0;
  for (u32 m : masks) out |= (((a & m) * (256 - w) + (b & m) * w) >> 8) & m;
  return out;
}

enum class Arith { kTable, kMmx, kMmxShortcut, kGdi };

// One row of 24/32-bit bytes: weight(i) of byte i, groups of `group` bytes from the row start.
template <class Weight>
void MixRow(u8* out, const u8* a, const u8* b, int n, Weight weight, Arith arith, int group) {
  const int whole = (arith == Arith::kMmx || arith == Arith::kMmxShortcut) ? n - n % group : 0;
  for (int g = 0; g < whole; g += group) {
    bool all0 = true, all255 = true;
    for (int i = g; i < g + group; ++i) all0 &= weight(i) == 0, all255 &= weight(i) == 255;
    for (int i = g; i < g + group; ++i) {
      if (arith == Arith::kMmxShortcut && all0) continue;
      out[i] = arith == Arith::kMmxShortcut && all255
                   ? b[i]
                   : static_cast<u8>((a[i] * (255 - weight(i)) + b[i] * weight(i)) >> 8);
    }
  }
  for (int i = whole; i < n; ++i) {
    const int w = weight(i);
    out[i] = arith == Arith::kGdi ? static_cast<u8>(((b[i] - a[i]) * w + (a[i] + 1) * 255) >> 8)
                                  : static_cast<u8>(Inv(a[i], w) + Mul(b[i], w));
  }
}

// dst := mix(a, b) with per-pixel weights (or a level), the way the format and MMX flag say.
// bump: the 16-bit weights become w + 1 when not 0.
Img Expect(u32 format, const Img& a, const Img& b, const std::vector<u8>* plane, int level,
           bool bump, Arith arith, int group, Img dst) {
  for (int y = 0; y < dst.h; ++y) {
    auto weightOfPixel = [&](int x) { return plane ? (*plane)[y * dst.w + x] : level; };
    u8* out = dst.px.data() + y * dst.w * dst.bpp;
    const u8* ra = a.px.data() + y * a.w * a.bpp;
    const u8* rb = b.px.data() + y * b.w * b.bpp;
    if (dst.bpp == 2) {
      for (int x = 0; x < dst.w; ++x) {
        int w = weightOfPixel(x);
        if (plane && bump && w != 0) ++w;
        Set16(out + 2 * x, Fields16(Get16(ra + 2 * x), Get16(rb + 2 * x), w, format));
      }
    } else {
      MixRow(
          out, ra, rb, dst.w * dst.bpp, [&](int i) { return weightOfPixel(i / dst.bpp); }, arith,
          group);
    }
  }
  return dst;
}

bool IsKey(const u8* p, u32 format) {
  if (format == 555) return Get16(p) == 0x03E0;
  if (format == 565) return Get16(p) == 0x07E0;
  return p[0] == 0 && p[1] == 0xFF && p[2] == 0;
}

void PutKey(u8* p, u32 format) {
  if (format == 555) return Set16(p, 0x03E0);
  if (format == 565) return Set16(p, 0x07E0);
  p[0] = 0, p[1] = 0xFF, p[2] = 0;
}

struct Trio {
  CDirectDrawSurface dst, src, other;
};

class SurfaceBlitTest : public ::testing::TestWithParam<u32> {};

TEST_P(SurfaceBlitTest, ExactPixelsOfEveryOperation) {
  const u32 format = GetParam();
  ScopedSurfaceFormat env(format);
  const int bpp = Bpp(format);
  std::mt19937 rng(format + 1);
  for (u32 mmx : {0u, 1u}) {
    ScopedMMX forced(mmx);
    for (int w : {1, 2, 3, 5, 7, 8, 9, 11, 16, 17, 23, 37}) {
      const int h = 3;
      SCOPED_TRACE(::testing::Message() << "format " << format << " mmx " << mmx << " w " << w);
      Trio t;
      ASSERT_EQ(t.dst.Create(w, h, 0x800), 0u);
      ASSERT_EQ(t.src.Create(w, h, 0x800), 0u);
      ASSERT_EQ(t.other.Create(w, h, 0x800), 0u);
      const Img d0 = RandomImg(rng, w, h, bpp);
      Img s0 = RandomImg(rng, w, h, bpp);
      for (int i = 0; i < w * h; i += 3) PutKey(s0.px.data() + i * bpp, format);
      const std::vector<u8> alpha = RandomPlane(rng, w * h);
      std::memcpy(t.src.GetAlphaPlane().GetPixels(), alpha.data(), alpha.size());
      Put(t.src, s0);

      // Plain copy and key copy.
      for (int mode : {0, 1, 5}) {
        Put(t.dst, d0);
        ASSERT_EQ(t.dst.Blt(0, 0, w, h, &t.src, 0, 0, mode), 0u);
        Img want = d0;
        for (int i = 0; i < w * h; ++i) {
          if (mode == 0 || !IsKey(s0.px.data() + i * bpp, format)) {
            std::memcpy(want.px.data() + i * bpp, s0.px.data() + i * bpp, bpp);
          }
        }
        EXPECT_EQ(Capture(t.dst).px, want.px) << "mode " << mode;
      }

      // Alpha blend through the source's plane.
      Put(t.dst, d0);
      ASSERT_EQ(t.dst.Blt(0, 0, w, h, &t.src, 0, 0, 2), 0u);
      const Arith alphaArith =
          format == 0 ? Arith::kGdi : (mmx ? Arith::kMmxShortcut : Arith::kTable);
      EXPECT_EQ(Capture(t.dst).px, Expect(format, d0, s0, &alpha, 0, true, alphaArith, 8, d0).px)
          << "alpha";

      // Cross-fade: destination = mix(first, second) at each level.
      const Img f0 = RandomImg(rng, w, h, bpp);
      Put(t.other, f0);
      for (int level : {0, 1, 64, 127, 128, 200, 254, 255}) {
        Put(t.dst, d0);
        i32 out[4] = {-1, -1, -1, -1};
        t.dst.BlendBlt(out, &t.other, 0, 0, w, h, &t.src, 0, 0, static_cast<u8>(level));
        Img want;
        if (format == 0) {
          want = Expect(format, f0, s0, nullptr, level, false,
                        mmx ? Arith::kMmxShortcut : Arith::kTable, 8, d0);
          EXPECT_EQ(out[2], w);
        } else if (level == 0) {
          want = d0;
        } else if (level == 255) {
          want = s0;
        } else {
          want = Expect(format, f0, s0, nullptr, level, false, mmx ? Arith::kMmx : Arith::kTable, 8,
                        d0);
        }
        if (format != 0 && (level == 0 || level == 255)) {
          EXPECT_EQ(out[2], 0);
        }
        EXPECT_EQ(Capture(t.dst).px, want.px) << "level " << level;
      }

      // Mask blend: map byte 0 gives a, 255 gives b.
      const std::vector<u8> map = RandomPlane(rng, w * h);
      Put(t.dst, d0);
      ASSERT_EQ(t.dst.MaskBlend(&t.other, &t.src, map.data()), 0u);
      const int group = format == 0 ? 24 : 8;
      EXPECT_EQ(
          Capture(t.dst).px,
          Expect(format, f0, s0, &map, 0, true, mmx ? Arith::kMmx : Arith::kTable, group, d0).px)
          << "mask";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, SurfaceBlitTest, ::testing::ValuesIn(kFormats),
                         opstest::FormatName());

TEST(BlendTablesTest, Values) {
  for (int v = 0; v < 256; ++v) {
    for (int a = 0; a < 256; ++a) {
      ASSERT_EQ(BlendMul(v, a) + BlendInv(v, a), v);
      ASSERT_EQ(BlendMul(v, a), v * a / 255);
      ASSERT_EQ(g_BlendMul8[a * 256 + v], v * a / 255);
    }
  }
  EXPECT_EQ(BlendMul(255, 128), 128);
  EXPECT_EQ(BlendMul(128, 128), 64);
}

// Cases worked by hand from the formulas.
TEST(SurfaceBlitTest, HandWorkedCases) {
  {
    // 8888 with MMX: a byte of alpha 0 inside a mixed group becomes ⌊255 × d / 256⌋; a whole
    // group of alpha 0 stays, a whole group of 255 is the source.
    ScopedSurfaceFormat env(8888);
    ScopedMMX mmx(1);
    CDirectDrawSurface d, s;
    ASSERT_EQ(d.Create(6, 1, 0x800), 0u);
    ASSERT_EQ(s.Create(6, 1, 0x800), 0u);
    u8* dp = d.Lock();
    u8* sp = s.Lock();
    for (int i = 0; i < 24; ++i) dp[i] = 200, sp[i] = 100;
    const u8 alpha[6] = {0, 128, 0, 0, 255, 255};
    std::memcpy(s.GetAlphaPlane().GetPixels(), alpha, 6);
    d.Blt(0, 0, 6, 1, &s, 0, 0, 2);
    EXPECT_EQ(dp[0], 199);                           // group 1 mixed: ⌊255 × 200 / 256⌋
    EXPECT_EQ(dp[4], (200 * 127 + 100 * 128) >> 8);  // 149
    EXPECT_EQ(dp[8], 200);                           // group 2 all 0
    EXPECT_EQ(dp[16], 100);                          // group 3 all 255
    EXPECT_EQ(dp[20], 100);
  }
  {
    // 565: alpha 255 gives the source, alpha 0 the destination, exactly (a' = 256 and 0).
    ScopedSurfaceFormat env(565);
    CDirectDrawSurface d, s;
    ASSERT_EQ(d.Create(2, 1, 0x800), 0u);
    ASSERT_EQ(s.Create(2, 1, 0x800), 0u);
    u8* dp = d.Lock();
    u8* sp = s.Lock();
    Set16(dp, 0x1234), Set16(dp + 2, 0xFFFF), Set16(sp, 0xABCD), Set16(sp + 2, 0x0841);
    s.GetAlphaPlane().GetPixels()[0] = 255;
    d.Blt(0, 0, 2, 1, &s, 0, 0, 2);
    EXPECT_EQ(Get16(dp), 0xABCD);
    EXPECT_EQ(Get16(dp + 2), 0xFFFF);
    // Blend 565 at 128: red 31 and 0 give (31 × 128) >> 8 = 15.
    Set16(dp, 0xF800), Set16(sp, 0x0000);
    i32 out[4];
    d.BlendBlt(out, &d, 0, 0, 1, 1, &s, 0, 0, 128);
    EXPECT_EQ(Get16(dp), 15 << 11);
  }
}

TEST(SurfaceBlitTest, ClippingResultsAndDirtyRectangles) {
  ScopedSurfaceFormat env(8888);
  CDirectDrawSurface screen, pic, none;
  ASSERT_EQ(screen.Create(800, 600, 0x800), 0u);
  ASSERT_EQ(pic.Create(100, 100, 0x800), 0u);
  u8* p = pic.Lock();
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) p[y * pic.GetPitch() + 4 * x] = static_cast<u8>(x);
  }
  ASSERT_EQ(screen.Blt(-20, 10, 100, 100, &pic, 0, 0, 0), 0u);
  i32 dirty[4];
  screen.GetDirty(dirty);
  EXPECT_EQ(std::vector<i32>(dirty, dirty + 4), (std::vector<i32>{0, 10, 80, 110}));
  const u8* s = screen.Lock();
  EXPECT_EQ(s[10 * screen.GetPitch()], 20);
  EXPECT_EQ(s[10 * screen.GetPitch() + 4 * 79], 99);
  EXPECT_EQ(s[10 * screen.GetPitch() + 4 * 80], 0);

  screen.ClearDirty();
  EXPECT_EQ(screen.Blt(0, 600, 100, 100, &pic, 0, 0, 0), 1u);
  EXPECT_EQ(screen.IsDirty(), 0u);
  EXPECT_EQ(screen.Blt(0, 0, 10, 10, &none, 0, 0, 0), 3u);
  EXPECT_EQ(screen.IsDirty(), 0u);

  // A picture that is all pure green leaves the destination but still marks it dirty.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      u8* q = p + y * pic.GetPitch() + 4 * x;
      q[0] = 0, q[1] = 0xFF, q[2] = 0, q[3] = 0x5A;
    }
  }
  const std::vector<u8> before(s, s + screen.GetPitch() * 600);
  EXPECT_EQ(screen.Blt(0, 0, 100, 100, &pic, 0, 0, 1), 0u);
  EXPECT_EQ(std::vector<u8>(s, s + screen.GetPitch() * 600), before);
  EXPECT_EQ(screen.IsDirty(), 1u);
  EXPECT_EQ(screen.InnerAlphaBlt(0, 0, 1, 1, &screen, 0, 0), 4u);

  // BlendBlt reports the clipped rectangle and marks it dirty.
  screen.ClearDirty();
  i32 out[4];
  screen.BlendBlt(out, &screen, 750, 580, 100, 100, &pic, 0, 0, 100);
  EXPECT_EQ(std::vector<i32>(out, out + 4), (std::vector<i32>{750, 580, 800, 600}));
  screen.GetDirty(dirty);
  EXPECT_EQ(std::vector<i32>(dirty, dirty + 4), (std::vector<i32>{750, 580, 800, 600}));
}

// A surface copied onto itself with overlapping rows reads every source pixel before it is
// overwritten, in every direction.
TEST(SurfaceBlitTest, OverlappingBltOntoItself) {
  for (u32 format : kFormats) {
    ScopedSurfaceFormat env(format);
    const int bpp = Bpp(format);
    CDirectDrawSurface s;
    ASSERT_EQ(s.Create(16, 16, 0x800), 0u);
    std::mt19937 rng(3);
    const Img orig = RandomImg(rng, 16, 16, bpp);
    for (auto [dx, dy] : {std::pair{1, 1}, {-1, -1}, {3, 0}, {0, -2}}) {
      Put(s, orig);
      if (format == 0) {
        // The 24-bit twin leaves a picture that is its own source alone.
        s.Blt(dx, dy, 16, 16, &s, 0, 0, 0);
        EXPECT_EQ(Capture(s).px, orig.px);
        continue;
      }
      ASSERT_EQ(s.Blt(dx, dy, 16, 16, &s, 0, 0, 0), 0u);
      Img want = orig;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          if (x + dx < 0 || y + dy < 0 || x + dx >= 16 || y + dy >= 16) continue;
          std::memcpy(want.Px(x + dx, y + dy), orig.px.data() + (y * 16 + x) * bpp, bpp);
        }
      }
      EXPECT_EQ(Capture(s).px, want.px) << format << " " << dx << "," << dy;
    }
  }
}

}  // namespace
