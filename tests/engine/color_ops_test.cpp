// Exact pixels of the fills, fades, tinted copy, screen blend, additive blits, brightening,
// inversion and noise in every pixel format, against the arithmetic written out per pixel.
#include "engine/pixel/color_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/direct_draw_surface.h"
#include "engine/error_log.h"
#include "engine/scoped_surface_format.h"
#include "pixel_ops_test_util.h"

namespace {

using namespace opstest;

// A per-pixel rule: d is the destination pixel (changed in place), s the source pixel.
using PixelRule = void (*)(u32 format, u8* d, const u8* s, const int* args);

// Each TEST_P below runs once per value of opstest::kFormats, through the instantiation at the
// end. Format 0 has its own return values and noise state in some tests, so a check that holds for
// the other formats may need a branch for it.
class ColorOpsTest : public ::testing::TestWithParam<u32> {
 protected:
  u32 format() const { return GetParam(); }
  int bpp() const { return Bpp(GetParam()); }
};

// Each field in place: (a × (256 − w) + b × w) >> 8, masked.
u32 MixFields(u32 format, u32 a, u32 b, u32 w) {
  // The fields stay at their own bit positions, so a field's fraction falls into the bits below it
  // and the last mask drops it. Red 31 in 565 against 0 at w 128: 0xF800 × 128 >> 8 = 0x7C00,
  // masked to 0x7800, which is 15. The weight is out of 256: w 0 gives a and w 256 gives b.
  u32 out = 0;
  for (const Ch& c : Channels(format))
    out |= (((a & c.Mask()) * (256 - w) + (b & c.Mask()) * w) >> 8) & c.Mask();
  return out;
}

// The mix toward a colour of FillRectAlpha and FadeToColor.
void MixToward(u32 format, u8* d, int level, int r, int g, int b) {
  const std::vector<u8> c = Encode(format, r, g, b);
  // Two-byte pixels take the level itself as a weight out of 256, so 255 stops just short of the
  // colour: a field going from 0 to 31 gets 31 × 255 >> 8 = 30.
  if (Bpp(format) == 2) return Set16(d, MixFields(format, Get16(d), Get16(c.data()), level));
  for (int k = 0; k < 3; ++k) d[k] = static_cast<u8>(Inv(d[k], level) + Mul(c[k], level));
  // The fourth byte moves toward the level, not toward 255 or a byte of the encoded colour.
  if (format == 8888) d[3] = static_cast<u8>(Inv(d[3], level) + Mul(level, level));
}

TEST_P(ColorOpsTest, FillRectClipsAndMarksDirty) {
  // Declared before the surfaces, here and in the other tests, so the format is in force when they
  // are created and, as locals are destroyed in reverse order, until the last one is gone.
  ScopedSurfaceFormat env(format());
  CDirectDrawSurface s;
  ASSERT_EQ(s.Create(800, 600, 0x800), 0u);
  s.ClearDirty();
  EXPECT_EQ(s.FillRect(-10, -10, 20, 20, 0x12, 0x34, 0x56), 0u);
  const Img img = Capture(s);
  const std::vector<u8> colour = Encode(format(), 0x12, 0x34, 0x56);
  // After clipping, x and y 0 to 9 remain, so 9 is the last coordinate inside and 10 the first
  // outside. Pixels outside are compared with 0, which relies on Create leaving the surface black.
  for (int y : {0, 9, 10}) {
    for (int x : {0, 9, 10}) {
      const bool inside = x < 10 && y < 10;
      EXPECT_EQ(std::vector<u8>(img.Px(x, y), img.Px(x, y) + bpp()),
                inside ? colour : std::vector<u8>(bpp(), 0))
          << x << "," << y;
    }
  }
  i32 dirty[4];
  s.GetDirty(dirty);
  // In format 0 the dirty rectangle is not checked, and a fill that clips to nothing returns 0
  // where the others return 2. The rectangle's right and bottom are exclusive: 10 for pixels up to
  // 9.
  if (format() != 0) {
    EXPECT_EQ(std::vector<i32>(dirty, dirty + 4), (std::vector<i32>{0, 0, 10, 10}));
    EXPECT_EQ(s.FillRect(800, 0, 10, 10, 1, 2, 3), 2u);
    EXPECT_EQ(s.FillRect(0, 0, 0, 10, 1, 2, 3), 2u);
  } else {
    EXPECT_EQ(s.FillRect(800, 0, 10, 10, 1, 2, 3), 0u);
  }
}

// The codes belong to each method, so one number can have different causes. FillRectAlpha gives 1
// both for a missing surface and for an area with nothing left, while ScreenBlt tells a missing
// destination (1), a missing source (2) and an empty area (3) apart.
TEST(ColorOpsFailures, MissingSurfacesAndPixels) {
  ScopedSurfaceFormat env(565);
  CDirectDrawSurface empty, s;
  empty.SetPixelFormat(565);  // a display surface without its surface
  ASSERT_EQ(s.Create(4, 4, 0x800), 0u);
  EXPECT_EQ(empty.FillRect(0, 0, 2, 2, 1, 2, 3), 3u);
  EXPECT_EQ(empty.FadeToColor(10, 1, 2, 3), 1u);
  EXPECT_EQ(empty.FillRectAlpha(0, 0, 2, 2, 10, 1, 2, 3), 1u);
  EXPECT_EQ(s.FillRectAlpha(4, 0, 2, 2, 10, 1, 2, 3), 1u);
  EXPECT_EQ(empty.ScreenBlt(0, 0, 2, 2, &s, 0, 0), 1u);
  EXPECT_EQ(s.ScreenBlt(0, 0, 2, 2, &empty, 0, 0), 2u);
  EXPECT_EQ(s.ScreenBlt(4, 4, 2, 2, &s, 0, 0), 3u);
  EXPECT_EQ(s.AddBlt(0, 0, 0, 2, &s), 3u);
  // The right edge is -5 + 5 = 0, so no column reaches the surface; that counts as empty, like the
  // zero width above.
  EXPECT_EQ(s.AddBlt(-5, 0, 5, 2, &s), 3u);
  EXPECT_EQ(empty.AddBlt(0, 0, 2, 2, &s), 3u);  // its size is 0 × 0
  EXPECT_EQ(s.AddBlt(0, 0, 2, 2, &empty), 2u);
  EXPECT_EQ(s.Brighten(&empty, 3), 1u);
  EXPECT_EQ(empty.Noise(0, 0, 0, 0), 1u);
  EXPECT_EQ(empty.DrawLine(0, 0, 3, 3, 9), 1u);
  CDIB dib;
  EXPECT_EQ(dib.FadeToColor(1, 1, 1, 1), 1u);
  EXPECT_EQ(dib.ScreenBlt(0, 0, 1, 1, &dib, 0, 0), 1u);
  EXPECT_EQ(dib.Noise(0, 0, 0, 0), 1u);
}

TEST_P(ColorOpsTest, FillRectAlphaAndFadeMixTowardTheColour) {
  ScopedSurfaceFormat env(format());
  std::mt19937 rng(format() + 7);
  for (int w : {1, 5, 17, 40}) {
    Img d0 = RandomImg(rng, w, 3, bpp());
    // 555 pixels whose spare top bit is clear, as the format holds them.
    if (format() == 555) {
      for (int i = 1; i < w * 3 * 2; i += 2) d0.px[i] &= 0x7F;
    }
    for (int level : {0, 1, 77, 128, 254, 255}) {
      SCOPED_TRACE(::testing::Message() << "w " << w << " level " << level);
      CDirectDrawSurface s;
      Make(s, d0);
      ASSERT_EQ(s.FadeToColor(static_cast<u8>(level), 200, 100, 50), 0u);
      Img want = d0;
      for (int i = 0; i < w * 3; ++i)
        MixToward(format(), want.px.data() + i * bpp(), level, 200, 100, 50);
      EXPECT_EQ(Capture(s).px, want.px);
      // Level 0 must leave the pixels as they were, checked here without the mix formula. For 555
      // this needs the top bit cleared above, since MixFields drops it.
      if (level == 0) {
        EXPECT_EQ(Capture(s).px, d0.px);
      }

      Put(s, d0);
      // Starting at x -1 loses one column and starting at row 1 of 3 leaves two rows of the five.
      // At w 1 no column is left: the call returns 1, the loop below changes nothing, and the
      // surface must still equal d0.
      ASSERT_EQ(s.FillRectAlpha(-1, 1, w, 5, static_cast<u8>(level), 9, 250, 31), w == 1 ? 1u : 0u);
      want = d0;
      for (int y = 1; y < 3; ++y) {
        for (int x = 0; x < w - 1; ++x) MixToward(format(), want.Px(x, y), level, 9, 250, 31);
      }
      EXPECT_EQ(Capture(s).px, want.px);
    }
  }
}

// Only the three-byte formats are held to the exact colour; the two-byte ones fall short at 255.
// The bytes lie in the order blue, green, red, so 33 comes first.
TEST(ColorOpsEdges, FadeToColorFullLevelGivesTheColourOn24Bit) {
  for (u32 f : {0u, 888u}) {
    ScopedSurfaceFormat env(f);
    std::mt19937 rng(3);
    CDirectDrawSurface s;
    Make(s, RandomImg(rng, 7, 4, 3));
    s.FadeToColor(255, 11, 22, 33);
    const Img img = Capture(s);
    for (int i = 0; i < 28; ++i) {
      EXPECT_EQ(img.px[3 * i], 33);
      EXPECT_EQ(img.px[3 * i + 1], 22);
      EXPECT_EQ(img.px[3 * i + 2], 11);
    }
  }
}

TEST_P(ColorOpsTest, TintBltMixesTheSourceAndLeavesTheKey) {
  ScopedSurfaceFormat env(format());
  std::mt19937 rng(format() + 11);
  const int w = 19, h = 4;
  const Img d0 = RandomImg(rng, w, h, bpp());
  Img s0 = RandomImg(rng, w, h, bpp());
  for (int i = 0; i < w * h; i += 4) PutKey(format(), s0.px.data() + i * bpp());
  CDirectDrawSurface d, s;
  Make(d, d0);
  Make(s, s0);
  for (int level : {0, 1, 128, 200, 255}) {
    Put(d, d0);
    d.ClearDirty();
    // The source has the surface's own size, so at (2, 1) its last two columns and last row hang
    // over the edge and are clipped. The dirty rectangle therefore ends at w and h, not at w + 2
    // and h + 1.
    d.TintBlt(2, 1, w, h, &s, 0, 0, 30, 60, 90, static_cast<u8>(level));
    Img want = d0;
    const std::vector<u8> c = Encode(format(), 30, 60, 90);
    for (int y = 1; y < h; ++y) {
      for (int x = 2; x < w; ++x) {
        const u8* sp = s0.Px(x - 2, y - 1);
        if (IsKeyPixel(format(), sp)) continue;
        u8* dp = want.Px(x, y);
        if (bpp() == 2) {
          // Unlike the fade, the tint stretches the level to a weight of 0 to 256: 128 becomes
          // 129, and 255 becomes 256, which gives the colour exactly. 0 is kept apart so that it
          // leaves the source unmixed.
          const u32 l = level == 0 ? 0 : level + 1;
          Set16(dp, MixFields(format(), Get16(sp), Get16(c.data()), l));
        } else {
          // Only the three colour bytes are written, so an 8888 pixel keeps the destination's
          // fourth byte.
          for (int k = 0; k < 3; ++k) dp[k] = static_cast<u8>(Inv(sp[k], level) + Mul(c[k], level));
        }
      }
    }
    EXPECT_EQ(Capture(d).px, want.px) << "level " << level;
    if (format() != 0) {
      i32 dirty[4];
      d.GetDirty(dirty);
      EXPECT_EQ(std::vector<i32>(dirty, dirty + 4), (std::vector<i32>{2, 1, w, h}));
    }
  }
}

TEST_P(ColorOpsTest, ScreenBltFollowsTheFormula) {
  ScopedSurfaceFormat env(format());
  std::mt19937 rng(format() + 13);
  const int w = 37, h = 3;
  const Img d0 = RandomImg(rng, w, h, bpp());
  Img s0 = RandomImg(rng, w, h, bpp());
  for (int i = 0; i < w * h; i += 5) PutKey(format(), s0.px.data() + i * bpp());
  if (format() == 8888) {
    // Green with a fourth byte that is not 0 is blended like any other colour.
    PutKey(format(), s0.Px(3, 0));
    s0.Px(3, 0)[3] = 9;
  }
  CDirectDrawSurface d, s;
  Make(d, d0);
  Make(s, s0);
  ASSERT_EQ(d.ScreenBlt(0, 0, w, h, &s, 0, 0), 0u);
  Img want = d0;
  for (int i = 0; i < w * h; ++i) {
    u8* dp = want.px.data() + i * bpp();
    const u8* sp = s0.px.data() + i * bpp();
    const bool key = format() == 8888 ? (sp[0] == 0 && sp[1] == 255 && sp[2] == 0 && sp[3] == 0)
                                      : IsKeyPixel(format(), sp);
    if (key) continue;
    if (bpp() == 2) {
      u32 out = 0;
      for (const Ch& c : Channels(format())) {
        const u32 dc = (Get16(dp) >> c.shift) & c.max, sc = (Get16(sp) >> c.shift) & c.max;
        // The shift divides by 32 or 64 where the field's maximum is 31 or 63, so white over black
        // stays one short: 31 × 31 >> 5 = 30. The product never exceeds the room left above dc, so
        // no clamp is needed and no field spills into the next.
        out |= (dc + ((sc * (c.max - dc)) >> (c.max == 63 ? 6 : 5))) << c.shift;
      }
      Set16(dp, out);
    } else {
      // The loop runs over bpp() bytes, so in 8888 the fourth byte is screened like a colour.
      for (int k = 0; k < bpp(); ++k)
        dp[k] = static_cast<u8>(dp[k] + (((255 - dp[k]) * sp[k]) >> 8));
    }
  }
  EXPECT_EQ(Capture(d).px, want.px);
}

TEST(ColorOpsEdges, ScreenOfBlackAndWhite) {
  ScopedSurfaceFormat env(888);
  std::mt19937 rng(5);
  const Img d0 = RandomImg(rng, 6, 2, 3);
  CDirectDrawSurface d, black, white;
  Make(d, d0);
  Make(black, Img{6, 2, 3, std::vector<u8>(36, 0)});
  Make(white, Img{6, 2, 3, std::vector<u8>(36, 255)});
  d.ScreenBlt(0, 0, 6, 2, &black, 0, 0);
  EXPECT_EQ(Capture(d).px, d0.px);
  d.ScreenBlt(0, 0, 6, 2, &white, 0, 0);
  const Img img = Capture(d);
  // Comparing with d0 is right only because the black blit before left the surface unchanged.
  // White does not quite reach 255 from black: 255 × 255 >> 8 = 254.
  for (int i = 0; i < 36; ++i) EXPECT_EQ(img.px[i], d0.px[i] + ((255 - d0.px[i]) * 255 >> 8));
}

// AddBlt stretches the whole source over (x, y, w, h): du = (sw << 16) / w.
TEST_P(ColorOpsTest, AddBltStretchesAndSaturates) {
  ScopedSurfaceFormat env(format());
  std::mt19937 rng(format() + 17);
  struct Case {
    int sw, sh, x, y, w, h;
  } cases[] = {{5, 4, 0, 0, 5, 4},
               {4, 3, 3, 2, 8, 6},
               {7, 5, -3, -2, 11, 9},
               {9, 9, 2, 1, 4, 3},
               {33, 2, 1, 0, 33, 2}};
  // The cases are same size, enlarging, enlarging with the left and top cut off, shrinking, and a
  // row that runs past the right edge of the 20-pixel destination.
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.sw << "x" << k.sh << " at " << k.x << "," << k.y);
    const int dw = 20, dh = 9;
    const Img d0 = RandomImg(rng, dw, dh, bpp());
    const Img s0 = RandomImg(rng, k.sw, k.sh, bpp());
    CDirectDrawSurface d, s;
    Make(d, d0);
    Make(s, s0);
    CPlane8 mask;
    mask.Create(dw, dh);
    // 254 stands beside 255 so that a mask test that is off by one, or one that treats the byte as
    // a strength, gives other pixels.
    for (int i = 0; i < dw * dh; ++i)
      mask.GetPixels()[i] = static_cast<u8>(rng() % 3 == 0 ? 255 : 254);
    for (bool masked : {false, true}) {
      Put(d, d0);
      ASSERT_EQ(
          masked ? d.AddBltEx(k.x, k.y, k.w, k.h, &s, &mask) : d.AddBlt(k.x, k.y, k.w, k.h, &s),
          0u);
      Img want = d0;
      // The steps come from the unclipped size, and i and j count from the unclipped corner, so
      // clipping skips source pixels and does not restart them. For 7 columns over 11, du is
      // 41704; at x -3 the first visible column is i = 3, which reads source column 125112 >> 16 =
      // 1.
      const u32 du = (k.sw << 16) / k.w, dv = (k.sh << 16) / k.h;
      for (int j = 0; j < k.h; ++j) {
        for (int i = 0; i < k.w; ++i) {
          const int x = k.x + i, y = k.y + j;
          if (x < 0 || y < 0 || x >= dw || y >= dh) continue;
          // The mask is looked up by destination position, not by source pixel, so stretching does
          // not move it.
          if (masked && mask.GetRow(y)[x] == 255) continue;
          const u8* sp = s0.Px((i * du) >> 16, (j * dv) >> 16);
          u8* dp = want.Px(x, y);
          if (bpp() == 2) {
            u32 out = 0;
            for (const Ch& c : Channels(format())) {
              out |= std::min(c.max,
                              ((Get16(dp) >> c.shift) & c.max) + ((Get16(sp) >> c.shift) & c.max))
                     << c.shift;
            }
            Set16(dp, out);
          } else {
            // In 8888 the fourth bytes are added and clamped as well.
            for (int b = 0; b < bpp(); ++b) dp[b] = static_cast<u8>(std::min(255, dp[b] + sp[b]));
          }
        }
      }
      EXPECT_EQ(Capture(d).px, want.px) << "masked " << masked;
    }
  }
}

