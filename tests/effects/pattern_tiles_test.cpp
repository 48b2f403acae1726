// The pattern wipe draws a row of tiles as one strip: the same pixels as one blit per tile, for
// any cell size, without a blit per tile (cells one pixel wide would make 480,000 a frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "effects/trans_pattern.h"
#include "transition_fixture.h"

namespace {

using transtest::PictureArchive;
using transtest::TransitionFixture;

// A sheet of 3 cells of 5 × 4 whose colour and alpha vary per pixel, so a misplaced tile shows.
PictureArchive Sheet() {
  tools::Picture sheet = tools::GreyPicture(
      15, 4, [](int x, int y) { return (x * 37 + y * 91) & 255; }, true);
  for (std::size_t i = 0; i < sheet.bgr.size(); ++i) sheet.bgr[i] = static_cast<u8>(i * 29);
  return PictureArchive({{"sheet.bmp", tools::WriteBmp24(sheet)}});
}

// Every tile blitted on its own, as the cells are drawn one by one.
void TileByTile(CDirectDrawSurface& target, CDirectDrawSurface& next, CDirectDrawSurface& sheet,
                i32 k, i32 cw, i32 ch, i32 columns, i32 rows) {
  for (i32 r = 0; r < rows; ++r) {
    for (i32 c = 0; c < columns; ++c) {
      const i32 x = c * cw, y = r * ch;
      const i32 w = std::min(cw, target.GetWidth() - x), h = std::min(ch, target.GetHeight() - y);
      target.Blt(x, y, w, h, &next, x, y, 0);
      target.Blt(x, y, w, h, &sheet, k * cw, 0, 2);
    }
  }
}

bool SamePixels(CDirectDrawSurface& a, CDirectDrawSurface& b) {
  const std::size_t bytes = static_cast<std::size_t>(a.GetPitch()) * a.GetHeight();
  const bool same = std::memcmp(a.Lock(), b.Lock(), bytes) == 0;
  a.Unlock();
  b.Unlock();
  return same;
}

TEST(TransPattern, StripsDrawWhatTileByTileWould) {
  PictureArchive arc = Sheet();
  struct Case {
    i32 w, h;  // the cell size given to Start; the sheet's cells are 5 × 4
  } cases[] = {{5, 4}, {1, 1}, {3, 7}, {2, 3}, {6, 4}, {5, 40}, {13, 2}, {30, 9}};
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    for (const Case& c : cases) {
      TransitionFixture f(29, 17, arc.Get(), format);
      u8* bits = f.next.Lock();  // a new picture of every byte value, not one grey
      for (i32 i = 0; i < f.next.GetPitch() * 17; ++i) bits[i] = static_cast<u8>(i * 7);
      f.next.Unlock();
      CTransPattern pattern(f.env);
      ASSERT_EQ(pattern.Start(1000, "sheet.bmp", 3, c.w, c.h, &f.back, &f.next, 1), 1);
      CDirectDrawSurface sheet, reference;
      sheet.Load("sheet.bmp", arc.Get());
      reference.Create(29, 17, plat::DDSCAPS_SYSTEMMEMORY);
      for (i32 k : {0, 1, 2, 1}) {
        f.Fill(f.back, 77);
        f.Fill(reference, 77);
        pattern.DrawTiles(k);
        TileByTile(reference, f.next, sheet, k, c.w, c.h, pattern.GetColumns(), pattern.GetRows());
        EXPECT_TRUE(SamePixels(f.back, reference))
            << format << " " << c.w << "x" << c.h << " k " << k;
      }
      f.tasks.RemoveTask(&pattern);
    }
  }
}

// The last of the largest cell count lies far past the sheet: a skip draws it as the empty cell
// it is, the new picture whole, without the cell's x overflowing.
TEST(TransPattern, ACellFarPastTheSheetIsEmpty) {
  PictureArchive arc = Sheet();
  TransitionFixture f(29, 17, arc.Get());
  CTransPattern pattern(f.env);
  ASSERT_EQ(pattern.Start(1000, "sheet.bmp", 2147483647, 2, 3, &f.back, &f.next, 1), 1);
  f.Send(WM_LBUTTONUP);
  f.FrameAt(1000, 1);
  EXPECT_FALSE(f.Listed(pattern));
  EXPECT_TRUE(SamePixels(f.back, f.next));
}

// One-pixel cells on the whole screen: every pixel is its own tile of the cell's one pixel.
TEST(TransPattern, OnePixelCellsCoverTheScreen) {
  tools::Picture sheet = tools::GreyPicture(
      2, 1, [](int x, int) { return x ? 255 : 0; }, true);
  std::fill(sheet.bgr.begin(), sheet.bgr.end(), 0);
  PictureArchive arc({{"dots.bmp", tools::WriteBmp24(sheet)}});
  TransitionFixture f(800, 600, arc.Get());
  CTransPattern pattern(f.env);
  pattern.Start(20, "dots.bmp", 2, 1, 1, &f.back, &f.next, 1);
  EXPECT_EQ(pattern.GetColumns() * pattern.GetRows(), 480000);
  f.FrameAt(1000, 10);  // cell 1: opaque black everywhere
  EXPECT_FALSE(f.Listed(pattern));
  for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {400, 300}}) EXPECT_EQ(f.At(f.back, x, y), 0u);
}

}  // namespace
