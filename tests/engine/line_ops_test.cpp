// The lit lines: clipping with outcodes (also of far endpoints), the Bresenham walk, the lit
// pixel of every format and the masks that skip pixels.
#include "engine/pixel/line_ops.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "engine/direct_draw_surface.h"
#include "engine/scoped_surface_format.h"
#include "pixel_ops_test_util.h"

namespace {

using namespace opstest;
using Points = std::set<std::pair<int, int>>;

Points Walk(int x0, int y0, int x1, int y1) {
  Points p;
  WalkLine(x0, y0, x1, y1, [&](i32 x, i32 y) { p.insert({x, y}); });
  return p;
}

// The pixels of a surface that differ from zero.
Points Lit(CDirectDrawSurface& s) {
  const Img img = Capture(s);
  Points p;
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      for (int b = 0; b < img.bpp; ++b) {
        if (img.Px(x, y)[b]) {
          p.insert({x, y});
          break;
        }
      }
    }
  }
  return p;
}

TEST(LineOpsTest, ClipLineCases) {
  struct Case {
    i32 x0, y0, x1, y1;
    i32 result, cx0, cy0, cx1, cy1;
  } cases[] = {
      {1, 2, 50, 60, 0, 1, 2, 50, 60},                  // inside
      {-10, 5, 10, 5, 1, 0, 5, 10, 5},                  // left end moved
      {10, 5, 150, 5, 1, 10, 5, 99, 5},                 // right end moved
      {-10, -10, -1, 50, -1, 0, 0, 0, 0},               // both left
      {5, -20, 60, -1, -1, 0, 0, 0, 0},                 // both above
      {-10, -10, 109, 109, 1, 0, 0, 99, 99},            // through two corners
      {-50, 60, 60, -50, 1, 0, 10, 10, 0},              // diagonal across a corner
      {-30, 120, 10, 110, -1, 0, 0, 0, 0},              // below and left: misses
      {-2000000000, 7, 2000000000, 7, 1, 0, 7, 99, 7},  // far ends: no 32-bit overflow
      {50, -2000000000, 50, 2000000000, 1, 50, 0, 50, 99},
      {-2000000000, -2000000000, 2000000000, 2000000000, 1, 0, 0, 99, 99},
  };
  for (const Case& c : cases) {
    i32 x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
    const i32 r = ClipLine(x0, y0, x1, y1, 0, 0, 99, 99);
    EXPECT_EQ(r, c.result) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    if (r >= 0 && c.result >= 0) {
      EXPECT_EQ((std::vector<i32>{x0, y0, x1, y1}), (std::vector<i32>{c.cx0, c.cy0, c.cx1, c.cy1}))
          << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
  }
  i32 x = 0, y = 0;
  // Left edge: y = y0 + ((y1 − y0) × (edge − x0)) / (x1 − x0), truncated toward zero.
  EXPECT_EQ(ClipLineEdge(1, -3, 0, 4, -5, &x, &y, 0, -10, 99, 99), 0);
  EXPECT_EQ(y, 0 + (-5 * 3) / 7);
  EXPECT_EQ(ClipLineEdge(1, -3, 0, 4, 50, &x, &y, 0, 0, 99, 10), -1);  // y 21 is below the window
}

TEST(LineOpsTest, BresenhamPlotsBothEnds) {
  EXPECT_EQ(Walk(3, 3, 3, 3), (Points{{3, 3}}));
  // The error starts at −dx (not −dx / 2), so the first step comes early and the walk depends
  // on the direction.
  EXPECT_EQ(Walk(0, 0, 4, 2), (Points{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  EXPECT_EQ(Walk(4, 2, 0, 0), (Points{{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}));
  EXPECT_EQ(Walk(0, 0, 1, 3), (Points{{0, 0}, {0, 1}, {1, 2}, {1, 3}}));
  EXPECT_EQ(Walk(2, 5, 2, 1).size(), 5u);
}

class LineFormatTest : public ::testing::TestWithParam<u32> {};

TEST_P(LineFormatTest, ClippedLineAndLitPixel) {
  const u32 f = GetParam();
  ScopedSurfaceFormat env(f);
  CDirectDrawSurface s;
  ASSERT_EQ(s.Create(100, 100, 0x800), 0u);
  EXPECT_EQ(s.DrawLine(-10, 5, 10, 5, 200), 0u);
  Points want;
  for (int x = 0; x <= 10; ++x) want.insert({x, 5});
  EXPECT_EQ(Lit(s), want);
  EXPECT_EQ(s.DrawLine(3, -9, 60, -2, 200), 0u);  // wholly above: nothing, 0
  EXPECT_EQ(s.DrawLine(40, 40, 40, 40, 200), 0u);
  want.insert({40, 40});
  EXPECT_EQ(Lit(s), want);

  // The lit pixel on a known colour.
  std::mt19937 rng(f);
  const Img d0 = RandomImg(rng, 100, 100, Bpp(f));
  Put(s, d0);
  const int level = 77;
  s.DrawLine(20, 30, 20, 30, level);
  const u8* p = d0.Px(20, 30);
  std::vector<u8> lit(p, p + Bpp(f));
  if (f == 565) {
    const u32 d = Get16(p), grey = Get16(Encode(565, level, level, level).data());
    u32 out = 0;
    for (const Ch& c : Channels(565))
      out |= std::min(c.max, ((d >> c.shift) & c.max) + ((grey >> c.shift) & c.max)) << c.shift;
    Set16(lit.data(), out);
  } else if (f == 555) {
    u32 out = 0;
    for (const Ch& c : Channels(555))
      out |= (((Get16(p) & c.Mask()) * (256 - level) + c.Mask() * level) >> 8) & c.Mask();
    Set16(lit.data(), out);
  } else {
    for (auto& b : lit) b = static_cast<u8>(Inv(b, level) + level);
  }
  const Img after = Capture(s);
  const u8* got = after.Px(20, 30);
  EXPECT_EQ(std::vector<u8>(got, got + Bpp(f)), lit);
}

TEST_P(LineFormatTest, MasksSkipPixels) {
  const u32 f = GetParam();
  ScopedSurfaceFormat env(f);
  CDirectDrawSurface s;
  ASSERT_EQ(s.Create(20, 20, 0x800), 0u);
  // The picture's own plane: the display kernels plot only where it is 0, the DIB where it is
  // not 255.
  s.GetAlphaPlane().GetRow(3)[4] = 128;
  s.GetAlphaPlane().GetRow(3)[5] = 255;
  s.DrawLine(0, 3, 9, 3, 90);
  Points lit = Lit(s);
  EXPECT_EQ(lit.count({4, 3}), f == 0 ? 1u : 0u);
  EXPECT_EQ(lit.count({5, 3}), 0u);
  EXPECT_EQ(lit.count({6, 3}), 1u);

  CPlane8 mask;
  mask.Create(20, 20);
  mask.Fill(255);
  EXPECT_EQ(s.DrawMaskedLine(0, 10, 19, 10, 90, &mask), 0u);
  EXPECT_EQ(Lit(s), lit);
  CPlane8 none;
  s.DrawMaskedLine(0, 12, 19, 12, 90, &none);  // a mask without pixels forbids nothing
  EXPECT_EQ(Lit(s).size(), lit.size() + 20);

  // Where a smaller mask does not reach, it forbids nothing.
  CPlane8 small;
  small.Create(10, 4);
  small.Fill(255);
  Points want = Lit(s);
  s.DrawMaskedLine(0, 2, 19, 2, 90, &small);
  s.DrawMaskedLine(5, 0, 5, 19, 90, &small);
  for (int x = 10; x < 20; ++x) want.insert({x, 2});
  for (int y = 4; y < 20; ++y) want.insert({5, y});
  EXPECT_EQ(Lit(s), want);
}

INSTANTIATE_TEST_SUITE_P(Formats, LineFormatTest, ::testing::ValuesIn(opstest::kFormats),
                         opstest::FormatName());

}  // namespace
