// Scene composition and restore on the sample disc: the scene script's frames as PNG files with
// pixel probes against the blit arithmetic, in 8888 and 565; the overlay decoded once; a restore
// from a written play state against playing there; corrupt records refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/pixel/blend_tables.h"
#include "platform/png_file.h"
#include "tests/scenario/game_main_fixture.h"
#include "tests/shared/engine_probes.h"

namespace {

using scenario::GameMainFixture;
using scenario::Pixel;

plat::PixelMap MapOf(CDirectDrawSurface& s) {
  plat::PixelMap m;
  m.bits = s.Lock();
  m.width = s.GetWidth();
  m.height = s.GetHeight();
  m.pitch = s.GetPitch();
  m.format = s.GetPixelFormat();
  return m;
}

u64 Checksum(CDirectDrawSurface& s) {
  u64 h = 1469598103934665603ull;
  for (i32 y = 0; y < s.GetHeight(); ++y) {
    for (i32 x = 0; x < s.GetWidth(); ++x) h = (h ^ Pixel(s, x, y)) * 1099511628211ull;
  }
  return h;
}

// 0xRRGGBB of bytes as a 565 pixel reads back: fields widened without their low bits.
u32 From565(u32 r5, u32 g6, u32 b5) { return (r5 << 19) | (g6 << 10) | (b5 << 3); }

struct FormatCase {
  u32 format;
  const char* name;
  u32 sky, lit, negative;
};

// Sky at (200, 160) is (92, 152, 230); the overlay there is (120, 120, 60).
// 8888 screen blend d + ((255 - d)·s >> 8): (168, 200, 235); inverted (87, 55, 20).
// 565 fields: sky (11, 38, 28), overlay (15, 30, 7); d + (s·(M - d) >> 5 or 6): (20, 49, 28);
// inverted (11, 14, 3).
const FormatCase kFormats[] = {
    {plat::kFormat8888, "8888", 0x5C98E6, 0xA8C8EB, 0x573714},
    {plat::kFormat565, "565", From565(11, 38, 28), From565(20, 49, 28), From565(11, 14, 3)},
};

TEST(SceneScript, FramesWithOverlayInversionAndScaledCharacters) {
  const std::filesystem::path out = std::filesystem::path(ZEL_BINARY_DIR) / "scene_frames";
  std::filesystem::create_directories(out);
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    GameMainFixture f(c.format);
    ASSERT_EQ(f.screen->StartScript("scene.txt"), 1);
    CGameMain& g = *f.screen;
    std::vector<u32> sky, lit, negative;
    for (int page = 0; page < 3; ++page) {
      ASSERT_TRUE(page == 0 ? f.RunToWait() : f.ClickToWait());
      f.Frame();
      ASSERT_TRUE(plat::SavePng(
          (out / (std::string("scene_") + c.name + "_" + std::to_string(page) + ".png")).string(),
          MapOf(f.back)));
      const u32 probe = Pixel(f.back, 200, 160);
      EXPECT_EQ(probe, page == 0 ? c.sky : page == 1 ? c.lit : c.negative) << page;
    }
    // The scaled characters: the composition of the first page's set equals the background
    // copied, then character 1 at 150 % from (420, 60) and character 0 at 50 % from (80, 200)
    // (drawn in that order: character 0 in front) through the zoomed alpha blit.
    GameState& s = f.State();
    s.preparedSet.overlayOn = 0;
    s.preparedSet.invert = 0;
    g.ComposeScene(*g.GetWorkSurface(1), s.preparedSet);
    CDirectDrawSurface ref;
    ref.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    ref.Blt(0, 0, 800, 600, f.Probe().Slots().GetSurface(s.preparedSet.layers[0].slot), 0, 0, 0);
    ref.ZoomAlphaBlt(420, 60, f.Probe().Slots().GetSurface(s.preparedSet.layers[2].slot), 1536);
    ref.ZoomAlphaBlt(80, 200, f.Probe().Slots().GetSurface(s.preparedSet.layers[1].slot), 512);
    EXPECT_EQ(Checksum(*g.GetWorkSurface(1)), Checksum(ref));
    // Half size: nothing of character 0 right of x = 80 + 120.
    EXPECT_EQ(Pixel(*g.GetWorkSurface(1), 80 + 125, 245),
              Pixel(*f.Probe().Slots().GetSurface(s.preparedSet.layers[0].slot), 205, 245));
    if (c.format == plat::kFormat8888) {
      EXPECT_EQ(Pixel(*g.GetWorkSurface(1), 140, 245), 0xFADCBEu);  // head centre
      EXPECT_EQ(Pixel(*g.GetWorkSurface(1), 600, 195), 0xFADCBEu);
    }
  }
}

