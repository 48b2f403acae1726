// The rotating and zooming blits: exact mappings at the right angles and the scales where the
// 16.16 walk is exact, bounding boxes, keys and masks, refused scales, far centres and tiny
// scales, the rotated plane, and the bilinear zoom in every format against its formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/direct_draw_surface.h"
#include "engine/math_tables.h"
#include "engine/pixel/blend_tables.h"
#include "engine/pixel/rotate_blit.h"
#include "engine/scoped_surface_format.h"
#include "pixel_ops_test_util.h"

namespace {

using namespace opstest;

// The tables are global and outlive a test, so they are built only while Sine16() is still null.
// Tests that need them call this first, which lets each one run alone or in any order.
void EnsureTables() {
  if (!g_MathTables.Sine16()) g_MathTables.Build(4, 4);
}

// The 16.16 source position of destination (dx, dy) for a right angle and a scale of ±512, ±1024
// or ±2048, where every value is an exact integer: P × 65536 / scale with P the bracketed product.
// A negative scale maps the picture a half turn round.
i64 Exact16(i64 centre, i64 c, i64 s, i64 a, i64 b, int scale) {
  // The multiplication by 65536 comes before the division, so nothing is lost: c and s are 0 or
  // ±1024, and every product is then a multiple of the scale. With centre 6, c = 1024, a = -3 and
  // scale 2048 the second term is -98304, or -1.5 in 16.16. The sum is 294912, which is 4.5 and so
  // source pixel 4.
  return centre * 65536 + (c * a + s * b) * 65536 / scale;
}

// Angles count 1024 to the full turn, so 256 is a quarter. The cosine and sine are scaled by 1024
// as well, which makes them whole numbers at these four angles.
struct RightAngle {
  u32 angle;
  i64 c, s;  // cosine16 and sine16
} const kAngles[] = {{0, 1024, 0}, {256, 0, 1024}, {512, -1024, 0}, {768, 0, -1024}};
// The scales of the whole-picture mappings, whose negative scales draw too.
const int kWholeMapScales[] = {512, 1024, 2048, -512, -1024, -2048};

class RotateFormatTest : public ::testing::TestWithParam<u32> {
 protected:
  void SetUp() override { EnsureTables(); }
  u32 format() const { return GetParam(); }
  int bpp() const { return Bpp(GetParam()); }
};

// The expected picture is built by walking backwards from each destination pixel to its source
// position. For v the sine is negated and the two offsets change places. At angle 256 and scale
// 1024 this gives u = cx + dy and v = cy - dx, so the pixel just right of the pivot reads the
// source pixel just above the centre.
TEST_P(RotateFormatTest, RotZoomAtRightAnglesAndExactScales) {
  // Declared ahead of the surfaces, so it is destroyed after them and the format stays set for as
  // long as they live.
  ScopedSurfaceFormat env(format());
  std::mt19937 rng(format() + 31);
  const int sw = 13, sh = 9, dw = 21, dh = 17;
  const Img s0 = RandomImg(rng, sw, sh, bpp());
  const Img d0 = RandomImg(rng, dw, dh, bpp());
  CDirectDrawSurface d, s;
  Make(d, d0);
  Make(s, s0);
  // The pivot lands at (ox + cx, oy + cy). The third place puts it at (-2, 12), outside the
  // destination, and the fourth at (20, 8), in the last column, so clipping is covered along with
  // the mapping.
  struct Place {
    int ox, oy, cx, cy;
  } places[] = {{0, 0, 0, 0}, {3, 2, 6, 4}, {-4, 5, 2, 7}, {8, 8, 12, 0}};
  for (const RightAngle& a : kAngles) {
    for (int scale : kWholeMapScales) {
      for (const Place& p : places) {
        SCOPED_TRACE(::testing::Message()
                     << "angle " << a.angle << " scale " << scale << " at " << p.ox << "," << p.oy
                     << " centre " << p.cx << "," << p.cy);
        Put(d, d0);
        d.ClearDirty();
        ASSERT_EQ(d.RotZoomBlt(p.ox, p.oy, p.cx, p.cy, &s, a.angle, static_cast<float>(scale)), 0u);
        Img want = d0;
        const i64 X = p.ox + p.cx, Y = p.oy + p.cy;
        for (int y = 0; y < dh; ++y) {
          for (int x = 0; x < dw; ++x) {
            const i64 u = Exact16(p.cx, a.c, a.s, x - X, y - Y, scale);
            const i64 v = Exact16(p.cy, a.c, -a.s, y - Y, x - X, scale);
            // The range is tested on the 16.16 values before they are shifted down. It is half
            // open: u = 13 << 16 is already one past the last column of the 13 wide source. Pixels
            // that map outside keep the old destination.
            if (u < 0 || v < 0 || u >= i64{sw} << 16 || v >= i64{sh} << 16) continue;
            std::memcpy(want.Px(x, y), s0.Px(static_cast<int>(u >> 16), static_cast<int>(v >> 16)),
                        bpp());
          }
        }
        EXPECT_EQ(Capture(d).px, want.px);
        // The dirty rectangle was cleared just before the call, so this one belongs to it alone.
        // For formats other than 0 it must cover the whole destination, however few pixels were
        // drawn.
        if (format() != 0) {
          i32 dirty[4];
          d.GetDirty(dirty);
          EXPECT_EQ(std::vector<i32>(dirty, dirty + 4), (std::vector<i32>{0, 0, dw, dh}));
        }
      }
    }
  }
}

TEST_P(RotateFormatTest, RotZoomIdentityCopiesToTheCorner) {
  ScopedSurfaceFormat env(format());
  std::mt19937 rng(format() + 37);
  const Img s0 = RandomImg(rng, 5, 4, bpp());
  const Img d0 = RandomImg(rng, 9, 7, bpp());
  CDirectDrawSurface d, s;
  Make(d, d0);
  Make(s, s0);
  ASSERT_EQ(d.RotZoomBlt(0, 0, 0, 0, &s, 0, 1024.0f), 0u);
  Img want = d0;
  // With no turn, scale 1024 and all offsets 0, destination (x, y) reads source (x, y). Only the 5
  // by 4 corner changes, and the rest of the 9 by 7 surface must stay as it was.
  for (int y = 0; y < 4; ++y) std::memcpy(want.Px(0, y), s0.Px(0, y), 5 * bpp());
  EXPECT_EQ(Capture(d).px, want.px);

  // A centre a billion pixels away that falls back onto the picture: the products and the
  // 16.16 values need more than 32 bits, and the copy must still be exact.
  Put(d, d0);
  // The centre is added to the pivot and to the source position alike, so it cancels: u =
  // 1000000000 + (x - 1000000000) = x. Any rounding in between would show up as a shifted or
  // missing column.
  ASSERT_EQ(d.RotZoomBlt(0, 0, 1000000000, 0, &s, 0, 1024.0f), 0u);
  EXPECT_EQ(Capture(d).px, want.px);
  // A far centre that maps everything outside draws nothing.
  Put(d, d0);
  // Drawing nothing is still success here: the result is 0, not a code for being off the surface
  // as RotateBlt returns.
  ASSERT_EQ(d.RotZoomBlt(2000000000, 5, 3, 3, &s, 300, 1024.0f), 0u);
  EXPECT_EQ(Capture(d).px, d0.px);
}

TEST_P(RotateFormatTest, RotZoomRefusesScalesOfZeroAndNotANumber) {
  ScopedSurfaceFormat env(format());
  std::mt19937 rng(format() + 41);
  const Img s0 = RandomImg(rng, 5, 4, bpp());
  const Img d0 = RandomImg(rng, 9, 7, bpp());
  CDirectDrawSurface d, s;
  Make(d, d0);
  Make(s, s0);
  // Negative zero compares equal to zero, but a NaN compares unequal to everything and passes a
  // plain test against 0. Infinity is not zero either, yet 1024 / infinity is 0, which would leave
  // no step from pixel to pixel. All five must return 1 and leave the destination alone.
  for (float scale : {0.0f, -0.0f, std::nanf(""), INFINITY, -INFINITY}) {
    EXPECT_EQ(d.RotZoomBlt(1, 1, 2, 2, &s, 10, scale), 1u);
    EXPECT_EQ(Capture(d).px, d0.px);
  }
  // A tiny scale: one source pixel spans millions of destination pixels' worth of steps, so
  // only the pixel on the centre reads the picture.
  ASSERT_EQ(d.RotZoomBlt(2, 1, 2, 2, &s, 100, 0.001f), 0u);
  // 1024 / 0.001 is about a million source pixels per destination step, while the source is only 5
  // by 4. The pivot (2 + 2, 1 + 2) = (4, 3) has offset zero and so still reads the centre pixel
  // (2, 2).
  Img want = d0;
  std::memcpy(want.Px(4, 3), s0.Px(2, 2), bpp());
  EXPECT_EQ(Capture(d).px, want.px);
}

// Unlike RotZoomBlt, this call takes a rectangle of the source, skips key pixels, can be masked
// and draws only inside a square box about the pivot. The expected picture applies these
// conditions one after another.
TEST_P(RotateFormatTest, RotateBltTurnsARectangleAboutItsCentre) {
  ScopedSurfaceFormat env(format());
  std::mt19937 rng(format() + 43);
  const int sw = 16, sh = 12, dw = 30, dh = 26;
  Img s0 = RandomImg(rng, sw, sh, bpp());
  // Every seventh source pixel gets the key, so transparent pixels turn up throughout the picture
  // and at changing places within the rows.
  for (int i = 0; i < sw * sh; i += 7) PutKey(format(), s0.px.data() + i * bpp());
  const Img d0 = RandomImg(rng, dw, dh, bpp());
  CDirectDrawSurface d, s;
  Make(d, d0);
  Make(s, s0);
  CPlane8 mask;
  mask.Create(dw, dh);
  // Only the value 255 blocks a pixel. The others hold 254, so a mask test for "large" or "not
  // zero" in place of "equal to 255" would fail here.
  for (int i = 0; i < dw * dh; ++i) mask.GetPixels()[i] = rng() % 4 == 0 ? 255 : 254;
  // The first rectangle lies inside both pictures. The second hangs over the left and bottom of
  // the destination, the third starts at source column -5 and runs off the destination, and the
  // fourth reaches past the right and bottom of the source.
  struct Rect {
    int x, y, sx, sy, w, h;
  } rects[] = {
      {5, 6, 2, 1, 9, 7}, {-3, 15, 0, 0, 16, 12}, {20, -2, -5, 4, 12, 10}, {4, 4, 10, 8, 10, 10}};
  for (const RightAngle& a : kAngles) {
    for (int scale : {512, 1024, 2048}) {
      for (const Rect& r : rects) {
        for (bool masked : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "angle " << a.angle << " scale " << scale << " rect "
                                            << r.x << "," << r.y << " masked " << masked);
          Put(d, d0);
          const u32 result = masked ? d.RotateMaskedBlt(r.x, r.y, &s, r.sx, r.sy, r.w, r.h, a.angle,
                                                        static_cast<float>(scale), &mask)
                                    : d.RotateBlt(r.x, r.y, &s, r.sx, r.sy, r.w, r.h, a.angle,
                                                  static_cast<float>(scale));
          ASSERT_EQ(result, 0u);
          Img want = d0;
          const i64 cx = r.w / 2, cy = r.h / 2, X = r.x + cx, Y = r.y + cy;
          // Half the longer side after scaling; the box radius is the diagonal of a square with
          // that half side, cut to a whole number. For 9 by 7 at scale 1024, half is max(4, 3) = 4
          // and rad is trunc(√32) = 5. The box runs from the pivot - 5 up to, but not including,
          // the pivot + 5.
          const i64 half = std::max<i64>(r.w * scale / 2048, r.h * scale / 2048);
          const i64 rad = static_cast<i64>(std::sqrt(2.0 * half * half));
          for (i64 y = std::max<i64>(0, Y - rad); y < std::min<i64>(dh, Y + rad); ++y) {
            for (i64 x = std::max<i64>(0, X - rad); x < std::min<i64>(dw, X + rad); ++x) {
              const i64 u = Exact16(cx, a.c, a.s, x - X, y - Y, scale);
              const i64 v = Exact16(cy, a.c, -a.s, y - Y, x - X, scale);
              // u and v are positions within the rectangle, so they are checked against its width
              // and height first. Only then are sx and sy added to get a position in the picture,
              // which needs a check of its own.
              if (u < 0 || v < 0 || u >= i64{r.w} << 16 || v >= i64{r.h} << 16) continue;
              const i64 px = r.sx + (u >> 16), py = r.sy + (v >> 16);
              // Positions outside the source picture are not read.
              if (px < 0 || py < 0 || px >= sw || py >= sh) continue;
              const u8* sp = s0.Px(static_cast<int>(px), static_cast<int>(py));
              if (IsKeyPixel(format(), sp)) continue;
              // The mask is looked up at the destination position, not the source one, so it does
              // not turn with the picture.
              if (masked && mask.GetRow(static_cast<i32>(y))[x] == 255) continue;
              std::memcpy(want.Px(static_cast<int>(x), static_cast<int>(y)), sp, bpp());
            }
          }
          EXPECT_EQ(Capture(d).px, want.px);
        }
      }
    }
  }
}

