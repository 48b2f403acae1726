// The choice box's strips, hit tests and mask keys.
#include "adv/scene/select.h"

#include <gtest/gtest.h>

#include "engine/scoped_surface_format.h"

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

}  // namespace
