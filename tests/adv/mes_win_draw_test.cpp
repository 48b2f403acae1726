/*
 * Pixel-level checks of how message windows and the wait icon are drawn, using a fake host in
 * place of the game. The fake host hands out solid-coloured surfaces and a zeroed game state; a
 * test edits that state, calls a draw function or dispatches the drawing task, then reads single
 * pixels back. Back buffer, scene, saved screen and layers have different colours, so one pixel
 * tells which source was drawn last. Calls that leave no pixels here, the choice box and the
 * system buttons, are logged by name in order. The 32-bit surface format must be in force before a
 * host is built.
 */
#include "adv/text/mes_win_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/task_manager.h"
#include "engine/scoped_surface_format.h"

namespace {

// Writes whole 4-byte pixels, so it relies on the 8888 format set by the fixture. Rows are stepped
// by the pitch, which may exceed 4 * w, and the alpha plane is filled separately to make the
// surface fully opaque.
std::unique_ptr<CDirectDrawSurface> Solid(i32 w, i32 h, u32 colour) {
  auto s = std::make_unique<CDirectDrawSurface>();
  s->Create(w, h, plat::DDSCAPS_SYSTEMMEMORY);
  for (i32 y = 0; y < h; ++y) {
    for (i32 x = 0; x < w; ++x) std::memcpy(s->Lock() + y * s->GetPitch() + 4 * x, &colour, 4);
  }
  s->GetAlphaPlane().Fill(255);
  return s;
}

u32 At(CDirectDrawSurface& s, i32 x, i32 y) {
  u32 v;
  std::memcpy(&v, s.Lock() + y * s.GetPitch() + 4 * x, 4);
  // The top byte is dropped, so expected values are plain 0xRRGGBB whatever a blit leaves there.
  return v & 0xFFFFFF;
}

struct FakeHost : IMessageWindowHost {
  std::unique_ptr<GameState> state = std::make_unique<GameState>();
  bool runThrough = false, waiting = false, confirm = false, clickWait = true, selected = false;
  i32 waitKind = 0;
  std::unique_ptr<CDirectDrawSurface> back = Solid(800, 600, 0);
  std::unique_ptr<CDirectDrawSurface> scene = Solid(800, 600, 0x111111);
  std::unique_ptr<CDirectDrawSurface> screen = Solid(800, 600, 0x222222);
  std::unique_ptr<CDirectDrawSurface> parts;
  std::map<i32, std::unique_ptr<CDirectDrawSurface>> slots;
  std::vector<std::string> calls;

  FakeHost() {
    // Zeroing leaves no layer in use and the wait icon off; each test switches on just what it
    // needs.
    std::memset(state.get(), 0, sizeof(GameState));
    // The identity order makes layer k draw at step k until a test swaps entries.
    for (i32 k = 0; k < kWindowLayers; ++k) state->windowOrder[k] = k;
    // The parts image: frame k of the icon in colour 0x10 × (k + 1).
    parts = Solid(48 * 7, 100, 0);
    for (i32 k = 0; k < 7; ++k) {
      const u32 c = 0x10u * (k + 1);
      for (i32 y = 52; y < 94; ++y) {
        for (i32 x = 48 * k; x < 48 * (k + 1); ++x) {
          std::memcpy(parts->Lock() + y * parts->GetPitch() + 4 * x, &c, 4);
        }
      }
    }
  }
  GameState& GetState() override { return *state; }
  bool IsRunThrough() const override { return runThrough; }
  bool IsWaiting() const override { return waiting; }
  i32 GetWaitKind() const override { return waitKind; }
  bool IsConfirmListed() const override { return confirm; }
  bool IsWaitingForClick() const override { return clickWait; }
  CDirectDrawSurface* GetBackSurface() override { return back.get(); }
  CDirectDrawSurface* GetSceneImage() override { return scene.get(); }
  CDirectDrawSurface* GetScreenImage() override { return screen.get(); }
  CDirectDrawSurface* GetPartsImage() override { return parts.get(); }
  CDirectDrawSurface* GetSlotImage(i32 slot) override {
    auto it = slots.find(slot);
    return it == slots.end() ? nullptr : it->second.get();
  }
  void DrawChoiceBox(CDirectDrawSurface*) override { calls.push_back("choices"); }
  bool HasSelectedChoice() const override { return selected; }
  void DrawSystemButtons(CDirectDrawSurface*) override { calls.push_back("buttons"); }