TEST_P(RotateFormatTest, RotateBltResultsAndBox) {
  ScopedSurfaceFormat env(format());
  CDirectDrawSurface d, s;
  ASSERT_EQ(d.Create(300, 300, 0x800), 0u);
  ASSERT_EQ(s.Create(100, 100, 0x800), 0u);
  s.FillRect(0, 0, 100, 100, 200, 10, 10);
  // RotateBlt refuses 3.9 with 1, although RotZoomBlt accepts a scale as small as 0.001.
  EXPECT_EQ(d.RotateBlt(0, 0, &s, 0, 0, 100, 100, 0, 3.9f), 1u);
  EXPECT_EQ(d.RotateBlt(0, 0, &s, 0, 0, 100, 100, 0, std::nanf("")), 1u);
  // Result 2 means that the box misses the destination. Here the pivot is at column 450 and the
  // box starts at 380, beyond 299; in the next call it ends at column -180.
  EXPECT_EQ(d.RotateBlt(400, 0, &s, 0, 0, 100, 100, 0, 1024.0f), 2u);
  EXPECT_EQ(d.RotateBlt(-300, 0, &s, 0, 0, 100, 100, 0, 1024.0f), 2u);
  EXPECT_EQ(Capture(d).px, std::vector<u8>(300 * 300 * Bpp(format()), 0));
  CPlane8 full;
  full.Create(300, 300);
  full.Fill(255);
  // A mask that blocks every pixel is not an error: the result is 0 and the surface stays zero.
  EXPECT_EQ(d.RotateMaskedBlt(100, 100, &s, 0, 0, 100, 100, 100, 1024.0f, &full), 0u);
  EXPECT_EQ(Capture(d).px, std::vector<u8>(300 * 300 * Bpp(format()), 0));
  // At any angle the drawing stays inside the box of radius trunc(√(2 × 50²)) = 70 about the
  // centre (150, 150).
  for (u32 angle : {0u, 100u, 128u, 300u, 640u}) {
    // The turns are drawn over one another without clearing, so the check below sees the union of
    // all five.
    EXPECT_EQ(d.RotateBlt(100, 100, &s, 0, 0, 100, 100, angle, 1024.0f), 0u);
  }
  const Img img = Capture(d);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 300; ++x) {
      const bool drawn = img.Px(x, y)[0] != 0 || img.Px(x, y)[1] != 0;
      if (drawn) {
        ASSERT_TRUE(x >= 80 && x < 220 && y >= 80 && y < 220) << x << "," << y;
      }
    }
  }
  // Half the diagonal of a 100 by 100 square is 70.7, so at angles 128 and 640 a corner points
  // left along row 150 and reaches column 80, the first one in the box.
  EXPECT_NE(img.Px(80, 150)[1] | img.Px(80, 150)[0], 0);  // the 45° turns reach the box edge
}

