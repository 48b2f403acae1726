/*
 * Checks the two clippers against tables of worked cases, and the 8-bit plane against expected
 * bytes and result codes. Each table row is fed to a clipper, and positions are compared just for
 * the cases that leave something visible. The plane tests go from allocation through filling and
 * copying to blits, including a saturating sum and a blit of a plane onto itself. Result 0 means
 * success for the plane's calls, whereas the clippers return 1 when something is left to draw.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/pixel/clip.h"
#include "engine/pixel/plane8.h"

namespace {

// A rectangle x, y, w, h is cut to a bound of bw by bh. The offsets tell how far into the
// rectangle its visible part starts: x = -5 with width 10 gives outX 0, offX 5 and outW 5.
struct RectCase {
  i32 x, y, bw, bh, w, h;
  u32 result;
  i32 outX, outY, offX, offY, outW, outH;
};

TEST(ClipTest, ClipBltRectTable) {
  const RectCase cases[] = {
      {-5, 0, 100, 100, 10, 10, 1, 0, 0, 5, 0, 5, 10},
      {95, 0, 100, 100, 10, 10, 1, 95, 0, 0, 0, 5, 10},
      {100, 0, 100, 100, 10, 10, 0, 0, 0, 0, 0, 0, 0},
      {-10, 0, 100, 100, 10, 10, 0, 0, 0, 0, 0, 0, 0},  // x + width - 1 < 0
      {-9, -9, 100, 100, 10, 10, 1, 0, 0, 9, 9, 1, 1},
      {-5, -5, 4, 4, 20, 20, 1, 0, 0, 5, 5, 4, 4},  // wider than the bound on both sides
      {0, 0, 100, 100, 0, 10, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 100, 10, 10, 0, 0, 0, 0, 0, 0, 0},
      {10, 20, 100, 100, 30, 40, 1, 10, 20, 0, 0, 30, 40},
  };
  for (const RectCase& c : cases) {
    ClipRect r{c.x, c.y, c.bw, c.bh, c.w, c.h, 0, 0, 0, 0, 0, 0};
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    ASSERT_EQ(ClipBltRect(r), c.result);
    // The size is compared for hidden rectangles too, where it has to be 0.
    EXPECT_EQ(r.outWidth, c.outW);
    EXPECT_EQ(r.outHeight, c.outH);
    if (c.result) {
      EXPECT_EQ(r.outX, c.outX);
      EXPECT_EQ(r.outY, c.outY);
      EXPECT_EQ(r.offsetX, c.offX);
      EXPECT_EQ(r.offsetY, c.offY);
    }
  }
}

// The destination is dw by dh and the source image sw by sh; a cut on either side moves both
// origins and shrinks the common size.
struct BltCase {
  i32 x, y, w, h, dw, dh, sx, sy, sw, sh;
  u32 result;
  i32 ox, oy, osx, osy, ow, oh;
};

TEST(ClipTest, ClipBltTable) {
  // In the last case the destination and the source both start at -5. One cut of 5 brings both to
  // 0, so the size is 10 - 5 = 5; counting the cut once for each side would leave nothing.
  const BltCase cases[] = {
      // The source partly outside its image shifts the destination by the same amount.
      {20, 20, 10, 10, 100, 100, -3, 0, 50, 50, 1, 23, 20, 0, 0, 7, 10},
      // A 100 x 100 picture to (-20, 10) on 800 x 600.
      {-20, 10, 100, 100, 800, 600, 0, 0, 100, 100, 1, 0, 10, 20, 0, 80, 100},
      {0, 600, 100, 100, 800, 600, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0},
      // Both clipped: destination at the right edge, source at its bottom edge.
      {790, 0, 20, 20, 800, 600, 0, 95, 100, 100, 1, 790, 0, 0, 95, 10, 5},
      {0, 0, 10, 10, 800, 600, 100, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0},
      {-5, -5, 10, 10, 800, 600, -5, -5, 100, 100, 1, 0, 0, 0, 0, 5, 5},
  };
  for (const BltCase& c : cases) {
    BltClip b = MakeBltClip(c.x, c.y, c.w, c.h, c.dw, c.dh, c.sx, c.sy, c.sw, c.sh);
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " from " << c.sx << "," << c.sy);
    ASSERT_EQ(ClipBltRecord(b), c.result);
    if (!c.result) continue;
    EXPECT_EQ(b.outDstX, c.ox);
    EXPECT_EQ(b.outDstY, c.oy);
    EXPECT_EQ(b.outSrcX, c.osx);
    EXPECT_EQ(b.outSrcY, c.osy);
    EXPECT_EQ(b.outWidth, c.ow);
    EXPECT_EQ(b.outHeight, c.oh);
  }
}

TEST(Plane8Test, CreateFreeAndLayout) {
  CPlane8 p;
  EXPECT_EQ(p.GetRow(0), nullptr);
  ASSERT_EQ(p.Create(5, 3), 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p.GetPixels()) % 8, 0u);
  EXPECT_EQ(p.GetRow(2), p.GetPixels() + 10);
  // Three rows and two spare ones, 5 bytes each, make 25 bytes; rows are packed without padding.
  for (int i = 0; i < 5 * 5; ++i) EXPECT_EQ(p.GetPixels()[i], 0) << i;  // spare rows too
  // A plane that holds pixels refuses a new Create with 1 until it is freed; sizes that are not
  // positive give 2.
  EXPECT_EQ(p.Create(5, 3), 1u);
  EXPECT_EQ(p.Free(), 0u);
  EXPECT_EQ(p.Create(0, 3), 2u);
  EXPECT_EQ(p.Create(-1, 3), 2u);
  EXPECT_EQ(p.Create(7, 2), 0u);
  EXPECT_EQ(p.GetWidth(), 7);
}

TEST(Plane8Test, CreateToFillZeroesTheSpareRowsOfAReusedBlock) {
  constexpr i32 kW = 40, kH = 30;
  for (int round = 0; round < 2; ++round) {  // the second plane most likely gets the first's block
    CPlane8 p;
    ASSERT_EQ(p.CreateToFill(kW, kH), 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p.GetPixels()) % 8, 0u);
    EXPECT_EQ(p.GetRow(kH - 1), p.GetPixels() + (kH - 1) * kW);
    // Bytes 0 to 1199 are the picture, left for the caller to fill, so just the spare bytes 1200
    // to 1279 must be 0.
    for (int i = kW * kH; i < kW * (kH + 2); ++i) ASSERT_EQ(p.GetPixels()[i], 0) << i;
    // Dirties the spare rows as well, so that a reused block would show 0xAB in the next round if
    // they were not cleared.
    std::memset(p.GetPixels(), 0xAB, kW * (kH + 2));
    EXPECT_EQ(p.CreateToFill(kW, kH), 1u);
  }
}

TEST(Plane8Test, CreateFromRowsAndCopy) {
  const u8 rows[] = {1, 2, 3, 4, 5, 6};  // rows 0..2 of a 2 x 3 picture, bottom-up
  CPlane8 p;
  ASSERT_EQ(p.CreateFromBottomUp(2, 3, rows), 0u);
  EXPECT_EQ(p.GetRow(0)[0], 5);
  EXPECT_EQ(p.GetRow(0)[1], 6);
  EXPECT_EQ(p.GetRow(2)[0], 1);
  // The count must be exactly 2 * 3 = 6; a refused copy leaves the old pixels in place.
  EXPECT_EQ(p.CopyFrom(rows, 5), 2u);
  EXPECT_EQ(p.GetRow(0)[0], 5);
  EXPECT_EQ(p.CopyFrom(rows, 6), 0u);
  // CopyFrom keeps the row order, unlike CreateFromBottomUp, which put 5 and 6 into row 0.
  EXPECT_EQ(p.GetRow(0)[0], 1);
  CPlane8 empty;
  EXPECT_EQ(empty.CopyFrom(rows, 6), 1u);
  EXPECT_EQ(empty.SafeFill(3), 1u);

  const u8 rgb[] = {9, 0, 0, 8, 0, 0, 7, 0, 0, 6, 0, 0};  // 2 x 2, blue bytes 9 8 / 7 6
  CPlane8 blue;
  ASSERT_EQ(blue.CreateFromRGB24(rgb, 2, 2), 0u);
  EXPECT_EQ(blue.GetRow(1)[0], 7);
  EXPECT_EQ(blue.GetRow(1)[1], 6);
  EXPECT_EQ(blue.CreateFromRGB24(rgb, 2, 2), 1u);
}

TEST(Plane8Test, FillRect) {
  CPlane8 p;
  ASSERT_EQ(p.Create(4, 4), 0u);
  EXPECT_EQ(p.FillRect(10, 10, 3, 3, 9), 1u);
  // Columns -1 to 1 and rows -1 to 0 are cut to columns 0 and 1 of row 0, so two bytes are set.
  EXPECT_EQ(p.FillRect(-1, -1, 3, 2, 9), 0u);
  const u8 expected[16] = {9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(p.GetPixels(), expected, 16), 0);
}

TEST(Plane8Test, BltResultsAndSaturatingAdd) {
  CPlane8 a, b, empty;
  ASSERT_EQ(a.Create(7, 2), 0u);
  ASSERT_EQ(b.Create(7, 2), 0u);
  // The codes tell the refusals apart: 2 for an empty target, 3 for an empty source, 4 for nothing
  // left after clipping and 1 for an unknown mode. Mode 0 copies and mode 1 adds.
  EXPECT_EQ(empty.Blt(0, 0, 1, 1, &a, 0, 0, 0), 2u);
  EXPECT_EQ(a.Blt(0, 0, 1, 1, &empty, 0, 0, 0), 3u);
  EXPECT_EQ(a.Blt(7, 0, 1, 1, &b, 0, 0, 0), 4u);
  EXPECT_EQ(a.Blt(0, 0, 1, 1, &b, 0, 0, 2), 1u);
  // Width 7: four bytes word-wide and three one by one; both halves saturate alike.
  const u8 da[7] = {200, 100, 0, 255, 200, 100, 1};
  const u8 db[7] = {56, 100, 0, 255, 56, 100, 254};
  std::memcpy(a.GetRow(0), da, 7);
  std::memcpy(b.GetRow(0), db, 7);
  ASSERT_EQ(a.Blt(0, 0, 7, 1, &b, 0, 0, 1), 0u);
  // 200 + 56 = 256 is held at 255, while 1 + 254 reaches 255 exactly; no carry may spill into the
  // neighbouring byte.
  const u8 sum[7] = {255, 200, 0, 255, 255, 200, 255};
  EXPECT_EQ(std::memcmp(a.GetRow(0), sum, 7), 0);
}

TEST(Plane8Test, SaturatingAddMatchesBytewiseSum) {
  std::mt19937 rng(7);
  std::vector<u8> a(67), b(67);
  for (int round = 0; round < 200; ++round) {
    for (auto& v : a) v = static_cast<u8>(rng());
    // About a third of these bytes get 248 to 255, so that many sums saturate.
    for (auto& v : b) v = static_cast<u8>(rng() % 3 == 0 ? 255 - (rng() & 7) : rng());
    // n is at most 66 of 67 bytes, so comparing the whole buffer also catches a write past the
    // end.
    const int n = static_cast<int>(rng() % 67);
    std::vector<u8> expected = a;
    for (int i = 0; i < n; ++i) expected[i] = static_cast<u8>(std::min(255, a[i] + b[i]));
    SaturatingAddBytes(a.data(), b.data(), n);
    ASSERT_EQ(a, expected);
  }
}

TEST(Plane8Test, OverlappingBltOntoItself) {
  CPlane8 p;
  ASSERT_EQ(p.Create(4, 4), 0u);
  for (int i = 0; i < 16; ++i) p.GetPixels()[i] = static_cast<u8>(i);
  // Source and target overlap, and the result must come from the old pixels. Copying rows from the
  // top down would read row 1 after it had changed and put 8 4 0 1 into row 2 instead of 8 4 5 6.
  ASSERT_EQ(p.Blt(1, 1, 3, 3, &p, 0, 0, 0), 0u);
  const u8 expected[16] = {0, 1, 2, 3, 4, 0, 1, 2, 8, 4, 5, 6, 12, 8, 9, 10};
  EXPECT_EQ(std::memcmp(p.GetPixels(), expected, 16), 0);
}

}  // namespace
