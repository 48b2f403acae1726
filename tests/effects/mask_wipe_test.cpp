// The wipes through a grey mask picture, a sliding gradient and a pattern sheet.
#include <gtest/gtest.h>

#include "effects/trans_image_cross.h"
#include "effects/trans_pattern.h"
#include "transition_fixture.h"

namespace {

using tools::GreyPicture;
using transtest::PictureArchive;
using transtest::TransitionFixture;

constexpr i32 kW = 16, kH = 8;

// Mask pictures: one byte a column, screen-sized, smaller and larger than the screen.
PictureArchive MaskArchive() {
  auto columns = [](int x, int) { return x * 17; };
  return PictureArchive({
      {"mask.bmp", tools::WriteBmp24(GreyPicture(kW, kH, columns))},
      {"small.bmp", tools::WriteBmp24(GreyPicture(4, 3, [](int, int) { return 200; }))},
      {"large.bmp", tools::WriteBmp24(GreyPicture(kW + 9, kH + 5, columns))},
      {"grad.bmp", tools::WriteBmp24(GreyPicture(800, 600, [](int, int) { return 100; }))},
  });
}

// The mask byte of picture byte p at level L, written out from the two arithmetics.
u32 MaskByte(bool mmx, u32 p, u32 L) {
  if (L < 256) return mmx ? (p * L) >> 8 : p * L / 255;
  const u32 l = L - 256;
  return mmx ? (255 * l + p * (256 - l)) >> 8 : p - p * l / 255 + l;
}

TEST(TransImageCross, MaskRisesFromBlackThroughThePictureToWhite) {
  PictureArchive arc = MaskArchive();
  for (u32 mmx : {0u, 1u}) {
    TransitionFixture f(kW, kH, arc.Get());
    ScopedMMX force(mmx);
    CTransImageCross wipe(f.env);
    wipe.Start(1000, "mask.bmp", &f.back, &f.old, &f.next, 1);
    for (u32 level : {0u, 1u, 100u, 255u, 256u, 257u, 400u, 510u, 511u}) {
      wipe.BuildMask(level);
      for (i32 x = 0; x < kW; ++x) {
        EXPECT_EQ(wipe.GetMask().GetRow(kH - 1)[x], MaskByte(mmx, x * 17, level))
            << mmx << " level " << level << " x " << x;
      }
    }
  }
}

TEST(TransImageCross, FramesAtVirtualTimesAndTheEnd) {
  PictureArchive arc = MaskArchive();
  TransitionFixture f(kW, kH, arc.Get());
  CTransImageCross wipe(f.env);
  wipe.Start(1000, "mask.bmp", &f.back, &f.old, &f.next, 1);
  f.Wait(wipe);
  // 512 levels over 1000 ms: 1 ms and 1 level a step; mask byte = the pixel (old 0, new 255).
  f.FrameAt(1000, 0);
  EXPECT_EQ(f.At(f.back, 15, 0), 0u);
  for (u32 t : {128u, 255u, 300u, 510u}) {
    f.FrameAt(1000, t);
    for (i32 x : {0, 7, 15}) EXPECT_EQ(f.At(f.back, x, 4), MaskByte(false, x * 17, t)) << t;
  }
  EXPECT_TRUE(f.Listed(wipe));
  f.FrameAt(1000, 511);
  EXPECT_FALSE(f.Listed(wipe));
  EXPECT_EQ(f.At(f.back, 0, 0), 255u);
  EXPECT_EQ(f.waiter.IsWoken(), 1);
}

// Pictures of another size than the screen, or none at all: no byte outside the planes is
// touched (the sanitizer build watches), and bytes the picture does not cover count as 0.
TEST(TransImageCross, MaskPictureOfAnotherSizeOrMissing) {
  PictureArchive arc = MaskArchive();
  struct Case {
    const char* name;
    u32 inside, outside;  // picture byte at (0, 0) and at (kW - 1, kH - 1)
  } cases[] = {{"small.bmp", 200, 0}, {"large.bmp", 0, 15 * 17}, {"none.bmp", 0, 0}};
  for (const Case& c : cases) {
    TransitionFixture f(kW, kH, arc.Get());
    CTransImageCross wipe(f.env);
    wipe.Start(1000, c.name, &f.back, &f.old, &f.next, 1);
    f.FrameAt(1000, 300);
    EXPECT_EQ(f.At(f.back, 0, 0), MaskByte(false, c.inside, 300)) << c.name;
    EXPECT_EQ(f.At(f.back, kW - 1, kH - 1), MaskByte(false, c.outside, 300)) << c.name;
  }
}

TEST(TransImageCross2, TotalStepsFromTheScreenSideAndRefusedDirections) {
  PictureArchive arc = MaskArchive();
  TransitionFixture f(800, 600, arc.Get());
  CTransImageCross2 wipe(f.env);
  for (auto [direction, total] : {std::pair{0, 300}, {1, 225}, {2, 300}, {3, 225}}) {
    EXPECT_EQ(wipe.Start(1000, "grad.bmp", &f.back, &f.old, &f.next, direction, 1), 1);
    EXPECT_EQ(wipe.GetTotalSteps(), total);
  }
  for (i32 direction : {-1, 4}) {
    TransitionFixture g(kW, kH, arc.Get());
    CTransImageCross2 refused(g.env);
    EXPECT_EQ(refused.Start(1000, "grad.bmp", &g.back, &g.old, &g.next, direction, 1), 0);
    EXPECT_FALSE(g.Listed(refused));
    EXPECT_EQ(g.chain.GetCount(), 0u);
    EXPECT_EQ(g.busy.Get(), 0u);
  }
}

// The gradient (all 100) slides in 8 pixels a step; the mask shows where it is.
TEST(TransImageCross2, MaskAsTheGradientCrossesTheScreen) {
  PictureArchive arc = MaskArchive();
  TransitionFixture f(800, 600, arc.Get());
  struct Case {
    i32 direction, s, split;
    u32 low, high;  // mask before the split column (or row), and from it to the end
  } cases[] = {
      {0, 0, 400, 0, 0},       {0, 50, 400, 100, 0},    {0, 100, 400, 100, 100},
      {0, 150, 400, 255, 100}, {0, 200, 400, 255, 255}, {0, 300, 400, 255, 255},
      {2, 0, 400, 0, 0},       {2, 50, 400, 0, 100},    {2, 150, 400, 100, 255},
      {2, 200, 400, 255, 255}, {1, 0, 300, 0, 0},       {1, 37, 296, 100, 0},
      {1, 75, 300, 100, 100},  {1, 112, 296, 255, 100}, {1, 150, 300, 255, 255},
      {3, 0, 300, 0, 0},       {3, 37, 304, 0, 100},    {3, 112, 304, 100, 255},
      {3, 150, 300, 255, 255},
  };
  CTransImageCross2 wipe(f.env);
  for (const Case& c : cases) {
    wipe.Start(1000, "grad.bmp", &f.back, &f.old, &f.next, c.direction, 1);
    wipe.BuildMask(c.s);
    const CPlane8& m = wipe.GetMask();
    const bool across = c.direction % 2 == 0;
    const i32 end = across ? 799 : 599;
    auto at = [&](i32 i) { return u32{across ? m.GetRow(10)[i] : m.GetRow(i)[10]}; };
    for (i32 i : {0, c.split - 1, c.split, end}) {
      EXPECT_EQ(at(i), i < c.split ? c.low : c.high) << c.direction << " s " << c.s << " " << i;
    }
  }
}

TEST(TransImageCross2, RunsToTheNewPicture) {
  PictureArchive arc = MaskArchive();
  TransitionFixture f(800, 600, arc.Get());
  CTransImageCross2 wipe(f.env);
  wipe.Start(600, "grad.bmp", &f.back, &f.old, &f.next, 0, 1);  // 2 ms a step
  f.FrameAt(1000, 200);                                         // s 100: all the gradient
  EXPECT_EQ(f.At(f.back, 0, 0), 100u);
  EXPECT_EQ(f.At(f.back, 799, 599), 100u);
  f.FrameAt(1000, 599);
  EXPECT_TRUE(f.Listed(wipe));
  f.FrameAt(1000, 600);
  EXPECT_FALSE(f.Listed(wipe));
  EXPECT_EQ(f.At(f.back, 799, 599), 255u);
}

// A sheet of four 50 × 40 cells; cell k is black with alpha 60 × k, so a tile over the white
// new picture shows 255 − 60 × k.
PictureArchive PatternArchive() {
  auto cells = [](int x, int) { return 60 * (x / 50); };
  tools::Picture sheet = GreyPicture(200, 40, cells, true);
  for (auto& b : sheet.bgr) b = 0;
  return PictureArchive({{"pattern.bmp", tools::WriteBmp24(sheet)}});
}

TEST(TransPattern, ColumnsAndRowsRoundToNearest) {
  PictureArchive arc = PatternArchive();
  TransitionFixture f(800, 600, arc.Get());
  struct Case {
    i32 w, h, columns, rows;
  } cases[] = {{300, 200, 3, 3},   {350, 250, 2, 2}, {100, 100, 8, 6}, {800, 600, 1, 1},
               {1700, 1300, 0, 0}, {1, 1, 800, 600}, {533, 240, 2, 3}};
  for (const Case& c : cases) {
    CTransPattern pattern(f.env);
    EXPECT_EQ(pattern.Start(1000, "pattern.bmp", 4, c.w, c.h, &f.back, &f.next, 1), 1);
    EXPECT_EQ(pattern.GetColumns(), c.columns) << c.w;
    EXPECT_EQ(pattern.GetRows(), c.rows) << c.h;
    f.tasks.RemoveTask(&pattern);
  }
  for (auto [n, w, h] : {std::tuple{0, 50, 40}, {-1, 50, 40}, {4, 0, 40}, {4, 50, 0}}) {
    CTransPattern refused(f.env);
    EXPECT_EQ(refused.Start(1000, "pattern.bmp", n, w, h, &f.back, &f.next, 1), 0);
    EXPECT_FALSE(f.Listed(refused));
  }
}

TEST(TransPattern, CellsInTurnOverTheTilesAndTheUncoveredBorder) {
  PictureArchive arc = PatternArchive();
  TransitionFixture f(230, 90, arc.Get());  // 230 / 50 + 0.5: 5 columns; 90 / 40 + 0.5: 2 rows
  CTransPattern pattern(f.env);
  pattern.Start(1000, "pattern.bmp", 4, 50, 40, &f.back, &f.next, 1);
  f.Wait(pattern);
  f.FrameAt(1000, 0);  // steps 0: the new picture
  EXPECT_EQ(f.At(f.back, 229, 89), 255u);
  f.Fill(f.back, 77);
  for (auto [t, k] : {std::pair{250u, 1u}, {499u, 1u}, {500u, 2u}}) {
    f.FrameAt(1000, t);
    EXPECT_EQ(f.At(f.back, 0, 0), 255 - 60 * k) << t;
    EXPECT_EQ(f.At(f.back, 229, 79), 255 - 60 * k) << t;  // last column cut at the edge
    EXPECT_EQ(f.At(f.back, 229, 80), 77u) << t;           // below the two rows: untouched
  }
  f.FrameAt(1000, 750);
  EXPECT_FALSE(f.Listed(pattern));
  EXPECT_EQ(f.At(f.back, 120, 50), 255 - 60 * 3u);
  EXPECT_EQ(f.waiter.IsWoken(), 1);
}

}  // namespace