INSTANTIATE_TEST_SUITE_P(Formats, RotateFormatTest, ::testing::ValuesIn(opstest::kFormats),
                         opstest::FormatName());

// The plane must follow the same mapping as the surfaces. Its pivot is (4 + 3, 2 + 2) = (7, 4),
// the numbers subtracted below. The fill of 3 before each call marks what was not drawn, and no
// source value counts as transparent.
TEST(RotatePlaneTest, RightAnglesExactScalesAndRefusal) {
  EnsureTables();
  std::mt19937 rng(47);
  CPlane8 dst, src;
  dst.Create(15, 11);
  src.Create(7, 5);
  for (int i = 0; i < 35; ++i) src.GetPixels()[i] = static_cast<u8>(rng());
  for (const RightAngle& a : kAngles) {
    for (int scale : kWholeMapScales) {
      dst.Fill(3);
      ASSERT_EQ(dst.RotateBlt(4, 2, 3, 2, &src, a.angle, static_cast<float>(scale)), 0u);
      for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 15; ++x) {
          const i64 u = Exact16(3, a.c, a.s, x - 7, y - 4, scale);
          const i64 v = Exact16(2, a.c, -a.s, y - 4, x - 7, scale);
          const bool inside = u >= 0 && v >= 0 && u < (7 << 16) && v < (5 << 16);
          ASSERT_EQ(dst.GetRow(y)[x], inside ? src.GetRow(v >> 16)[u >> 16] : 3)
              << a.angle << " " << scale << " " << x << "," << y;
        }
      }
    }
  }
  dst.Fill(3);
  EXPECT_EQ(dst.RotateBlt(0, 0, 0, 0, &src, 0, 0.0f), 1u);
  EXPECT_EQ(dst.RotateBlt(0, 0, 0, 0, &src, 0, std::nanf("")), 1u);
  EXPECT_EQ(dst.GetRow(0)[0], 3);
}