TEST(SceneScript, OverlayIsDecodedOncePerName) {
  GameMainFixture f;
  f.screen->StartScript("scene.txt");
  ASSERT_TRUE(f.RunToWait());
  ASSERT_TRUE(f.ClickToWait());
  CGameMain& g = *f.screen;
  const u32 loads = f.Probe().OverlayLoads();
  EXPECT_EQ(loads, 1u);
  for (int i = 0; i < 5; ++i) g.ComposeScene(*g.GetSceneImage(), f.State().shownSet);
  EXPECT_EQ(f.Probe().OverlayLoads(), loads);
  std::strcpy(f.State().shownSet.overlay, "bg_room.bmp");
  g.ComposeScene(*g.GetSceneImage(), f.State().shownSet);
  EXPECT_EQ(f.Probe().OverlayLoads(), loads + 1);
}

TEST(SceneComposition, EdgeCases) {
  GameMainFixture f;
  f.screen->StartScript("scene.txt");
  ASSERT_TRUE(f.RunToWait());
  CGameMain& g = *f.screen;
  CDirectDrawSurface& t = *g.GetWorkSurface(1);
  LayerSet set = f.State().shownSet;
  // No layer drawn: black; inverted: white.
  LayerSet empty = set;
  for (LayerRecord& l : empty.layers) l.inUse = 0;
  g.ComposeScene(t, empty);
  EXPECT_EQ(Pixel(t, 400, 300), 0u);
  empty.invert = 1;
  g.ComposeScene(t, empty);
  EXPECT_EQ(Pixel(t, 400, 300), 0xFFFFFFu);
  // A rate of 0 or below draws nothing; a slot of -1 draws nothing.
  for (i32 rate : {0, -50}) {
    LayerSet r = set;
    r.layers[1].rate = rate;
    r.layers[2].slot = -1;
    g.ComposeScene(t, r);
    EXPECT_EQ(Pixel(t, 140, 245),
              Pixel(*f.Probe().Slots().GetSurface(set.layers[0].slot), 140, 245));
    EXPECT_NE(Pixel(t, 600, 195), 0xFADCBEu);
  }
  // The scroll offset moves every layer.
  LayerSet scrolled = set;
  scrolled.scrollX = 10;
  g.ComposeScene(t, scrolled);
  EXPECT_EQ(Pixel(t, 130, 245), 0xFADCBEu);
}

TEST(SceneComposition, SavedSceneGetsTheHighlightMask) {
  GameMainFixture f;
  f.screen->StartScript("layers.txt");
  ASSERT_TRUE(f.RunToWait());
  CGameMain& g = *f.screen;
  CDirectDrawSurface saved, plain;
  saved.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  plain.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  const u32 recompose = f.Probe().Recompose();
  f.Probe().SetRecompose(0);
  g.ComposeSavedScene(saved, f.State().shownSet);
  EXPECT_EQ(f.Probe().Recompose(), 0u);
  f.Probe().SetRecompose(recompose);
  g.ComposeScene(plain, f.State().shownSet);
  // bg_room_mask.bmp is 160 over the room's window (480-699, 80-299), 0 elsewhere: white
  // through alpha 160 there, each byte (d·95 + 255·160) >> 8 on the MMX path, else
  // d - ⌊d·160/255⌋ + ⌊255·160/255⌋.
  auto white160 = [](u32 c) {
    u32 out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const u32 d = (c >> shift) & 0xFF;
      out |= (IsMMX() ? (d * 95 + 255 * 160) >> 8 : d - d * 160 / 255 + 160) << shift;
    }
    return out;
  };
  EXPECT_EQ(Pixel(saved, 520, 100), white160(Pixel(plain, 520, 100)));
  EXPECT_EQ(Pixel(saved, 20, 20), Pixel(plain, 20, 20));
}