TEST(ColorOpsEdges, AddBltHalfSizeSourceCoversTwoByTwo) {
  ScopedSurfaceFormat env(8888);
  CDirectDrawSurface d, s;
  ASSERT_EQ(d.Create(800, 600, 0x800), 0u);
  ASSERT_EQ(s.Create(400, 300, 0x800), 0u);
  d.FillRect(0, 0, 800, 600, 200, 200, 200);
  s.FillRect(0, 0, 400, 300, 100, 10, 0);
  // At double size du and dv are 32768, so source pixel (7, 9) covers x 14 to 15 and y 18 to 19.
  // Its green gives 200 + 50 = 250 there, against 200 + 10 = 210 in the neighbours checked at x 16
  // and y 20.
  s.FillRect(7, 9, 1, 1, 0, 50, 0);
  ASSERT_EQ(d.AddBlt(0, 0, 800, 600, &s), 0u);
  const Img img = Capture(d);
  EXPECT_EQ(img.Px(0, 0)[2], 255);  // 200 + 100 saturates
  EXPECT_EQ(img.Px(0, 0)[1], 210);
  for (int y = 18; y < 20; ++y) {
    for (int x = 14; x < 16; ++x) EXPECT_EQ(img.Px(x, y)[1], 250) << x << "," << y;
  }
  EXPECT_EQ(img.Px(16, 18)[1], 210);
  EXPECT_EQ(img.Px(14, 20)[1], 210);
}