// A step is the difference of two truncated positions, not a truncated step. Here u at column 0 is
// -9.62857, stored as -631018, and at column 1 it is -8.16571, stored as -535148, so dudx is
// 95870. Truncating 1024 / 700 × 65536 directly would give 95869, and the error would grow along
// the row.
TEST(RotWalkTest, StepsAreDifferencesOfTruncatedValues) {
  EnsureTables();
  RotWalk w;
  ASSERT_TRUE(MakeRotWalk(0, 700.0f, 5, 6, 10, 20, &w));
  const float f = 1024.0f / 700.0f;
  auto t = [](double v) { return static_cast<i64>(std::trunc(v * 65536.0)); };
  EXPECT_EQ(w.u0, t(5 + (1024.0 * -10) * f / 1024.0));
  EXPECT_EQ(w.dudx, t(5 + (1024.0 * -9) * f / 1024.0) - w.u0);
  EXPECT_EQ(w.v0, t(6 + (1024.0 * -20) * f / 1024.0));
  EXPECT_EQ(w.dvdy, t(6 + (1024.0 * -19) * f / 1024.0) - w.v0);
  EXPECT_EQ(w.dvdx, 0);
  EXPECT_FALSE(MakeRotWalk(0, 0.0f, 0, 0, 0, 0, &w));
  EXPECT_FALSE(MakeRotWalk(0, std::nanf(""), 0, 0, 0, 0, &w));
  // A negative scale walks the other way: a half turn.
  ASSERT_TRUE(MakeRotWalk(0, -1024.0f, 0, 0, 0, 0, &w));
  EXPECT_EQ(w.dudx, -65536);
  EXPECT_EQ(w.dvdy, -65536);
  // Angles wrap at a full turn.
  RotWalk a, b;
  ASSERT_TRUE(MakeRotWalk(300, 900.0f, 1, 2, 3, 4, &a));
  ASSERT_TRUE(MakeRotWalk(300 + 1024, 900.0f, 1, 2, 3, 4, &b));
  EXPECT_EQ(a.u0, b.u0);
  EXPECT_EQ(a.dvdx, b.dvdx);
}

