// The choice box's strips, hit tests and mask keys.
#include "adv/scene/select.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "adv/script/archive_key.h"
#include "engine/arc_file.h"
#include "engine/scoped_surface_format.h"
#include "tests/shared/test_folder.h"
#include "tools/lib/bmp_writer.h"

namespace {

TEST(ChoiceBox, StripsAndHitTests) {
  GameState state{};
  CSelect box;
  for (u32 i = 0; i < 3; ++i) ASSERT_EQ(box.AddChoice(i, 1, "a"), 1u);
  EXPECT_EQ(box.AddChoice(5, 1, "a"), 0u);
  EXPECT_EQ(box.ChoiceY(0), 236);
  EXPECT_EQ(box.ChoiceY(2), 302);
  EXPECT_EQ(box.ChoiceY(3), -1);
  state.choices[2].noLabel = 1;
  struct {
    i32 x, y, want;
  } cases[] = {{400, 269, 0},  {400, 270, 1}, {100, 280, -1}, {669, 280, 1},  {670, 280, 1},
               {671, 280, -1}, {130, 236, 0}, {400, 235, -1}, {400, 310, -1}, {400, 336, -1}};
  for (const auto& c : cases) {
    RECT r{};
    EXPECT_EQ(box.HitTest(state, c.x, c.y, &r), c.want) << c.x << "," << c.y;
    if (c.want >= 0) {
      EXPECT_EQ(r.top, box.ChoiceY(c.want));
    }
  }
  // Ids 1, 0, 1: two strips, and the search stops at the empty slot.
  CSelect gap;
  gap.AddChoice(0, 1, "a");
  gap.AddChoice(2, 1, "b");
  EXPECT_EQ(gap.ChoiceY(0), 251);
  EXPECT_EQ(gap.ChoiceY(1), 284);
  EXPECT_EQ(gap.HitTest(state, 400, 290, nullptr), -1);
}

TEST(ChoiceBox, MaskKeysByColourAndAnUnreadablePixelSelectsNothing) {
  ScopedSurfaceFormat env(plat::kFormat8888);
  CSelect box;
  box.SetMaskColor(3, 255, 0, 0);
  EXPECT_EQ(box.SetMaskColor(16, 1, 1, 1), 0u);
  // No mask picture: the pixel cannot be read, and the red key is not hit.
  EXPECT_EQ(box.HitTestMask(10, 10), -1);
}

// A mask made for 32-bit colour works on a 16-bit screen too: the picture keeps its colours as
// the screen's format stores them, and each key is compared as that format would store it.
TEST(ChoiceBox, MaskKeysMatchInEveryScreenFormat) {
  CArcFile pict;
  pict.SetKey(kGameArchiveKey);
  ASSERT_EQ(pict.Open(ZEL_BINARY_DIR "/disc/Pict.arc"), 1u);
  // Keys whose low bits a 16-bit pixel drops, one a pixel, and a pixel of no key.
  const u8 rgb[][3] = {{13, 77, 201}, {250, 3, 129}, {9, 250, 17}, {100, 100, 100}};
  tools::Picture own{4, 1, {}, {}};
  for (const auto& c : rgb) own.bgr.insert(own.bgr.end(), {c[2], c[1], c[0]});
  const std::filesystem::path folder = TestFolder("zel_select");
  std::filesystem::create_directories(folder);
  const std::string ownPath = (folder / "mask.bmp").string();
  std::string error;
  ASSERT_TRUE(tools::SaveBmp24(ownPath, own, &error)) << error;
  for (u32 format : {plat::kFormat8888, plat::kFormat888, plat::kFormat565, plat::kFormat555,
                     plat::kFormatDib}) {
    SCOPED_TRACE(format);
    ScopedSurfaceFormat env(format);
    CSelect box;
    // The sample's map with the keys its script sets: north red, south blue, the road between.
    box.LoadMask("mask_map.bmp", &pict);
    box.SetMaskColor(0, 255, 0, 0);
    box.SetMaskColor(1, 0, 0, 255);
    EXPECT_EQ(box.HitTestMask(400, 100), 0);
    EXPECT_EQ(box.HitTestMask(400, 500), 1);
    EXPECT_EQ(box.HitTestMask(400, 300), -1);
    box.ClearMaskColors();
    box.LoadMask(ownPath.c_str(), nullptr);
    for (u32 i = 0; i < 3; ++i) box.SetMaskColor(i + 5, rgb[i][0], rgb[i][1], rgb[i][2]);
    for (i32 x = 0; x < 3; ++x) EXPECT_EQ(box.HitTestMask(x, 0), x + 5) << "pixel " << x;
    EXPECT_EQ(box.HitTestMask(3, 0), -1);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