TEST(ColorOpsEdges, AddBltExLeavesMaskBytesOf255) {
  for (u32 f : opstest::kFormats) {
    ScopedSurfaceFormat env(f);
    CDirectDrawSurface d, s;
    ASSERT_EQ(d.Create(10, 10, 0x800), 0u);
    ASSERT_EQ(s.Create(10, 10, 0x800), 0u);
    s.FillRect(0, 0, 10, 10, 80, 80, 80);
    CPlane8 mask;
    mask.Create(10, 10);
    mask.GetRow(5)[5] = 255;
    mask.GetRow(5)[6] = 254;
    ASSERT_EQ(d.AddBltEx(0, 0, 10, 10, &s, &mask), 0u);
    const Img img = Capture(d);
    EXPECT_EQ(img.Px(5, 5)[0], 0) << f;
    EXPECT_NE(img.Px(6, 5)[0], 0) << f;
    // A mask smaller than the picture masks only where it reaches.
    CPlane8 small;
    small.Create(3, 3);
    small.Fill(255);
    // This adds on top of the first blit. (2, 2) lies under the small mask and must keep its
    // earlier value, while (3, 3) is beyond it and gets the 80 a second time.
    ASSERT_EQ(d.AddBltEx(0, 0, 10, 10, &s, &small), 0u);
    EXPECT_EQ(Capture(d).Px(2, 2)[0], img.Px(2, 2)[0]) << f;
    EXPECT_NE(Capture(d).Px(3, 3)[0], img.Px(3, 3)[0]) << f;
  }
}