// The span solver against stepping every column, with steps that take the 64-bit path and
// steps and starts so large that only 128 bits hold the products.
TEST(RotWalkTest, SpansMatchAWalkOverEveryColumn) {
  std::mt19937_64 rng(61);
  // Uniform over -range to range, both ends included. The remainder is cast to signed before range
  // is subtracted; in unsigned arithmetic the negative half would wrap.
  auto pick = [&](i64 range) { return static_cast<i64>(rng() % (2 * range + 1)) - range; };
  for (int k = 0; k < 3000; ++k) {
    const bool wide = k % 3 == 0;
    const i64 stepRange = wide ? (i64{1} << 45) : (i64{1} << 18);
    RotWalk w{pick(i64{1} << 24), pick(i64{1} << 24), pick(stepRange),
              pick(stepRange),    pick(stepRange),    pick(stepRange)};
    // A zero step keeps that coordinate constant along a row, so it admits the whole row or none
    // of it, and a solver cannot divide by it. When k is a multiple of 77 both of these steps are
    // zero.
    if (k % 7 == 0) w.dvdx = 0;
    if (k % 11 == 0) w.dudx = 0;
    // The upper limits are inclusive: (40 << 16) - 1 is the last 16.16 position that still belongs
    // to pixel 39.
    const i64 uLo = 0, uHi = (i64{40} << 16) - 1, vLo = 3 << 16, vHi = (i64{30} << 16) - 1;
    RotSpans spans(w, 2, 90, uLo, uHi, vLo, vHi);
    for (i32 y = 0; y < 40; y += 3) {
      // first > last stands for an empty row. Both coordinates are linear in x, so the columns
      // that pass form one unbroken run, and its two ends describe it fully.
      i32 first = 1, last = 0;
      for (i32 x = 2; x < 90; ++x) {
        const __int128 u = __int128{w.u0} + __int128{y} * w.dudy + __int128{x} * w.dudx;
        const __int128 v = __int128{w.v0} + __int128{y} * w.dvdy + __int128{x} * w.dvdx;
        if (u < uLo || u > uHi || v < vLo || v > vHi) continue;
        if (first > last) first = x;
        last = x;
      }
      const RotSpan got = spans.Row(y);
      // For an empty row only the emptiness has to agree; the numbers the solver puts in the span
      // are free.
      ASSERT_EQ(got.first <= got.last, first <= last) << k << " row " << y;
      if (first > last) continue;
      ASSERT_EQ(got.first, first) << k << " row " << y;
      ASSERT_EQ(got.last, last) << k << " row " << y;
      // Plain 64-bit sums are enough here: a step is at most 2^45 and a column at most 89, so each
      // product stays below 2^52.
      ASSERT_EQ(got.u, w.u0 + y * w.dudy + first * w.dudx);
      ASSERT_EQ(got.v, w.v0 + y * w.dvdy + first * w.dvdx);
    }
  }
}