// Plays a script to its n-th wait.
void PlayTo(GameMainFixture& f, const char* script, int waits) {
  f.screen->StartScript(script);
  ASSERT_TRUE(f.RunToWait());
  for (int i = 1; i < waits; ++i) ASSERT_TRUE(f.ClickToWait());
}

// The play state as a save writes it: the live slot records copied in, then serialised.
std::vector<u8> Save(GameMainFixture& f) {
  for (i32 i = 0; i < kImageSlots; ++i) f.State().slots[i] = *f.Probe().Slots().GetRecord(i);
  return SerializeState(f.State());
}

TEST(SceneRestore, GivesTheSceneOfPlayingThere) {
  for (int waits = 1; waits <= 3; ++waits) {
    SCOPED_TRACE(waits);
    GameMainFixture played;
    PlayTo(played, "scene.txt", waits);
    const std::vector<u8> file = Save(played);
    GameMainFixture loaded;
    loaded.screen->StartScript("scene.txt");
    ASSERT_TRUE(DeserializeState(file, loaded.State()));
    ASSERT_EQ(loaded.screen->RestoreScene(loaded.State()), 1);
    EXPECT_EQ(Checksum(*loaded.screen->GetSceneImage()), Checksum(*played.screen->GetSceneImage()));
    EXPECT_TRUE(SlotCountsMatchLayers(loaded.State(), loaded.Probe().Slots()));
  }
}

TEST(SceneRestore, SaveBetweenALayerCommandAndUpDateKeepsCountsAndDoesNotLeak) {
  GameMainFixture played;
  PlayTo(played, "layers.txt", 1);
  // A character set and another deleted in the prepared set only, then saved.
  for (const std::string line : {"<ChrSet 2,chr_kana.bmp>", "<ChrDel 0>"}) {
    played.data->ParseLine(played.State(), line.data(), static_cast<int>(line.size()));
    played.screen->ExecCommand(played.State());
  }
  const std::vector<u8> file = Save(played);
  GameMainFixture loaded;
  loaded.screen->StartScript("layers.txt");
  int used = -1;
  for (int load = 0; load < 3; ++load) {
    ASSERT_TRUE(DeserializeState(file, loaded.State()));
    ASSERT_EQ(loaded.screen->RestoreScene(loaded.State()), 1);
    EXPECT_TRUE(SlotCountsMatchLayers(loaded.State(), loaded.Probe().Slots()));
    if (used >= 0) {
      EXPECT_EQ(loaded.Probe().Slots().CountUsed(), used);
    }
    used = loaded.Probe().Slots().CountUsed();
  }
  // The new character shows at once, the deleted one is gone.
  EXPECT_STREQ(loaded.State().shownSet.layers[3].picture, "chr_kana.bmp");
  EXPECT_EQ(loaded.State().shownSet.layers[1].slot, -1);
  // Each loaded layer names a slot that holds its picture.
  const i32 kana = loaded.State().shownSet.layers[3].slot;
  EXPECT_EQ(loaded.Probe().Slots().GetRecord(kana)->width, 240);
  EXPECT_EQ(loaded.Probe().Slots().GetRecord(kana)->refCount, 2);
}

