/*
 * Checks pixel storage, format conversion, blits and surface loss against expected bytes. The copy
 * tests run a fast blit or row conversion and a slow reference side by side: source and targets
 * get known byte patterns, the reference draws the same request one pixel at a time through
 * ReadPixel and WritePixel, and rows are then compared bytewise. That makes the conversion table
 * the base of the rest, since the reference is only as right as those two calls. The last test
 * moves from raw pictures to DirectDraw surfaces and follows one through lock, loss and restore.
 */
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/pixel_convert.h"

namespace {

// Rows the maker writes whole are left as the heap gives them; their padding and the rows after
// them are zero even in a block reused from a freed one full of other bytes.
TEST(PixelMemoryTest, RowsWrittenLeaveOnlyTheirPixelsUncleared) {
  // One format each of two, three and four bytes per pixel, so the 13-pixel row ends at byte 26,
  // 39 or 52, never on the 16-byte row alignment, and there is padding to check.
  for (u32 format : {555u, 888u, 8888u}) {
    for (i32 written : {5, 3}) {
      for (int round = 0; round < 2; ++round) {  // the second block is most likely the first's
        plat::PixelMemory m;
        ASSERT_TRUE(m.Allocate(13, 5, format, 16, written)) << format;
        const plat::PixelMap& map = m.Map();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(map.bits) % 32, 0u);
        const int rowBytes = 13 * plat::BytesPerPixel(format);
        for (int y = 0; y < 7; ++y) {
          // A row below the written count is checked from its first padding byte on, since its
          // pixels may hold anything; later rows are checked from byte 0. With 3 written, rows 3
          // to 6 must be zero throughout, rows 5 and 6 being spare rows beyond the height.
          for (int x = y < written ? rowBytes : 0; x < map.pitch; ++x) {
            ASSERT_EQ(map.Row(y)[x], 0) << format << " row " << y << " byte " << x;
          }
        }
        // Dirties the whole block, spare rows included, just before m frees it at the end of the
        // round. Without this, the next round could find zeros that Allocate never wrote.
        std::memset(map.bits, 0xAB, static_cast<std::size_t>(map.pitch) * 7);
      }
    }
  }
}

TEST(PixelMemoryTest, LayoutAlignmentAndSpareRows) {
  for (u32 format : {0u, 555u, 565u, 888u, 8888u}) {
    plat::PixelMemory m;
    ASSERT_TRUE(m.Allocate(13, 5, format, 16)) << format;
    const plat::PixelMap& map = m.Map();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(map.bits) % 32, 0u);
    EXPECT_EQ(map.pitch % 16, 0);
    EXPECT_GE(map.pitch, 13 * plat::BytesPerPixel(format));
    // Seven rows for a height of five: the two spare rows can be addressed too, and with no
    // written count given every byte starts as zero.
    for (int i = 0; i < map.pitch * 7; ++i) ASSERT_EQ(map.bits[i], 0);
  }
  plat::PixelMemory m;
  // Refused in turn: a zero width, an unknown format, and a size whose byte count does not fit in
  // 32 bits. A refused request leaves the memory empty.
  EXPECT_FALSE(m.Allocate(0, 5, 8888, 4));
  EXPECT_FALSE(m.Allocate(5, 5, 1234, 4));
  EXPECT_FALSE(m.Allocate(0x7FFFFFFF, 0x7FFFFFFF, 8888, 4));
  EXPECT_TRUE(m.Empty());
  auto dib = plat::CreateDibSection(5, 2);
  ASSERT_TRUE(dib);
  // Five 24-bit pixels take 15 bytes, which a four-byte row alignment rounds up to 16.
  EXPECT_EQ(dib->Map().pitch, 16);
}

