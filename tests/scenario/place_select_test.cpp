// The place selection: panels registered, removed and offered by the executor, and a place
// taken by the mouse, on the in-game screen over the sample disc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
  // Place 0 leads to a page that leaves the background alone.
  f.Exec("<SltPlaceAdd 0,place_chr0.bmp,place_panel0.bmp,文章,text.txt>");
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

  // A click beside the panels takes nothing; one on panel 0 jumps to its page and draws the
  // panels whole into the background again (here blanked to show it).
  f.Probe().Click();
  f.Frame();
  EXPECT_EQ(s.selectionMode, 3);
  bg->FillRect(0, 0, 800, 600, 0, 0, 0);
  g_Mouse.SetPos(341 + 100, 73 + 50);
  f.Probe().Click();
  f.Frame();
  EXPECT_EQ(s.selectionMode, 0);
  EXPECT_STREQ(s.scriptName, "text.txt");
  ASSERT_EQ(bg, f.Probe().Slots().GetSurface(f.Prepared(0).slot));
  EXPECT_EQ(scenario::Pixel(*bg, 401 + 2, 317 + 2), 0x232D69u);
  EXPECT_EQ(scenario::Pixel(*bg, 371 + 2, 195 + 2), 0u) << "panel 1 is not registered";
  EXPECT_EQ(s.windowLayers[0].shown, 1);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(f.Prepared(i).slot, -1) << i;
  EXPECT_EQ(f.Prepared(1).priority, 4);
  EXPECT_TRUE(SlotCountsMatchLayers(f.State(), f.Probe().Slots()));
}

// The panels' slide, set going by hand: each panel waits its delay in frames, then moves one
// offset step a frame, drawn at x + offset²; no highlight while they move; once all four stand
// they are in the background and the highlight is back.
TEST(PlaceSelect, PanelsSlideInAndStandInTheBackground) {
  PlaceFixture f;
  f.Exec("<BgSetColor 0,0,0>");
  f.AddFour();
  GameState& s = f.State();
  f.screen->ShowPlacePanels(nullptr, s, 0);
  s.selectionMode = 3;
  s.hoveredPanel = 0;
  g_Mouse.SetPos(341 + 100, 73 + 50);
  PlaceSlide& slide = f.Probe().Slide();
  slide.active = 1;
  slide.delays = {0, 3, 6, 9};
  slide.offsets = {12, 12, 12, 12};
  const u32 frameColour[4] = {0x64281E, 0x1E5028, 0x232D69, 0x5F4B14};
  CDirectDrawSurface& scene = *f.screen->GetSceneImage();
  CDirectDrawSurface& bg = *f.Probe().Slots().GetSurface(f.Prepared(0).slot);
  // A panel's left edge at x: its frame there, the black background just left of it. The
  // background is drawn through its opaque alpha plane, which takes up to 1 off each byte.
  auto near = [](u32 a, u32 b) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 1) return false;
    }
    return true;
  };
  auto edgeAt = [&](CDirectDrawSurface& image, int i, i32 x) {
    const i32 y = PlacePanelY(i) + 50;
    return near(scenario::Pixel(image, x, y), frameColour[i]) &&
           scenario::Pixel(image, x - 1, y) == 0;
  };
  for (int n = 1; n <= 21; ++n) {
    f.Frame();
    ASSERT_EQ(slide.active, 1u) << n;
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << "frame " << n << " panel " << i);
      // Frames 0 .. n-1 have run; panel i moved in those past its delay.
      const int offset = std::max(0, 12 - std::max(0, n - 1 - slide.delays[i]));
      EXPECT_EQ(slide.offsets[i], offset);
      EXPECT_TRUE(edgeAt(scene, i, PlacePanelX(i) + offset * offset));
    }
    EXPECT_EQ(scenario::Pixel(scene, 338, 100), 0u) << "no highlight while they move";
  }
  EXPECT_EQ(scenario::Pixel(bg, 341 + 2, 73 + 2), 0u) << "not in the background yet";
  f.Frame();
  EXPECT_EQ(slide.active, 0u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(edgeAt(bg, i, PlacePanelX(i))) << i;
    // Panel 0 under the mouse has its highlight just left of it.
    if (i > 0) {
      EXPECT_TRUE(edgeAt(scene, i, PlacePanelX(i))) << i;
    }
  }
  EXPECT_TRUE(near(scenario::Pixel(scene, 341, 73 + 50), frameColour[0]));
  EXPECT_NE(scenario::Pixel(scene, 338, 100), 0u);
}

// A game saved while the panels are offered loads with them drawn into both backgrounds and
// the characters hidden; the mouse on a panel shows the prepared scene with its highlight.
TEST(PlaceSelect, AGameSavedInThePlaceSelectionLoadsWithItsPanels) {
  PlaceFixture played;
  played.AddFour();
  played.Exec("<SltPlaceDel 1>");
  played.Exec("<SltPlaceRun bg_room.bmp>");
  played.State().selectionMode = 3;
  GameState& p = played.State();
  for (i32 i = 0; i < kImageSlots; ++i) p.slots[i] = *played.Probe().Slots().GetRecord(i);
  const std::vector<u8> file = SerializeState(p);

  PlaceFixture loaded;
  GameState& s = loaded.State();
  ASSERT_TRUE(DeserializeState(file, s));
  ASSERT_EQ(loaded.screen->RestoreScene(s), 1);
  EXPECT_EQ(s.placeCount, 3);
  const u32 frameColour[4] = {0x64281E, 0x1E5028, 0x232D69, 0x5F4B14};
  for (const LayerRecord* bgLayer : {&s.preparedSet.layers[0], &s.shownSet.layers[0]}) {
    CDirectDrawSurface& bg = *loaded.Probe().Slots().GetSurface(bgLayer->slot);
    for (int i = 0; i < 4; ++i) {
      const u32 at = scenario::Pixel(bg, PlacePanelX(i) + 2, PlacePanelY(i) + 2);
      EXPECT_EQ(at == frameColour[i], i != 1) << i;
    }
  }
  for (int i : {0, 2, 3}) EXPECT_EQ(loaded.Prepared(i + 1).priority, -1) << i;

  g_Mouse.SetPos(401 + 100, 317 + 50);
  loaded.Frame();
  EXPECT_EQ(s.hoveredPanel, 2);
  CDirectDrawSurface& scene = *loaded.screen->GetSceneImage();
  EXPECT_EQ(scenario::Pixel(scene, 401 + 100, 317 + 2), frameColour[2]);
  EXPECT_NE(scenario::Pixel(scene, 401 - 2, 317 + 50), scenario::Pixel(scene, 401 - 5, 317 + 50))
      << "the highlight's frame";
  EXPECT_TRUE(SlotCountsMatchLayers(s, loaded.Probe().Slots()));
}

}  // namespace