TEST(SceneRestore, SlotsWithEmptyNamesKeepTheirPlaces) {
  // BgSetARGB on a colour background loads a picture with an empty name: its slot is in use
  // with no name, between slots that have one.
  GameMainFixture played;
  PlayTo(played, "layers.txt", 1);
  auto exec = [](GameMainFixture& f, const std::string& line) {
    f.data->ParseLine(f.State(), line.data(), static_cast<int>(line.size()));
    f.screen->ExecCommand(f.State());
  };
  for (const char* line :
       {"<BgSetColor 10,20,30>", "<BgSetARGB ,0,0,0,0>", "<ChrSet 3,chr_kana.bmp>"}) {
    exec(played, line);
  }
  played.screen->ApplyPreparedSet(played.State());
  const i32 gap = played.State().preparedSet.layers[0].slot;
  ASSERT_NE(gap, -1);
  ASSERT_EQ(played.Slot(gap).name[0], 0);
  const std::vector<u8> file = Save(played);

  GameMainFixture loaded;
  loaded.screen->StartScript("layers.txt");
  ASSERT_TRUE(DeserializeState(file, loaded.State()));
  ASSERT_EQ(loaded.screen->RestoreScene(loaded.State()), 1);
  EXPECT_TRUE(SlotCountsMatchLayers(loaded.State(), loaded.Probe().Slots()));
  for (i32 i = 0; i < kImageSlots; ++i) {
    EXPECT_EQ(loaded.Slot(i).refCount, played.Slot(i).refCount) << i;
    EXPECT_STREQ(loaded.Slot(i).name, played.Slot(i).name) << i;
  }
  // A picture set after the load takes a free slot, not the one the background still names.
  exec(loaded, "<ChrSet 4,chr_kana.bmp>");
  EXPECT_NE(loaded.State().preparedSet.layers[5].slot, gap);
  EXPECT_TRUE(SlotCountsMatchLayers(loaded.State(), loaded.Probe().Slots()));
}

// What a load leaves in a work image: its whole block and plane (spare rows included) and the
// fields a new image starts with.
struct WorkImageState {
  u64 pixels = 0, plane = 0;
  u32 hasAlpha = 0, format = 0, caps = 0;
  i32 width = 0, height = 0;
  std::string name;
  std::array<i32, 4> dirty{};
  bool operator==(const WorkImageState&) const = default;
};

