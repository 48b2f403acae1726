/*
 * Steps a scripted scene through twelve frames and prints script progress, layer state and one
 * scene pixel after each, as a trace to read; it asserts nothing.
 */
#include <gtest/gtest.h>

#include "tests/scenario/game_main_fixture.h"
TEST(Dbg, A) {
  scenario::GameMainFixture f;
  f.screen->StartScript("layers.txt");
  // Bound by reference, so each print sees the state the latest Frame left.
  GameState& s = f.State();
  for (int i = 0; i < 12; ++i) {
    f.Frame();
    printf(
        "frame %d pos %d wait %u reveal %d bg slot %d name %s order %d %d %d scene %p w %d pix "
        "%06x\n",
        i, s.position, f.screen->GetScriptWait(), f.screen->GetRevealState(),
        s.shownSet.layers[0].slot, s.shownSet.layers[0].picture, s.shownSet.order[0],
        s.shownSet.order[1], s.shownSet.order[5], (void*)f.screen->GetSceneImage()->GetBits(),
        f.screen->GetSceneImage()->GetWidth(), scenario::Pixel(*f.screen->GetSceneImage(), 5, 590));
  }
  // Layer 0's slot as of the twelfth frame; the same point, 5,590, is read as in the scene, so the
  // two pixels compare directly.
  auto* img = f.screen->GetSlots().GetSurface(s.shownSet.layers[0].slot);
  printf("bg img %p %d %d fmt %u pix %06x\n", (void*)img->GetBits(), img->GetWidth(),
         img->GetHeight(), img->GetPixelFormat(), scenario::Pixel(*img, 5, 590));
}
