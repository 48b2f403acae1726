#include "platform/surface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PixelMemoryTest, LayoutAlignmentAndSpareRows) {
  for (u32 format : {0u, 555u, 565u, 888u, 8888u}) {
    plat::PixelMemory m;
    ASSERT_TRUE(m.Allocate(13, 5, format, 16)) << format;
    const plat::PixelMap& map = m.Map();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(map.bits) % 32, 0u);
    EXPECT_EQ(map.pitch % 16, 0);
    EXPECT_GE(map.pitch, 13 * plat::BytesPerPixel(format));
    for (int i = 0; i < map.pitch * 7; ++i) ASSERT_EQ(map.bits[i], 0);
  }
  plat::PixelMemory m;
  EXPECT_FALSE(m.Allocate(0, 5, 8888, 4));
  EXPECT_FALSE(m.Allocate(5, 5, 1234, 4));
  EXPECT_FALSE(m.Allocate(0x7FFFFFFF, 0x7FFFFFFF, 8888, 4));
  EXPECT_TRUE(m.Empty());
  auto dib = plat::CreateDibSection(5, 2);
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->Map().pitch, 16);
}

TEST(PixelFormatTest, ConversionTable) {
  struct Case {
    u32 format;
    plat::Bgr in;
    std::vector<u8> stored;
    plat::Bgr back;
  };
  const Case cases[] = {
      {555, {0xFF, 0xFF, 0xFF}, {0xFF, 0x7F}, {0xF8, 0xF8, 0xF8}},
      {565, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF}, {0xF8, 0xFC, 0xF8}},
      {565, {0x07, 0x03, 0x07}, {0x00, 0x00}, {0, 0, 0}},
      {565, {0x08, 0x04, 0x08}, {0x21, 0x08}, {0x08, 0x04, 0x08}},
      {555, {0x00, 0xFF, 0x00}, {0xE0, 0x03}, {0, 0xF8, 0}},
      {888, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
      {8888, {1, 2, 3}, {1, 2, 3, 0}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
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
  for (int i = 0; i < 2; ++i) b.Map().Row(i)[0] = b.Map().Row(i)[3] = 0x40;
  const plat::DeviceContext da{a.Map()}, db{b.Map()};
  ASSERT_TRUE(plat::BitBlt(da, 3, 3, 4, 4, db, 0, 0));
  EXPECT_EQ(a.Map().Row(3)[12], 0x40);
  EXPECT_EQ(a.Map().Row(3)[15], 0);
  ASSERT_TRUE(plat::BitBlt(da, -1, 0, 4, 4, db, 0, 0));
  EXPECT_EQ(a.Map().Row(0)[0], 0x40);  // source column 1
  EXPECT_FALSE(plat::BitBlt(da, 0, 0, 1, 1, plat::DeviceContext{}, 0, 0));
}

TEST(DirectDrawTest, SurfacesLoseAndRestore) {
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
  locked.lpSurface[0] = 9;
  dd->LoseAllSurfaces();
  EXPECT_EQ(system->Lock(&locked), plat::DD_OK);
  EXPECT_EQ(video->Lock(&locked), plat::DDERR_SURFACELOST);
  EXPECT_EQ(video->Restore(), plat::DD_OK);
  ASSERT_EQ(video->Lock(&locked), plat::DD_OK);
  EXPECT_EQ(locked.lpSurface[0], 0);
}

}  // namespace