TEST(PixelFormatTest, ConversionTable) {
  struct Case {
    u32 format;
    plat::Bgr in;
    std::vector<u8> stored;
    plat::Bgr back;
  };
  // Narrow formats drop each channel's low bits and are stored low byte first. For 565, {0x08,
  // 0x04, 0x08} gives blue 1, green 1 << 5 and red 1 << 11, so 0x0821, stored as 0x21, 0x08.
  // Reading shifts back with zeros below, which is why 0xFF returns as 0xF8, or 0xFC for the
  // six-bit green.
  const Case cases[] = {
      {555, {0xFF, 0xFF, 0xFF}, {0xFF, 0x7F}, {0xF8, 0xF8, 0xF8}},
      {565, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF}, {0xF8, 0xFC, 0xF8}},
      {565, {0x07, 0x03, 0x07}, {0x00, 0x00}, {0, 0, 0}},
      {565, {0x08, 0x04, 0x08}, {0x21, 0x08}, {0x08, 0x04, 0x08}},
      {555, {0x00, 0xFF, 0x00}, {0xE0, 0x03}, {0, 0xF8, 0}},
      {888, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
      {0, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
      {8888, {1, 2, 3}, {1, 2, 3, 0}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    // The filler shows that writing 8888 sets the fourth byte to 0 instead of leaving it. The
    // resize below cuts the buffer to the bytes the format uses.
    std::vector<u8> px(4, 0xEE);
    plat::WritePixel(px.data(), c.format, c.in);
    px.resize(plat::BytesPerPixel(c.format));
    EXPECT_EQ(px, c.stored) << c.format;
    const plat::Bgr back = plat::ReadPixel(px.data(), c.format);
    EXPECT_EQ(back.b, c.back.b) << c.format;
    EXPECT_EQ(back.g, c.back.g) << c.format;
    EXPECT_EQ(back.r, c.back.r) << c.format;
  }
}

TEST(PixelFormatTest, BitBltClipsToBothPictures) {
  plat::PixelMemory a, b;
  ASSERT_TRUE(a.Allocate(4, 4, 8888, 4));
  ASSERT_TRUE(b.Allocate(2, 2, 0, 4));
  // Bytes 0 and 3 are the blue of both 24-bit pixels in the row.
  for (int i = 0; i < 2; ++i) b.Map().Row(i)[0] = b.Map().Row(i)[3] = 0x40;
  const plat::DeviceContext da{a.Map()}, db{b.Map()};
  // Of the 4 × 4 request only target pixel (3, 3) lies inside a, so its blue lands at byte 3 * 4 =
  // 12 and its fourth byte, 15, stays 0.
  ASSERT_TRUE(plat::BitBlt(da, 3, 3, 4, 4, db, 0, 0));
  EXPECT_EQ(a.Map().Row(3)[12], 0x40);
  EXPECT_EQ(a.Map().Row(3)[15], 0);
  ASSERT_TRUE(plat::BitBlt(da, -1, 0, 4, 4, db, 0, 0));
  EXPECT_EQ(a.Map().Row(0)[0], 0x40);  // source column 1
  EXPECT_FALSE(plat::BitBlt(da, 0, 0, 1, 1, plat::DeviceContext{}, 0, 0));
}

// Pixel (x + i, y + j) takes source pixel (sx + i * sw / w, sy + j * sh / h), where both lie in
// their pictures; every other pixel is left as it was.
void StretchByPixel(const plat::PixelMap& dst, int x, int y, int w, int h,
                    const plat::PixelMap& src, int sx, int sy, int sw, int sh) {
  const int db = plat::BytesPerPixel(dst.format), sb = plat::BytesPerPixel(src.format);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // Multiplying before dividing keeps the fraction: going from 12 to 24 columns, i = 5 gives 5
      // * 12 / 24 = 2, while sw / w alone would be 0. The offset is added after the division, so a
      // negative sx does not change the rounding.
      const long u = sx + static_cast<long>(i) * sw / w, v = sy + static_cast<long>(j) * sh / h;
      // Clipping skips pixels without moving the mapping, because i and j still count from the
      // unclipped corner. At x = -3 with sx = 1 and 12 columns doubled, the first visible column
      // has i = 3 and reads source column 2.
      if (x + i < 0 || x + i >= dst.width || y + j < 0 || y + j >= dst.height || u < 0 ||
          u >= src.width || v < 0 || v >= src.height) {
        continue;
      }
      plat::WritePixel(dst.Row(y + j) + (x + i) * db, dst.format,
                       plat::ReadPixel(src.Row(v) + u * sb, src.format));
    }
  }
}

// Fills the pixel bytes only, so padding keeps the zeros from Allocate. Neighbouring bytes and
// rows differ, which makes a copy shifted by one visible, and the fourth byte of 8888 gets a value
// too.
void FillPattern(const plat::PixelMap& m, int seed) {
  for (int y = 0; y < m.height; ++y) {
    for (int b = 0; b < m.width * plat::BytesPerPixel(m.format); ++b) {
      m.Row(y)[b] = static_cast<u8>(seed + 37 * y + 11 * b + (b * y) % 7);
    }
  }
}

