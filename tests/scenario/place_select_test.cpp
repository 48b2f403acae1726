// The place selection: panels registered, removed and offered by the executor, and a place
// taken by the mouse, on the in-game screen over the sample disc.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/mouse.h"
#include "tests/scenario/game_main_fixture.h"

namespace {

struct PlaceFixture : scenario::CommandFixture {
  const PlaceRecord& Place(int i) { return State().places[i]; }
  void AddFour() {
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      Exec("<SltPlaceAdd " + n + ",place_chr" + n + ".bmp,place_panel" + n + ".bmp,場所" + n + ">");
    }
  }
};

TEST(PlaceSelect, AddStandsTheCharacterAndFillsTheRecord) {
  PlaceFixture f;
  f.Exec("<SltPlaceAddR 0,place_chr0.bmp,place_panel0.bmp,場所後,sub.txt>");
  const LayerRecord& layer = f.Prepared(1);
  // 300 × 500: centred on x = 200, standing on the bottom edge.
  EXPECT_EQ(layer.x, 50);
  EXPECT_EQ(layer.y, 100);
  EXPECT_STREQ(layer.picture, "place_chr0.bmp");
  const PlaceRecord& p = f.Place(0);
  EXPECT_EQ(p.inUse, 1);
  EXPECT_EQ(p.rFlag, 1);
  EXPECT_STREQ(p.script, "sub.txt");
  EXPECT_STREQ(p.label, "場所後");
  EXPECT_STREQ(p.character, "place_chr0.bmp");
  EXPECT_STREQ(p.panel, "place_panel0.bmp");
  const auto& e = f.pict->Entries().at("place_chr0.bmp");
  EXPECT_EQ(f.System().SeenFlags[e.ordinal], 1u);

  f.Exec("<SltPlaceAdd 0,place_chr1.bmp,place_panel1.bmp,x>");
  EXPECT_EQ(f.Place(0).rFlag, 0);
  EXPECT_EQ(f.Place(0).script[0], 0);

  // Numbers outside 0-3 touch nothing; a long name is cut inside its field.
  f.Exec("<SltPlaceAdd 4,place_chr1.bmp,place_panel1.bmp,x>");
  EXPECT_EQ(f.Prepared(5).picture[0], 0);
  f.Exec("<SltPlaceAdd 1,place_chr1.bmp," + std::string(40, 'p') + ",x>");
  EXPECT_EQ(std::strlen(f.Place(1).panel), 31u);
  EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));
}

TEST(PlaceSelect, DelOneOrAll) {
  PlaceFixture f;
  f.AddFour();
  f.Exec("<SltPlaceDel 2>");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(f.Place(i).inUse, i == 2 ? 0 : 1) << i;
    EXPECT_EQ(f.Place(i).panel[0] == 0, i == 2) << i;
    EXPECT_EQ(f.Prepared(i + 1).slot == -1, i == 2) << i;
  }
  f.Exec("<SltPlaceDel 9>");
  EXPECT_EQ(f.Place(3).inUse, 1);
  f.State().placeCount = 3;
  f.Exec("<SltPlaceDel ALL>");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.Place(i).inUse, 0);
  EXPECT_EQ(f.State().placeCount, 0);
  EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));
}

// SltPlaceRun draws the panels into the background, hides the window frame and the characters
// and fades in; a click on a panel takes the place and puts the scene back.
TEST(PlaceSelect, RunOffersThePanelsAndAClickTakesAPlace) {
  PlaceFixture f;
  f.Exec("<ChrSetPry 3,2,1,0,4>");
  f.AddFour();
  f.Exec("<SltPlaceDel 1>");
  f.effects.fades.clear();
  f.data->ParseLine(f.State(), "<SltPlaceRun bg_room.bmp>", 25);
  f.screen->ExecCommand(f.State());
  GameState& s = f.State();
  EXPECT_EQ(s.placeCount, 3);
  EXPECT_EQ(s.savedFrameShown, 1);
  EXPECT_EQ(s.windowLayers[0].shown, 0);
  EXPECT_EQ(s.savedPriorities[0], 4);
  EXPECT_EQ(s.savedPriorities[3], 1);
  for (int i : {0, 2, 3}) EXPECT_EQ(f.Prepared(i + 1).priority, -1) << i;
  ASSERT_EQ(f.effects.fades.size(), 1u);
  EXPECT_EQ(f.effects.fades[0], 500u);
  EXPECT_TRUE(f.screen->IsWaiting());
  // Panel 2's frame colour at its top-left corner, in the background's picture and the scene.
  CDirectDrawSurface* bg = f.Probe().Slots().GetSurface(f.Prepared(0).slot);
  EXPECT_EQ(scenario::Pixel(*bg, 401 + 2, 317 + 2), 0x232D69u);
  EXPECT_EQ(scenario::Pixel(*f.screen->GetSceneImage(), 401 + 2, 317 + 2), 0x232D69u);

  // The interpreter's result turns the selection on; the fade ends.
  s.selectionMode = 3;
  f.screen->GetWaitLink().SetWoken(1);
  f.screen->GetWaitLink().SetWaiting(1);
  f.Frame();
  // The mouse over panel 3 brings its character forward; panel 1 is not registered.
  g_Mouse.SetPos(431 + 320, 439 + 109);
  f.Frame();
  EXPECT_EQ(s.hoveredPanel, 3);
  EXPECT_EQ(f.Prepared(4).priority, 100);
  EXPECT_EQ(f.Prepared(1).priority, -1);
  g_Mouse.SetPos(371 + 10, 195 + 10);
  f.Frame();
  EXPECT_EQ(s.hoveredPanel, -1);

  // A click beside the panels takes nothing; one on panel 0 jumps to its label.
  f.Probe().Click();
  f.Frame();
  EXPECT_EQ(s.selectionMode, 3);
  g_Mouse.SetPos(341 + 100, 73 + 50);
  f.Probe().Click();
  f.Frame();
  EXPECT_EQ(s.selectionMode, 0);
  EXPECT_EQ(s.windowLayers[0].shown, 1);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(f.Prepared(i).slot, -1) << i;
  EXPECT_EQ(f.Prepared(1).priority, 4);
  EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));
}

}  // namespace