  // The 20 × 10 image covers x to x + 19 and y to y + 9. Reusing a slot number replaces, and so
  // frees, the earlier image.
  void UseLayer(i32 index, i32 slot, i32 x, i32 y, u32 colour, i32 priority) {
    LayerRecord& l = state->windowLayers[index];
    l.inUse = 1, l.shown = 1, l.slot = slot, l.x = x, l.y = y, l.priority = priority;
    slots[slot] = Solid(20, 10, colour);
  }
};

class MesWinDrawTest : public ::testing::Test {
 protected:
  MesWinDrawTest() : env(plat::kFormat8888) {}
  // Built before the test body runs and destroyed after it, so it outlives the surfaces of every
  // host.
  ScopedSurfaceFormat env;
};

TEST_F(MesWinDrawTest, WindowsDrawInOrderAndTheChoiceBoxDrawsItself) {
  FakeHost host;
  host.UseLayer(0, 10, 100, 100, 0xAA0000, 100);
  host.UseLayer(3, 11, 105, 100, 0x00BB00, 100);
  host.UseLayer(7, 12, 300, 300, 0x0000CC, 100);
  // The layer stays in use although hidden, which is what the redraw at the end of the test
  // depends on.
  host.state->windowLayers[7].shown = 0;
  host.UseLayer(kChoiceBarLayer, 13, 200, 200, 0x777777, 100);
  host.state->windowOrder[0] = 3;  // the text panel first, the frame over it
  host.state->windowOrder[3] = 0;
  // Layer 3 spans x 105 to 124 and layer 0 spans 100 to 119. They overlap at x 110, where the
  // later layer 0 wins, while x 122 belongs to layer 3 alone.
  DrawWindows(host.back.get(), host);
  EXPECT_EQ(At(*host.back, 100, 100), 0xAA0000u);
  EXPECT_EQ(At(*host.back, 110, 105), 0xAA0000u);
  EXPECT_EQ(At(*host.back, 122, 105), 0x00BB00u);
  EXPECT_EQ(At(*host.back, 300, 300), 0u);  // not shown
  EXPECT_EQ(At(*host.back, 200, 200), 0u);  // the bar is left to the choice box
  EXPECT_EQ(host.calls, (std::vector<std::string>{"buttons"}));
  host.state->selectionMode = 1;
  host.calls.clear();
  DrawWindows(host.back.get(), host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"choices", "buttons"}));

  // The windows-only redraw wipes every layer in use with the scene first.
  host.state->selectionMode = 0;
  host.state->windowLayers[3].shown = 0;
  // Layer 3 is now hidden too, yet its area and that of layer 7 turn to the scene colour, since
  // the wipe goes by use and not by visibility. Layer 0 is drawn again on top.
  RedrawWindowsOverScene(host.back.get(), host);
  EXPECT_EQ(At(*host.back, 122, 105), 0x111111u);
  EXPECT_EQ(At(*host.back, 300, 300), 0x111111u);
  EXPECT_EQ(At(*host.back, 110, 105), 0xAA0000u);
}

