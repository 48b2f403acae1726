// The sample's layer script played frame by frame: layers set, shown, moved with each easing,
// tinted, reordered, inverted and deleted, with the slot counts checked at every wait.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/scenario/game_main_fixture.h"

namespace {

using scenario::GameMainFixture;

// Position after s of d frames from a to b with the easing (0 linear, 1 in, 2 out), straight
// from the formulas: v = (b - a) / d; linear s·v; ease-in s·(a'·s); ease-out D - r·(a'·r), with
// D = d·v, a' = D / d², r = d - s; truncated toward zero; the target from s = d on.
int Expected(int a, int b, int s, int d, int easing) {
  if (s >= d) return b;
  const double v = (b - a) * (1.0 / d);
  if (v == 0.0) return a;
  const double D = d * v, k = D / (d * d);
  double off = s * v;
  if (easing == 1) off = s * (k * s);
  if (easing == 2) off = D - (d - s) * (k * (d - s));
  return a + static_cast<int>(std::trunc(off));
}

struct MoveCase {
  int layer, frames, x0, y0, x1, y1, easeX, easeY;
};

TEST(LayerScript, PlaysFrameByFrameWithPositionsAndSlotCounts) {
  GameMainFixture f;
  ASSERT_TRUE(f.script && f.pict && f.pict2);
  ASSERT_EQ(f.screen->StartScript("layers.txt"), 1);
  CGameMain& g = *f.screen;
  EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));

  // Background and two characters, shown by UpDate.
  ASSERT_TRUE(f.RunToWait());
  EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));
  EXPECT_STREQ(f.Shown(0).picture, "bg_room.bmp");
  EXPECT_STREQ(f.Shown(1).picture, "chr_rumei.bmp");
  EXPECT_STREQ(f.Shown(2).picture, "chr_kana.bmp");
  EXPECT_EQ(f.Shown(1).blitMode, 2);  // the character brought its alpha plane
  EXPECT_EQ(f.Shown(0).blitMode, 0);
  EXPECT_EQ(f.Shown(1).x, 100);
  EXPECT_EQ(f.Shown(2).x, 500);
  // Shown and prepared share each picture: count 2.
  EXPECT_EQ(f.Slot(f.Shown(1).slot).refCount, 2);
  EXPECT_EQ(f.Slot(f.Shown(1).slot).width, 240);
  // The scene: the room's floor at the bottom left, character 0's head at its position.
  f.Frame();
  EXPECT_EQ(scenario::Pixel(*g.GetSceneImage(), 5, 590), 0x785032u);
  EXPECT_EQ(scenario::Pixel(*g.GetSceneImage(), 100 + 120, 100 + 90), 0xFADCBEu);
  EXPECT_EQ(scenario::Pixel(f.back, 220, 190), 0xFADCBEu);

  // Three moves, one after the other: each runs its frames, then the next line is read.
  f.Probe().Click();
  const MoveCase moves[] = {{1, 10, 100, 100, 300, 60, 0, 0},
                            {2, 8, 500, 100, 400, 120, 1, 2},
                            {0, 4, 0, 0, -40, 0, 2, 1}};
  for (const MoveCase& m : moves) {
    SCOPED_TRACE(m.layer);
    // The frame that reads the move line.
    f.Frame();
    for (int guard = 0; !f.Probe().Mover(m.layer).active && guard < 5; ++guard) f.Frame();
    ASSERT_TRUE(f.Probe().Mover(m.layer).active);
    EXPECT_EQ(f.Shown(m.layer).x, m.x1);  // the layer already holds its target
    for (int s = 1; s <= m.frames; ++s) {
      f.Frame();  // drawing steps the mover once
      EXPECT_EQ(f.Probe().Mover(m.layer).x,
                f.Probe().Mover(m.layer).active ? Expected(m.x0, m.x1, s, m.frames, m.easeX) : m.x1)
          << s;
      if (f.Probe().Mover(m.layer).active) {
        EXPECT_EQ(f.Probe().Mover(m.layer).y, Expected(m.y0, m.y1, s, m.frames, m.easeY)) << s;
        EXPECT_EQ(f.screen->GetScriptWait(), 1u);
      }
    }
    EXPECT_FALSE(f.Probe().Mover(m.layer).active);
    EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));
  }
  ASSERT_TRUE(f.RunToWait());
  EXPECT_EQ(f.Shown(1).x, 300);
  EXPECT_EQ(f.Shown(0).x, -40);

  // Tint and drawing order.
  ASSERT_TRUE(f.ClickToWait());
  EXPECT_EQ(f.Shown(1).tintLevel, 128);
  EXPECT_EQ(f.Shown(1).tintOn, 1);
  EXPECT_EQ(f.Shown(2).priority, 1);
  EXPECT_EQ(f.Shown(1).priority, 2);
  EXPECT_EQ(f.Shown(3).priority, -1);
  EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));
  // Head of character 0 at (300 + 120, 60 + 90): skin mixed halfway to red.
  f.Frame();
  const u32 tinted = scenario::Pixel(*g.GetSceneImage(), 420, 150);
  // Each byte d·(1 - 128/255) + c·128/255 by the blend tables: (250, 220, 190) toward red.
  EXPECT_EQ(tinted, (253u << 16) | (110u << 8) | 95u);

  // Negative, then one character deleted.
  ASSERT_TRUE(f.ClickToWait());
  EXPECT_EQ(f.Shown(0).slot != -1, true);
  EXPECT_EQ(f.Shown(2).slot, -1);
  EXPECT_EQ(f.State().shownSet.invert, 0);
  EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));

  // All deleted and a colour background; the script ends and the screen clears.
  const int before = f.Probe().Slots().CountUsed();
  f.Probe().Click();
  for (int i = 0; i < 20 && !f.Probe().ScriptEnded(); ++i) f.Frame();
  ASSERT_EQ(f.Probe().ScriptEnded(), 1u);
  EXPECT_EQ(f.Shown(0).blitMode, 2);  // the colour background
  f.Frame();
  EXPECT_EQ(g.GetKill(), 1u);
  EXPECT_EQ(f.Probe().Slots().CountUsed(), 0);
  EXPECT_GT(before, 0);
}

}  // namespace