TEST_P(ColorOpsTest, BrightenSaturatesPerChannel) {
  ScopedSurfaceFormat env(format());
  std::mt19937 rng(format() + 19);
  const int w = 23, h = 3;
  for (int add : {0, 1, 8, 100, 255}) {
    const Img s0 = RandomImg(rng, w, h, bpp());
    CDirectDrawSurface d, s;
    // The destination starts black, yet the expected pixels come from the source alone: Brighten
    // writes source plus add and does not build on what was there.
    Make(d, Img{w, h, bpp(), std::vector<u8>(w * h * bpp(), 0)});
    Make(s, s0);
    ASSERT_EQ(d.Brighten(&s, static_cast<u8>(add)), 0u);
    Img want = s0;
    for (int i = 0; i < w * h; ++i) {
      u8* p = want.px.data() + i * bpp();
      if (bpp() == 2) {
        // In two-byte formats the amount is first encoded as a grey, so it is added in units of
        // each field and not as a value out of 255.
        const u32 grey = Get16(Encode(format(), add, add, add).data());
        u32 out = 0;
        for (const Ch& c : Channels(format())) {
          out |= std::min(c.max, ((Get16(p) >> c.shift) & c.max) + ((grey >> c.shift) & c.max))
                 << c.shift;
        }
        Set16(p, out);
      } else {
        for (int b = 0; b < bpp(); ++b) p[b] = static_cast<u8>(std::min(255, p[b] + add));
      }
    }
    EXPECT_EQ(Capture(d).px, want.px) << "add " << add;
  }
  // The limits: a white source stays white; black plus 255 is white in every channel.
  CDirectDrawSurface d, s;
  Make(d, Img{2, 1, bpp(), std::vector<u8>(2 * bpp(), 0)});
  Make(s, Img{2, 1, bpp(), std::vector<u8>(2 * bpp(), 0)});
  d.Brighten(&s, 255);
  std::vector<u8> white = Encode(format(), 255, 255, 255);
  // Brighten adds to the fourth byte too, so 0 + 255 is expected there whatever Encode returns for
  // it.
  if (format() == 8888) white[3] = 255;
  const Img img = Capture(d);
  EXPECT_EQ(std::vector<u8>(img.px.begin(), img.px.begin() + bpp()), white);
}