// --- ZoomAlphaBlt ----------------------------------------------------------------------------

int T(int x, int y) { return x * y / 255; }
// In the corner names the first digit is the row and the second the column. Each product is
// truncated on its own, so even a flat area can lose a little: for 200 with fx = 100 the row gives
// 121 + 78 = 199.
int Sample(int fx, int fy, int p00, int p01, int p10, int p11) {
  const int s0 = T(p00, 255 - fx) + T(p01, fx);
  const int s1 = T(p10, 255 - fx) + T(p11, fx);
  return (T(s0, 255 - fy) + T(s1, fy)) & 0xFF;
}
// The added (p + 1) × 255 makes both ends exact for bytes: t = 0 gives p and t = 255 gives q.
// Larger values, such as a 565 channel left in its place, come out lower: 0xF800 becomes 0xF708.
int Lerp(int p, int q, int t) { return ((q - p) * t + (p + 1) * 255) >> 8; }

// The source as it lies in memory: rows `pitch` apart, the spare rows and padding included.
struct Raw {
  // The pointers are borrowed from a surface, and bits is used only between Lock and Unlock. Pixel
  // rows are pitch bytes apart, but alpha rows are aw apart without padding, so A(aw, y) reads the
  // first value of the next row.
  const u8* bits;
  int pitch, bpp;
  const u8* alpha;
  int aw;
  const u8* Px(int x, int y) const { return bits + y * pitch + x * bpp; }
  int A(int x, int y) const { return alpha[y * aw + x]; }
};

// One destination pixel of the zoom, written out from the formulas.
void ZoomPixel(u32 format, u8* d, u8* da, const Raw& s, int q, int r, int fx, int fy) {
  const int bpp = Bpp(format);
  const u8 *p00 = s.Px(q, r), *p01 = s.Px(q + 1, r), *p10 = s.Px(q, r + 1),
           *p11 = s.Px(q + 1, r + 1);
  // Every branch leaves its sampled alpha here, to be added to the destination's plane at the end
  // and held at 255. The early returns skip that too, so a skipped pixel keeps both its colour and
  // its alpha.
  int alpha = 0;
  if (bpp >= 3) {
    // The top left alpha decides alone whether the pixel is drawn, and it also stands in for the
    // top right one in the sample. Only three channels are written; a fourth byte keeps its value.
    const int a = s.A(q, r);
    if (a == 0) return;
    alpha = Sample(fx, fy, a, a, s.A(q, r + 1), s.A(q + 1, r + 1));
    for (int k = 0; k < 3; ++k) {
      d[k] = static_cast<u8>(Inv(d[k], alpha) +
                             Mul(Sample(fx, fy, p00[k], p01[k], p10[k], p11[k]), alpha));
    }
  } else if (format == 565) {
    // In 565 a pixel is skipped only if all four alphas are zero. The other formats skip it as
    // soon as the top left one is.
    const int a00 = s.A(q, r), a01 = s.A(q + 1, r), a10 = s.A(q, r + 1), a11 = s.A(q + 1, r + 1);
    if (a00 == 0 && a01 == 0 && a10 == 0 && a11 == 0) return;
    alpha = Lerp(Lerp(a00, a01, fx) & 0xFF, Lerp(a10, a11, fx) & 0xFF, fy) & 0xFF;
    int out = 0;
    // Channels are blended in place under their masks, without shifting them down. The fractions
    // spill into the bits below, so each result is masked again before it is merged.
    for (int m : {0xF800, 0x07E0, 0x001F}) {
      const int smp = Lerp(Lerp(Get16(p00) & m, Get16(p01) & m, fx),
                           Lerp(Get16(p10) & m, Get16(p11) & m, fx), fy);
      out |= Lerp(Get16(d) & m, smp, alpha) & m;
    }
    Set16(d, out);
  } else {
    if (s.A(q, r) == 0) return;
    alpha = Sample(fx, fy, s.A(q, r), s.A(q + 1, r), s.A(q, r + 1), s.A(q + 1, r + 1));
    int out = 0;
    for (int m : {0x7C00, 0x03E0, 0x001F}) {
      // The weights add up to 255 but the shift divides by 256, so each of the three stages loses
      // a little. A flat blue of 31 at full alpha goes 30, 29, 28.
      const int top = ((Get16(p00) & m) * (255 - fx) + (Get16(p01) & m) * fx) >> 8;
      const int bottom = ((Get16(p10) & m) * (255 - fx) + (Get16(p11) & m) * fx) >> 8;
      const int smp = (top * (255 - fy) + bottom * fy) >> 8;
      out |= ((smp * alpha + (Get16(d) & m) * (255 - alpha)) >> 8) & m;
    }
    Set16(d, out);
  }
  *da = static_cast<u8>(std::min(255, *da + alpha));
}