TEST(PixelFormatTest, StretchBltMatchesThePixelDefinition) {
  struct Case {
    u32 dstFormat, srcFormat;
    int x, y, w, h, sx, sy, sw, sh;
  };
  // In the third case columns i = 0 to 4 map to source columns -2 and -1 and are skipped; drawing
  // starts at i = 5, where -2 + 5 * 12 / 30 = 0, which is target column 10.
  const Case cases[] = {
      {8888, 0, 0, 0, 24, 20, 0, 0, 12, 10},       // doubled, DIB into 32-bit
      {565, 0, -3, -2, 24, 20, 1, 1, 12, 10},      // clipped at the top left
      {555, 8888, 5, 4, 30, 30, -2, -3, 12, 10},   // source partly outside
      {0, 565, 0, 0, 7, 5, 0, 0, 16, 12},          // shrunk
      {888, 555, 2, 1, 13, 17, 3, 2, 5, 9},        // odd ratios
      {8888, 8888, 10, 10, 40, 40, 0, 0, 16, 12},  // clipped at the bottom right
  };
  for (const Case& c : cases) {
    plat::PixelMemory src, got, want;
    ASSERT_TRUE(src.Allocate(16, 12, c.srcFormat, 4));
    ASSERT_TRUE(got.Allocate(20, 18, c.dstFormat, 4));
    ASSERT_TRUE(want.Allocate(20, 18, c.dstFormat, 4));
    FillPattern(src.Map(), 1);
    // Both targets start from the same pattern, unlike the source's, so a pixel that should have
    // been left alone but was drawn shows up as a difference.
    FillPattern(got.Map(), 2);
    FillPattern(want.Map(), 2);
    ASSERT_TRUE(plat::StretchBlt(plat::DeviceContext{got.Map()}, c.x, c.y, c.w, c.h,
                                 plat::DeviceContext{src.Map()}, c.sx, c.sy, c.sw, c.sh));
    StretchByPixel(want.Map(), c.x, c.y, c.w, c.h, src.Map(), c.sx, c.sy, c.sw, c.sh);
    for (int y = 0; y < 18; ++y) {
      // Comparing the full pitch also catches writes into the padding.
      ASSERT_EQ(0, std::memcmp(got.Map().Row(y), want.Map().Row(y), got.Map().pitch))
          << "formats " << c.dstFormat << " from " << c.srcFormat << ", at " << c.x << "," << c.y
          << ", row " << y;
    }
  }
}

// The copies convert a row at a time; each pair of formats must give what the pixel-by-pixel
// definition gives, the fourth byte of 8888 included.
TEST(PixelFormatTest, CopiesConvertEveryPairOfFormatsAsThePixelDefinition) {
  const u32 formats[] = {0, 555, 565, 888, 8888};
  for (u32 dstFormat : formats) {
    for (u32 srcFormat : formats) {
      plat::PixelMemory src, got, want;
      ASSERT_TRUE(src.Allocate(9, 5, srcFormat, 4));
      ASSERT_TRUE(got.Allocate(9, 5, dstFormat, 4));
      ASSERT_TRUE(want.Allocate(9, 5, dstFormat, 4));
      FillPattern(src.Map(), 5);
      // BitBlt between the same layouts moves the bytes as they are.
      const bool sameLayout = srcFormat == dstFormat || (plat::BytesPerPixel(srcFormat) == 3 &&
                                                         plat::BytesPerPixel(dstFormat) == 3);
      for (const bool stretch : {false, true}) {
        // The reference would clear the fourth byte of 8888 and the unused top bit of 555, which a
        // plain byte copy keeps, so the two need not agree here.
        if (!stretch && sameLayout) continue;
        FillPattern(got.Map(), 6);
        FillPattern(want.Map(), 6);
        const plat::DeviceContext to{got.Map()}, from{src.Map()};
        ASSERT_TRUE(stretch ? plat::StretchBlt(to, 1, 0, 8, 5, from, 0, 0, 4, 5)
                            : plat::BitBlt(to, 1, 0, 8, 5, from, 0, 0));
        // A source width of 8 makes the reference a one-to-one copy, and 4 doubles each column.
        // Target column 0 lies outside the request and must keep its pattern.
        StretchByPixel(want.Map(), 1, 0, 8, 5, src.Map(), 0, 0, stretch ? 4 : 8, 5);
        for (int y = 0; y < 5; ++y) {
          ASSERT_EQ(0, std::memcmp(got.Map().Row(y), want.Map().Row(y), got.Map().pitch))
              << "formats " << dstFormat << " from " << srcFormat << ", stretched " << stretch
              << ", row " << y;
        }
      }
    }
  }
}