u64 HashBytes(const u8* p, std::size_t n) {
  u64 h = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

WorkImageState StateOf(CDirectDrawSurface& s) {
  WorkImageState w;
  const std::size_t rows = static_cast<std::size_t>(s.GetHeight()) + 2;
  w.pixels = HashBytes(s.Lock(), rows * s.GetPitch());
  CPlane8& plane = s.GetAlphaPlane();
  w.plane = HashBytes(plane.GetPixels(), rows * plane.GetWidth());
  w.hasAlpha = s.HasAlpha();
  w.format = s.GetPixelFormat();
  w.caps = s.GetCaps();
  w.width = s.GetWidth();
  w.height = s.GetHeight();
  w.name = s.GetFileName();
  s.GetDirty(w.dirty.data());
  return w;
}

// The work images' states, then their order in the surface registry.
std::pair<std::vector<WorkImageState>, std::vector<int>> WorkImages(GameMainFixture& f) {
  const auto images = f.Probe().WorkImages();
  std::vector<WorkImageState> states;
  for (CDirectDrawSurface* s : images) states.push_back(StateOf(*s));
  std::vector<int> order;
  for (CDirectDrawSurface* s : CDirectDrawManagerProbe::Surfaces()) {
    const auto at = std::find(images.begin(), images.end(), s);
    if (at != images.end()) order.push_back(static_cast<int>(at - images.begin()));
  }
  return {states, order};
}

// Draws over every byte of a work image and its plane, spare rows included.
void Scribble(CDirectDrawSurface& s) {
  const std::size_t rows = static_cast<std::size_t>(s.GetHeight()) + 2;
  std::memset(s.Lock(), 0x5A, rows * s.GetPitch());
  std::memset(s.GetAlphaPlane().GetPixels(), 99, rows * s.GetAlphaPlane().GetWidth());
  s.AddDirty(1, 2, 3, 4);
}

TEST(SceneRestore, ALoadLeavesTheWorkImagesAsOnANewScreen) {
  for (u32 format : {plat::kFormat8888, plat::kFormat565}) {
    SCOPED_TRACE(format);
    // (Each fixture empties the surface registry, so they live one after the other.)
    std::vector<u8> file;
    {
      GameMainFixture played(format);
      PlayTo(played, "layers.txt", 2);
      file = Save(played);
    }
    std::pair<std::vector<WorkImageState>, std::vector<int>> expected;
    {
      // A screen whose work images the load makes for the first time.
      GameMainFixture fresh(format);
      fresh.screen->StartScript("layers.txt");
      for (CDirectDrawSurface* s : fresh.Probe().WorkImages()) s->Release();
      ASSERT_TRUE(DeserializeState(file, fresh.State()));
      ASSERT_EQ(fresh.screen->RestoreScene(fresh.State()), 1);
      expected = WorkImages(fresh);
    }
    // A played screen loaded into twice, its work images drawn over before each load, one of
    // them a picture with a name and no alpha.
    GameMainFixture reused(format);
    PlayTo(reused, "layers.txt", 2);
    for (int load = 0; load < 2; ++load) {
      SCOPED_TRACE(load);
      for (CDirectDrawSurface* s : reused.Probe().WorkImages()) Scribble(*s);
      CDirectDrawSurface& named = *reused.Probe().WorkImages()[4];
      named.Release();
      ASSERT_EQ(named.Load("bg_room.bmp", reused.pict.get()), 0u);
      ASSERT_EQ(named.HasAlpha(), 0u);
      ASSERT_TRUE(DeserializeState(file, reused.State()));
      ASSERT_EQ(reused.screen->RestoreScene(reused.State()), 1);
      const auto got = WorkImages(reused);
      for (std::size_t i = 0; i < expected.first.size(); ++i) {
        EXPECT_TRUE(got.first[i] == expected.first[i]) << "work image " << i;
      }
      EXPECT_EQ(got.second, expected.second);
    }
  }
}

TEST(SceneRestore, CorruptRecordsAreRefused) {
  GameMainFixture played;
  PlayTo(played, "layers.txt", 1);
  const std::vector<u8> file = Save(played);
  const std::pair<const char*, std::function<void(GameState&)>> cases[] = {
      {"shown slot 100", [](GameState& s) { s.shownSet.layers[1].slot = 100; }},
      {"prepared slot -2", [](GameState& s) { s.preparedSet.layers[0].slot = -2; }},
      {"window slot 1000", [](GameState& s) { s.windowLayers[4].slot = 1000; }},
      {"order entry 6", [](GameState& s) { s.preparedSet.order[2] = 6; }},
      {"order entry -1", [](GameState& s) { s.shownSet.order[0] = -1; }},
      {"window order 8", [](GameState& s) { s.windowOrder[7] = 8; }},
      {"current window 3", [](GameState& s) { s.currentWindow = 3; }},
      {"current window -1", [](GameState& s) { s.currentWindow = -1; }},
      {"slot name without NUL", [](GameState& s) { std::memset(s.slots[12].name, 'a', 32); }},
      {"layer name without NUL",
       [](GameState& s) { std::memset(s.preparedSet.layers[2].picture, 'b', 32); }},
      {"overlay without NUL", [](GameState& s) { std::memset(s.preparedSet.overlay, 'c', 32); }},
      {"speaker without NUL", [](GameState& s) { std::memset(s.windows[1].speakerName, 'd', 32); }},
      {"sound without NUL", [](GameState& s) { std::memset(s.sounds[3].name, 'e', 32); }},
      {"weather mask without NUL", [](GameState& s) { std::memset(s.weatherMask, 'f', 32); }},
  };
  // One screen takes every refusal: a refused load changes nothing.
  GameMainFixture loaded;
  loaded.screen->StartScript("layers.txt");
  const u64 before = Checksum(*loaded.screen->GetSceneImage());
  const int used = loaded.Probe().Slots().CountUsed();
  for (const auto& [name, corrupt] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(DeserializeState(file, loaded.State()));
    corrupt(loaded.State());
    EXPECT_EQ(loaded.screen->RestoreScene(loaded.State()), 0);
    EXPECT_EQ(loaded.Probe().Slots().CountUsed(), used);
    EXPECT_EQ(Checksum(*loaded.screen->GetSceneImage()), before);
  }
}

}  // namespace