class ZoomFormatTest : public ::testing::TestWithParam<u32> {};

TEST_P(ZoomFormatTest, BilinearBlendThroughTheAlphaPlane) {
  const u32 f = GetParam();
  const int bpp = Bpp(f);
  ScopedSurfaceFormat env(f);
  std::mt19937 rng(f + 53);
  struct Case {
    int sw, sh, x, y, scale;
  } cases[] = {{8, 6, 0, 0, 1024}, {8, 6, 3, 2, 700},   {7, 5, -4, -3, 1500}, {9, 4, 10, 1, 2048},
               {16, 9, 1, 1, 512}, {5, 5, -2, 6, 3000}, {3, 3, 0, 0, 512}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.sw << "x" << k.sh << " scale " << k.scale);
    const int dw = 24, dh = 14;
    const Img d0 = RandomImg(rng, dw, dh, bpp);
    const Img s0 = RandomImg(rng, k.sw, k.sh, bpp);
    CDirectDrawSurface d, s;
    Make(d, d0);
    Make(s, s0);
    for (int i = 0; i < k.sw * k.sh; ++i) {
      const int kind = rng() % 4;
      // About a quarter of the alphas are 0 and a quarter 255, so that skipped and fully opaque
      // pixels turn up often beside the mixed ones.
      s.GetAlphaPlane().GetPixels()[i] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<u8>(rng());
    }
    for (int i = 0; i < dw * dh; ++i)
      d.GetAlphaPlane().GetPixels()[i] = static_cast<u8>(rng() % 200);
    std::vector<u8> da0(d.GetAlphaPlane().GetPixels(), d.GetAlphaPlane().GetPixels() + dw * dh);

    // What lies beyond the picture (padding, the spare rows of pixels and plane) is zero.
    const u8* bits = s.Lock();
    const int pitch = s.GetPitch();
    // The sample at the last column and row also reads column sw and row sh. The expected values
    // use whatever lies there, so it is checked to be zero before the zoom.
    for (int y = 0; y < k.sh + 2; ++y) {
      for (int b = (y < k.sh ? k.sw * bpp : 0); b < pitch; ++b) ASSERT_EQ(bits[y * pitch + b], 0);
    }
    s.Unlock();
    for (int i = k.sw * k.sh; i < k.sw * (k.sh + 2); ++i)
      ASSERT_EQ(s.GetAlphaPlane().GetPixels()[i], 0);

    ASSERT_EQ(d.ZoomAlphaBlt(k.x, k.y, &s, k.scale), 0u);

    Img want = d0;
    std::vector<u8> da = da0;
    const Raw raw{s.Lock(), pitch, bpp, s.GetAlphaPlane().GetPixels(), k.sw};
    // The size is cut to whole pixels first, and the steps then come from that size. For 8 by 6 at
    // scale 700, W = 5 and du = 524288 / 5 = 104857. The last column has u = 419428, which is
    // source column 6 with fx = 102.
    const int W = k.sw * k.scale / 1024, H = k.sh * k.scale / 1024;
    const u32 du = (static_cast<u32>(k.sw) << 16) / W, dv = (static_cast<u32>(k.sh) << 16) / H;
    for (int j = 0; j < H; ++j) {
      for (int i = 0; i < W; ++i) {
        const int x = k.x + i, y = k.y + j;
        // Clipped pixels are skipped, but u and v still count from the zoom's own corner, so a
        // negative x or y shows the later part of the picture instead of shifting it.
        if (x < 0 || y < 0 || x >= dw || y >= dh) continue;
        const u32 u = i * du, v = j * dv;
        ZoomPixel(f, want.Px(x, y), &da[y * dw + x], raw, u >> 16, v >> 16, (u >> 8) & 0xFF,
                  (v >> 8) & 0xFF);
      }
    }
    s.Unlock();
    EXPECT_EQ(Capture(d).px, want.px);
    EXPECT_EQ(
        std::vector<u8>(d.GetAlphaPlane().GetPixels(), d.GetAlphaPlane().GetPixels() + dw * dh),
        da);
  }
}