TEST_P(ColorOpsTest, InvertFlipsTheColourBits) {
  ScopedSurfaceFormat env(format());
  std::mt19937 rng(format() + 23);
  const Img d0 = RandomImg(rng, 9, 4, bpp());
  CDirectDrawSurface s;
  Make(s, d0);
  s.Invert();
  Img want = d0;
  for (int i = 0; i < 9 * 4; ++i) {
    u8* p = want.px.data() + i * bpp();
    for (int b = 0; b < bpp(); ++b) p[b] = static_cast<u8>(~p[b]);
    if (format() == 555) p[1] &= 0x7F;
    if (format() == 8888) p[3] = 0;
  }
  EXPECT_EQ(Capture(s).px, want.px);
  s.Invert();
  // A second inversion restores the picture only where the first kept every bit. 555 loses its top
  // bit and 8888 its fourth byte, so those two are left out.
  if (format() == 0 || format() == 888 || format() == 565) {
    EXPECT_EQ(Capture(s).px, d0.px);
  }
}

// The test's own copy of the generator, which must advance exactly as often as the code under
// test. The state wraps at 32 bits, and the result is its bits 16 to 23.
u8 Lcg(u32& state) {
  state = state * 1103515245u + 12345u;
  return static_cast<u8>(state >> 16);
}