TEST_F(MesWinDrawTest, WaitIconRunsItsFramesAndHonoursItsConditions) {
  FakeHost host;
  host.state->settings[0].frame = 1;
  host.state->waitIcon = 1;
  // Each call draws once and so moves the animation on by one step. The pixel lies inside the
  // icon, and its colour gives the frame: 0x30 / 0x10 - 1 = 2.
  auto frameShown = [&] {
    DrawWaitIcon(host.back.get(), 694, 525, host);
    return static_cast<int>(At(*host.back, 700, 530) / 0x10) - 1;
  };
  // Run to the start of frame 1, then record two whole cycles.
  for (int guard = 0; guard < 100 && frameShown() != 1; ++guard) {
  }
  std::vector<int> seen;
  // One cycle is 15 draws of frame 0 plus 3 draws of each of the frames 1 to 6, 33 in all.
  for (int k = 0; k < 2 * (15 + 6 * 3); ++k) seen.push_back(frameShown());
  std::vector<int> want;
  // The search loop already used up the first draw of frame 1, so only 2 remain here. The one left
  // over closes the 66 recorded draws at the end.
  for (int f = 1; f < 7; ++f) want.insert(want.end(), f == 1 ? 2 : 3, f);
  want.insert(want.end(), 15, 0);
  for (int f = 1; f < 7; ++f) want.insert(want.end(), 3, f);
  want.insert(want.end(), 15, 0);
  want.insert(want.end(), 1, 1);
  EXPECT_EQ(seen, want);

  struct Case {
    const char* name;
    std::function<void(FakeHost&)> set;
  };
  // Each entry spoils one condition of a setup that would otherwise draw the icon.
  const Case blocked[] = {
      {"waiting", [](FakeHost& h) { h.waiting = true; }},
      {"confirmation", [](FakeHost& h) { h.confirm = true; }},
      {"choice mode", [](FakeHost& h) { h.state->selectionMode = 1; }},
      {"place mode", [](FakeHost& h) { h.state->selectionMode = 3; }},
      {"no frame", [](FakeHost& h) { h.state->settings[0].frame = 0; }},
      {"no click wait", [](FakeHost& h) { h.clickWait = false; }},
      {"icon off", [](FakeHost& h) { h.state->waitIcon = 0; }},
  };
  for (const Case& c : blocked) {
    FakeHost h;
    h.state->settings[0].frame = 1;
    h.state->waitIcon = 1;
    c.set(h);
    DrawWaitIcon(h.back.get(), 694, 525, h);
    // Black means that not even the saved screen was copied back, as that would leave 0x222222.
    EXPECT_EQ(At(*h.back, 700, 530), 0u) << c.name;
  }
}

TEST_F(MesWinDrawTest, WaitIconRestoresTheScreenWithItsWindowsUnderTheIcon) {
  FakeHost host;
  host.state->settings[0].frame = 1;
  host.state->waitIcon = 1;
  // Without a parts image no icon covers the restored area, so the 48 × 42 rectangle itself can be
  // checked: its last pixel is at offset (47, 41), and offset 48 is untouched.
  host.parts.reset();
  DrawWaitIcon(host.back.get(), 694, 525, host);
  EXPECT_EQ(At(*host.back, 694, 525), 0x222222u);
  EXPECT_EQ(At(*host.back, 694 + 47, 525 + 41), 0x222222u);
  EXPECT_EQ(At(*host.back, 694 + 48, 525), 0u);
}

TEST_F(MesWinDrawTest, TaskDrawsOverTransitionsOnlyWhenWindowsShow) {
  FakeHost host;
  host.UseLayer(0, 10, 100, 100, 0xAA0000, 100);
  // Keeps the wait icon out of this test.
  host.clickWait = false;
  CTaskManager tasks;
  CMesWinDraw drawer(&host);
  EXPECT_EQ(drawer.GetName(), "CMesWinDraw::EventProc");
  drawer.Start(&tasks);
  EXPECT_TRUE(tasks.Contains(&drawer));
  EXPECT_EQ(drawer.GetPriority(), 0xA0000000u);
  EXPECT_EQ(drawer.GetWindowsShown(), 1u);
  host.waiting = true;
  host.waitKind = 1;
  host.state->display = 1;
  drawer.SetWindowsShown(0);
  // The task is dispatched directly. Each of the three dispatches differs from the one before in
  // the window switch, the run-through flag or both, and only the last one, with windows shown and
  // no run-through, may draw.
  drawer.Dispatch(0);
  EXPECT_EQ(At(*host.back, 100, 100), 0u);
  drawer.SetWindowsShown(1);
  host.runThrough = true;
  drawer.Dispatch(0);
  EXPECT_EQ(At(*host.back, 100, 100), 0u);
  host.runThrough = false;
  drawer.Dispatch(0);
  EXPECT_EQ(At(*host.back, 100, 100), 0xAA0000u);
  // Locals are destroyed in reverse order, so the drawer goes before the manager and is taken off
  // its list first.
  tasks.RemoveTask(&drawer);
}

}  // namespace