TEST_P(ZoomFormatTest, SizesResultsAndLimits) {
  const u32 f = GetParam();
  ScopedSurfaceFormat env(f);
  std::mt19937 rng(f + 59);
  CDirectDrawSurface d, s;
  const Img d0 = RandomImg(rng, 10, 10, Bpp(f));
  Make(d, d0);
  Make(s, RandomImg(rng, 3, 3, Bpp(f)));
  s.GetAlphaPlane().Fill(255);
  // 3 × 256 / 1024 is 0. A width of zero or less gives 1, a height of zero gives 2 and a place off
  // the surface gives 3, and none of these draws.
  EXPECT_EQ(d.ZoomAlphaBlt(0, 0, &s, 256), 1u);  // W = 0
  EXPECT_EQ(d.ZoomAlphaBlt(0, 0, &s, 0), 1u);
  EXPECT_EQ(d.ZoomAlphaBlt(0, 0, &s, -2048), 1u);  // refused, not a negative size
  EXPECT_EQ(d.ZoomAlphaBlt(10, 0, &s, 1024), 3u);
  EXPECT_EQ(Capture(d).px, d0.px);
  EXPECT_EQ(d.ZoomAlphaBlt(0, 0, &s, 512), 0u);  // W = H = 1
  EXPECT_EQ(Capture(d).px != d0.px, true);
  CDirectDrawSurface tall;
  Make(tall, RandomImg(rng, 4, 1, Bpp(f)));
  EXPECT_EQ(d.ZoomAlphaBlt(0, 0, &tall, 512), 2u);  // H = 0

  // A fully transparent source changes nothing; an opaque one at 100 % copies exactly and makes
  // the destination's plane 255.
  Put(d, d0);
  d.GetAlphaPlane().Fill(40);
  CDirectDrawSurface pic;
  const Img p0 = RandomImg(rng, 6, 5, Bpp(f));
  Make(pic, p0);
  pic.GetAlphaPlane().Fill(0);
  EXPECT_EQ(d.ZoomAlphaBlt(2, 3, &pic, 1024), 0u);
  EXPECT_EQ(Capture(d).px, d0.px);
  EXPECT_EQ(d.GetAlphaPlane().GetRow(4)[4], 40);
  // An exact copy is asked for only with three bytes per pixel. The 16-bit formulas darken even at
  // full alpha, and with four bytes the last one is not written.
  if (Bpp(f) == 3) {
    pic.GetAlphaPlane().Fill(255);
    EXPECT_EQ(d.ZoomAlphaBlt(2, 3, &pic, 1024), 0u);
    const Img img = Capture(d);
    for (int y = 0; y < 5; ++y) {
      EXPECT_EQ(std::vector<u8>(img.Px(2, 3 + y), img.Px(8, 3 + y)),
                std::vector<u8>(p0.Px(0, y), p0.Px(6, y)));
    }
    // (7, 7) is the bottom right pixel of the 6 by 5 picture drawn at (2, 3). Its plane held 40,
    // and 40 + 255 is held at 255.
    EXPECT_EQ(d.GetAlphaPlane().GetRow(7)[7], 255);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ZoomFormatTest, ::testing::ValuesIn(opstest::kFormats),
                         opstest::FormatName());

TEST(SampleBilinearTest, CornersAndTable) {
  u8 out = 0;
  // With both fractions 0 the other three corners weigh nothing, and the first must come back
  // unchanged whatever they hold.
  for (int p : {0, 1, 128, 255}) {
    CDirectDrawSurface::SampleBilinear(&out, 0, 0, static_cast<u8>(p), 9, 99, 199,
                                       g_BlendMul8.data());
    EXPECT_EQ(out, p);
  }
  // Traced through Sample, the top row is 4 + 100 = 104, the bottom row is 14 + 125 = 139, and the
  // result is 77 + 34 = 111. The table must truncate each product in the same way to match.
  CDirectDrawSurface::SampleBilinear(&out, 128, 64, 10, 200, 30, 250, g_BlendMul8.data());
  EXPECT_EQ(out, Sample(128, 64, 10, 200, 30, 250));
}

}  // namespace