TEST_P(ColorOpsTest, NoiseFillsPairsFromTheGenerator) {
  ScopedSurfaceFormat env(format());
  std::mt19937 rng(format() + 29);
  const int w = 7, h = 3;
  const Img d0 = RandomImg(rng, w, h, bpp());
  CDirectDrawSurface s;
  Make(s, d0);
  u32& state = format() == 0 ? colorops::g_DIBNoiseState : colorops::g_NoiseState;
  // The state is global and carries over from earlier calls, so it is set to the value that mine
  // starts from.
  state = 1;
  // The four arguments do not limit the area: the expected picture changes from pixel (0, 0) on,
  // over the whole surface.
  ASSERT_EQ(s.Noise(1, 2, 3, 4), 0u);
  u32 mine = 1;
  Img want = d0;
  if (format() == 0) {
    // The DIB's bytes as one run of (3 × w × h / 3) / 2 groups of six from the first pixel;
    // the stride here is 24 bytes a row (21 rounded up).
    std::vector<u8> bytes(24 * h);
    for (int y = 0; y < h; ++y) std::memcpy(bytes.data() + 24 * y, d0.Px(0, y), 21);
    // 7 × 3 / 2 gives 10 groups, 60 bytes. They run straight through the three padding bytes of
    // each row, so group 3 covers the last pixel of row 0 and its padding, and the run ends in row
    // 2 after its fourth pixel.
    for (int g = 0; g < w * h / 2; ++g) std::memset(bytes.data() + 6 * g, Lcg(mine), 6);
    for (int y = 0; y < h; ++y) std::memcpy(want.Px(0, y), bytes.data() + 24 * y, 21);
  } else {
    for (int y = 0; y < h; ++y) {
      // One value serves two neighbouring pixels. With an odd width the last column has no partner
      // and keeps its old pixels: here x 6.
      for (int x = 0; x + 1 < w; x += 2) {
        const u32 v = Lcg(mine);
        for (int k = 0; k < 2; ++k) {
          u8* p = want.Px(x + k, y);
          if (format() == 565) Set16(p, ((v >> 3) << 11) | ((v >> 2) << 5) | (v >> 3));
          if (format() == 555) Set16(p, ((v >> 3) << 10) | ((v >> 3) << 5) | (v >> 3));
          if (format() == 888) p[0] = p[1] = p[2] = static_cast<u8>(v);
          if (format() == 8888) p[0] = p[1] = p[2] = static_cast<u8>(v), p[3] = 0;
        }
      }
    }
  }
  EXPECT_EQ(Capture(s).px, want.px);
  // Equal states show that the generator was called exactly once per pair or group, which equal
  // pixels alone would not.
  EXPECT_EQ(state, mine);
  // The next call goes on with the same sequence.
  s.Noise(0, 0, 0, 0);
  for (int i = 0; i < (format() == 0 ? w * h / 2 : (w / 2) * h); ++i) Lcg(mine);
  EXPECT_EQ(state, mine);
}

TEST(ColorOpsEdges, NoiseGeneratorFirstValues) {
  // Literal values pin the generator independently of Lcg, which repeats its arithmetic: 1 ×
  // 1103515245 + 12345 = 0x41C67EA6, whose bits 16 to 23 are 0xC6.
  u32 state = 1;
  EXPECT_EQ(colorops::NextNoise(state), 0xC6);
  EXPECT_EQ(colorops::NextNoise(state), 0x7E);
}

TEST(ColorOpsEdges, NoiseLogsUnknownFormat) {
  ScopedSurfaceFormat env(565);
  CDirectDrawSurface s;
  ASSERT_EQ(s.Create(4, 2, 0x800), 0u);
  // Changed after Create, so the surface exists but its format is unknown. Noise still returns 0;
  // the failure shows only in the log, which names the format.
  s.SetPixelFormat(1234);
  EXPECT_EQ(s.Noise(0, 0, 0, 0), 0u);
  s.SetPixelFormat(565);
  EXPECT_NE(g_ErrorLog.GetLastMessage().find("1234"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Formats, ColorOpsTest, ::testing::ValuesIn(opstest::kFormats),
                         opstest::FormatName());

}  // namespace