// 24-bit rows widened to 32 bits go four pixels at a time with a tail pixel by pixel: every
// length gives the definition's bytes and writes nothing past the row.
TEST(PixelFormatTest, RowsOfEveryLengthWidenAsThePixelDefinition) {
  for (const u32 srcFormat : {0u, 888u}) {
    for (int n = 0; n <= 40; ++n) {
      // The 16 extra bytes are a guard: they must still be 0xAB afterwards. At n = 0 the guard is
      // all there is, so nothing may be written.
      std::vector<u8> src(3 * n), got(4 * n + 16, 0xAB), want(4 * n + 16, 0xAB);
      for (int b = 0; b < 3 * n; ++b) src[b] = static_cast<u8>(7 + 29 * b);
      plat::ConvertRow(got.data(), 8888, src.data(), srcFormat, n);
      for (int k = 0; k < n; ++k) {
        plat::WritePixel(&want[4 * k], 8888, plat::ReadPixel(&src[3 * k], srcFormat));
      }
      EXPECT_EQ(got, want) << "from " << srcFormat << ", " << n << " pixels";
    }
  }
}

TEST(PixelFormatTest, StretchBltWithinOnePictureReadsWhatEarlierRowsDrew) {
  plat::PixelMemory pic, want;
  ASSERT_TRUE(pic.Allocate(8, 8, 8888, 4));
  ASSERT_TRUE(want.Allocate(8, 8, 8888, 4));
  FillPattern(pic.Map(), 3);
  FillPattern(want.Map(), 3);
  // Doubled downwards over itself: each row drawn becomes a source row two rows on.
  ASSERT_TRUE(plat::StretchBlt(plat::DeviceContext{pic.Map()}, 0, 1, 8, 7,
                               plat::DeviceContext{pic.Map()}, 0, 0, 8, 4));
  // The reference draws top down in place, so order matters: target row 3 reads row 1, which
  // already holds row 0's colours. A blit that buffered its source first would put the old row 1
  // there and fail.
  StretchByPixel(want.Map(), 0, 1, 8, 7, want.Map(), 0, 0, 8, 4);
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(0, std::memcmp(pic.Map().Row(y), want.Map().Row(y), pic.Map().pitch)) << y;
  }
}

TEST(DirectDrawTest, SurfacesLoseAndRestore) {
  // Sets the screen format for this test's scope; the 565 masks expected below, for the display
  // and the locked surface, follow from it.
  plat::ScopedScreenPixelFormat f(565);
  std::unique_ptr<plat::DirectDraw> dd;
  ASSERT_EQ(plat::DirectDraw::Create(&dd), plat::DD_OK);
  plat::DDPIXELFORMAT display;
  dd->GetDisplayPixelFormat(&display);
  EXPECT_EQ(display.dwGBitMask, 0x7E0u);
  plat::DDSURFACEDESC desc;
  desc.dwFlags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
  desc.dwWidth = 3;
  desc.dwHeight = 2;
  desc.ddsCaps = plat::DDSCAPS_VIDEOMEMORY;
  std::unique_ptr<plat::DirectDrawSurface> video, system;
  ASSERT_EQ(dd->CreateSurface(desc, &video), plat::DD_OK);
  desc.ddsCaps = plat::DDSCAPS_SYSTEMMEMORY;
  ASSERT_EQ(dd->CreateSurface(desc, &system), plat::DD_OK);
  plat::DDSURFACEDESC locked;
  ASSERT_EQ(video->Lock(&locked), plat::DD_OK);
  EXPECT_EQ(locked.dwWidth, 3);
  EXPECT_EQ(locked.ddpfPixelFormat.dwRBitMask, 0xF800u);
  // A nonzero mark, so that the 0 read after Restore shows the old contents are gone.
  locked.lpSurface[0] = 9;
  dd->LoseAllSurfaces();
  // Only the video memory surface is lost. It refuses to lock until Restore, while the system
  // memory one locks as before.
  EXPECT_EQ(system->Lock(&locked), plat::DD_OK);
  EXPECT_EQ(video->Lock(&locked), plat::DDERR_SURFACELOST);
  EXPECT_EQ(video->Restore(), plat::DD_OK);
  ASSERT_EQ(video->Lock(&locked), plat::DD_OK);
  EXPECT_EQ(locked.lpSurface[0], 0);
}

}  // namespace