namespace {

TEST(FrameDrawing, PlaceSelectionShowsThePreparedSetWhileTheButtonIsDown) {
  scenario::GameMainFixture f;
  f.screen->StartScript("layers.txt");
  ASSERT_TRUE(f.RunToWait());
  CGameMain& g = *f.screen;
  GameState& s = f.State();
  // The place selection's pictures are the prepared set's, which no UpDate has shown.
  const std::string line = "<ChrSet 3,chr_kana.bmp>";
  f.data->ParseLine(s, line.data(), static_cast<int>(line.size()));
  g.ExecCommand(s);
  CGameMain::SortChrPriority(s.preparedSet);
  CDirectDrawSurface& expected = *g.GetWorkSurface(1);
  const u64 shown = Checksum(*g.GetSceneImage());
  for (u32 mode : {0u, 3u}) {
    SCOPED_TRACE(mode);
    s.selectionMode = mode;
    s.hoveredPanel = -1;
    f.Probe().SetMouseDown(1);
    f.Frame();
    g.ComposeScene(expected, mode == 3 ? s.preparedSet : s.shownSet);
    EXPECT_EQ(Checksum(*g.GetSceneImage()), Checksum(expected));
    EXPECT_EQ(Checksum(*g.GetSceneImage()) == shown, mode == 0);
  }
}

TEST(FrameDrawing, WaitsRunThroughAndMovingLayers) {
  scenario::GameMainFixture f;
  f.screen->StartScript("layers.txt");
  ASSERT_TRUE(f.RunToWait());
  CGameMain& g = *f.screen;
  f.Frame();
  const u32 shown = scenario::Pixel(f.back, 5, 590);
  // Waiting on a transition (kind 1): the frame is the transition's; nothing is copied.
  f.back.FillRect(0, 0, 800, 600, 1, 2, 3);
  f.screen->GetWaitLink().SetWaiting(1);
  f.Probe().SetWaitKind(1);
  g.EventProc();
  EXPECT_EQ(scenario::Pixel(f.back, 5, 590), 0x010203u);
  // Windows hidden by the player (kind 4): the screen image every frame.
  f.Probe().SetWaitKind(4);
  g.EventProc();
  EXPECT_EQ(scenario::Pixel(f.back, 5, 590), shown);
  f.screen->GetWaitLink().SetWaiting(0);
  // Run-through: nothing drawn, even with the recompose flag.
  f.back.FillRect(0, 0, 800, 600, 1, 2, 3);
  f.Probe().SetRunThrough(1);
  f.Probe().SetRecompose(1);
  g.EventProc();
  EXPECT_EQ(scenario::Pixel(f.back, 5, 590), 0x010203u);
  f.Probe().SetRunThrough(0);
  // A moving layer is drawn at the mover's position, without the set's scroll offset.
  GameState& s = f.State();
  s.shownSet.scrollX = 50;
  s.preparedSet.scrollX = 50;
  g.StartMove(1, 4, 300, 100, 300, 100, 0, 0);
  g.EventProc();  // steps and composes
  EXPECT_EQ(scenario::Pixel(*g.GetSceneImage(), 300 + 120, 190), 0xFADCBEu);
  for (int i = 0; i < 4; ++i) g.EventProc();
  EXPECT_FALSE(f.Probe().Mover(1).active);
  g.ComposeScene(*g.GetSceneImage(), s.shownSet);
  // Stopped: the layer's own position (100, 100) minus the offset.
  EXPECT_EQ(scenario::Pixel(*g.GetSceneImage(), 100 - 50 + 120, 190), 0xFADCBEu);
}

}  // namespace
