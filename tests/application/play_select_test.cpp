// The mini-game's panel over the virtual clock with the script's own cross-fade and scripted
// mouse input: the rows and the end button it hits, the command choice and the "SEL_PID" it
// writes, the blinking of the result display and its self-close, the quick mode.
#include "application/minigame/play_select.h"

#include <gtest/gtest.h>

#include "adv/save/system_data.h"
#include "adv/script/variable_table.h"
#include "adv/text/font_draw.h"
#include "effects/script_effects.h"
#include "engine/mouse.h"
#include "tests/effects/transition_fixture.h"

namespace {

using transtest::TransitionFixture;

// The command column in three greys (offered 100, pressed 200, as the panel shows it 50) and
// the end button in two (120, pressed 220); the date, stamina and parameter pictures are left
// out, as a disc that lacks them would.
std::vector<tools::ArcInput> PanelPictures() {
  auto grey = [](int w, int h, int v, bool alpha) {
    return tools::WriteBmp24(tools::GreyPicture(
        w, h, [v](int, int) { return v; }, alpha));
  };
  std::vector<tools::ArcInput> entries = {{"コマンドA.BMP", grey(130, 210, 100, false)},
                                          {"コマンドB.BMP", grey(130, 210, 200, false)},
                                          {"調教終了A.BMP", grey(130, 36, 120, false)},
                                          {"調教終了B.BMP", grey(130, 36, 220, false)}};
  // Opaque through its alpha plane.
  tools::Picture c = tools::GreyPicture(130, 210, [](int, int) { return 50; });
  c.alpha.assign(130 * 210, 255);
  entries.push_back({"コマンドC.BMP", tools::WriteBmp24(c)});
  return entries;
}

constexpr i32 kSelPidUntouched = 12;

class PlaySelectTest : public ::testing::Test {
 protected:
  PlaySelectTest() {
    WriteDefaultSettings(system, 0);
    vars.Define(0, "SEL_PID", 0, 0, 12);
    vars.SetCount(1);
    vars.Set("SEL_PID", kSelPidUntouched);
    font.Init();
    PlaySelectContext c;
    c.tasks = &f.tasks;
    c.chain = &f.chain;
    c.back = &f.back;
    c.pict = pictures.Get();
    c.font = &font;
    c.system = &system;
    c.variables = &vars;
    c.effects = &effects.Seam();
    screen = std::make_unique<CPlaySelect>(c);
    background.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    TransitionFixture::Fill(background, 128);
    g_Mouse.SetPos(0, 0);
  }

  // The executor's hand-off, with commands 1, 3 and 10 and the end button offered; the stamina
  // falls from 100 to 90, the first value rises from 10 to 15, the second falls from 10 to 7.
  void Open(u32 result, std::array<i32, 7> after = {90, 15, 7, 10, 10, 10, 10}) {
    PlaySelectSetup s;
    s.month = 8;
    s.day = 15;
    s.weekday = 6;
    s.background = &background;
    s.resultDisplay = result;
    for (int k : {1, 3, 10, 12}) s.commands[k] = 1;
    s.before = {100, 10, 10, 10, 10, 10, 10};
    s.after = after;
    f.waiter = CWaitLink{};
    f.waiter.SetWaiting(1);
    screen->Open(s, &f.waiter);
  }
  void Frame() {
    f.Frame();
    f.clock.Advance(33);
  }
  // Frames until `done`; false after `limit`.
  template <class Done>
  bool RunUntil(Done done, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Move(i32 x, i32 y) {
    g_Mouse.SetPos(static_cast<u32>(x), static_cast<u32>(y));
    f.Send(WM_MOUSEMOVE);
  }
  LRESULT Click(i32 x, i32 y) {
    Move(x, y);
    f.Send(WM_LBUTTONDOWN);
    return f.chain.Dispatch(nullptr, WM_LBUTTONUP, 0, 0);
  }
  // Whether any pixel of the 13 × 24 cell at (x, y) of the back surface is near white (a
  // character's, smoothed at its edges) over the darkened grey of the boxes.
  bool Inked(i32 x, i32 y) {
    for (i32 j = y; j < y + 24; ++j) {
      for (i32 i = x; i < x + 13; ++i) {
        if (TransitionFixture::At(f.back, i, j) > 160) return true;
      }
    }
    return false;
  }
  // The three cells of the stamina value and of value k (1 to 6), inked or not.
  std::array<bool, 3> Cells(int k) {
    const i32 x = k == 0 ? 518 : 150, y = k == 0 ? 116 : 154 + 32 * (k - 1);
    return {Inked(x, y), Inked(x + 13, y), Inked(x + 26, y)};
  }
  bool AnyValueShown() {
    for (int k = 0; k <= 6; ++k) {
      if (Cells(k) != std::array<bool, 3>{}) return true;
    }
    return false;
  }
  void Finish() {
    f.tasks.RemoveKilled();
    f.chain.Purge();
  }

  transtest::PictureArchive pictures{PanelPictures()};
  TransitionFixture f{800, 600, pictures.Get()};
  CScriptEffects effects{f.env, &f.back};
  SystemData system{};
  CVariableTable vars;
  CFontDraw font;
  CDirectDrawSurface background;
  std::unique_ptr<CPlaySelect> screen;
};

TEST_F(PlaySelectTest, OnlyOfferedRowsAndTheEndButtonAreHitStrictlyInside) {
  Open(0);
  struct Case {
    i32 x, y, code;
  };
  const Case cases[] = {
      {500, 168, 1},  {475, 162, 1},  {563, 174, 1}, {474, 168, 0}, {564, 168, 0}, {500, 161, 0},
      {500, 175, 0},  {500, 184, 0},                  // command 2 is not offered
      {500, 200, 0},  {500, 215, 3},  {500, 230, 0},  // the gap 192-210; command 4 not offered
      {500, 325, 10}, {500, 350, 0},                  // the gap 336-372
      {439, 373, 12}, {567, 407, 12}, {438, 380, 0}, {568, 380, 0}, {500, 372, 0}, {500, 408, 0}};
  for (const Case& c : cases) EXPECT_EQ(screen->HitTest(c.x, c.y), c.code) << c.x << "," << c.y;
  Finish();
}

TEST_F(PlaySelectTest, CommandChoiceWritesTheChosenNumberAfterFadingBack) {
  struct Case {
    i32 x, y, selPid;
  };
  for (const Case c :
       {Case{500, 168, 0}, Case{500, 215, 3}, Case{500, 325, 10}, Case{500, 390, 11}}) {
    SCOPED_TRACE(c.selPid);
    vars.Set("SEL_PID", kSelPidUntouched);
    Open(0);
    ASSERT_TRUE(RunUntil([&] { return screen->GetState() == CPlaySelect::kChoosing; }));
    ASSERT_TRUE(RunUntil([&] { return !screen->GetWaitLink().IsWaiting(); }));
    Frame();
    // Offered rows from the offered look, the others as the column shows them; the end button.
    EXPECT_EQ(TransitionFixture::At(f.back, 500, 168), 100u);
    EXPECT_EQ(TransitionFixture::At(f.back, 500, 184), 50u);
    EXPECT_EQ(TransitionFixture::At(f.back, 500, 330), 100u);
    EXPECT_EQ(TransitionFixture::At(f.back, 500, 390), 120u);
    // A click on nothing is taken and changes nothing.
    EXPECT_EQ(Click(500, 200), 1);
    Frame();
    EXPECT_EQ(screen->GetState(), CPlaySelect::kChoosing);
    // Pressed, the row under the pointer shows its pressed look.
    Move(c.x, c.y);
    f.Send(WM_LBUTTONDOWN);
    Frame();
    EXPECT_EQ(TransitionFixture::At(f.back, c.x, c.y), c.selPid == 11 ? 220u : 200u);
    EXPECT_EQ(f.chain.Dispatch(nullptr, WM_LBUTTONUP, 0, 0), 1);
    // A move after the choice does not change it.
    Move(500, 200);
    ASSERT_TRUE(RunUntil([&] { return f.waiter.IsWoken() != 0; }));
    EXPECT_EQ(vars.Get("SEL_PID"), c.selPid);
    EXPECT_FALSE(f.Listed(*screen));
    // Faded back to the picture behind the panel.
    EXPECT_EQ(TransitionFixture::At(f.back, 500, 168), 128u);
    Finish();
  }
}

TEST_F(PlaySelectTest, BoxesTakeTheMessageWindowsColourAndOpacity) {
  system.WindowColor[0] = 0;
  system.WindowColor[1] = 0;
  system.WindowColor[2] = 200;
  system.WindowAlpha = 255;
  Open(0);
  ASSERT_TRUE(RunUntil([&] { return screen->GetState() == CPlaySelect::kChoosing; }));
  ASSERT_TRUE(RunUntil([&] { return !screen->GetWaitLink().IsWaiting(); }));
  // Inside the date, parameter and stamina boxes away from the text, and outside them.
  for (auto [x, y] : {std::pair{72, 130}, std::pair{140, 345}, std::pair{508, 141}}) {
    EXPECT_EQ(TransitionFixture::At(f.back, x, y), 200u) << x << "," << y;
  }
  EXPECT_EQ(TransitionFixture::At(f.back, 300, 300), 128u);
  Finish();
}

// Run across the clock's wrap: the blink's timer counts from its own start.
TEST_F(PlaySelectTest, ResultDisplayBlinksTheDifferencesTwiceThenClosesByItself) {
  f.clock.Set(0xFFFFFE00u);
  Open(1);
  ASSERT_TRUE(RunUntil([&] { return screen->GetState() == CPlaySelect::kBlinking; }));
  u32 firstPhase = 0;
  // The blink count and whether values show, each frame until the screen wakes the script.
  std::vector<std::pair<i32, bool>> phases;
  for (int i = 0; i < 200 && !f.waiter.IsWoken(); ++i) {
    Frame();
    if (screen->GetState() != CPlaySelect::kBlinking || screen->GetWaitLink().IsWaiting()) {
      continue;
    }
    if (phases.empty() || phases.back().first != screen->GetBlinkCount()) {
      phases.emplace_back(screen->GetBlinkCount(), AnyValueShown());
      if (screen->GetBlinkCount() == 1) {
        firstPhase = f.clock.Now();
        // -10, "  5" right-aligned without a plus sign, " -3".
        EXPECT_EQ(Cells(0), (std::array<bool, 3>{true, true, true}));
        EXPECT_EQ(Cells(1), (std::array<bool, 3>{false, false, true}));
        EXPECT_EQ(Cells(2), (std::array<bool, 3>{false, true, true}));
        // Unchanged values blink as "  0".
        EXPECT_EQ(Cells(3), (std::array<bool, 3>{false, false, true}));
      }
    }
  }
  ASSERT_TRUE(f.waiter.IsWoken());
  const std::vector<std::pair<i32, bool>> expected = {
      {0, false}, {1, true}, {2, false}, {3, true}, {4, false}};
  EXPECT_EQ(phases, expected);
  // Four phases of a little over 300 ms each, the first shown as the fade ends.
  EXPECT_GT(f.clock.Now() - firstPhase, 4 * 300u);
  EXPECT_LE(f.clock.Now() - firstPhase, 4 * 300u + 6 * 33u);
  EXPECT_EQ(vars.Get("SEL_PID"), kSelPidUntouched);
  EXPECT_FALSE(f.Listed(*screen));
  Finish();
}

TEST_F(PlaySelectTest, ClickOrQuickScreensShowTheValuesAfterAndEndOnTheNextFrame) {
  for (bool quick : {false, true}) {
    SCOPED_TRACE(quick);
    system.QuickScreens = quick ? 1 : 0;
    Open(1);
    if (quick) {
      ASSERT_TRUE(RunUntil([&] { return screen->GetState() == CPlaySelect::kFinish; }, 5));
    } else {
      ASSERT_TRUE(RunUntil([&] {
        return screen->GetState() == CPlaySelect::kBlinking && !screen->GetWaitLink().IsWaiting();
      }));
      EXPECT_EQ(Click(300, 300), 0);
      Frame();
      EXPECT_EQ(screen->GetState(), CPlaySelect::kFinish);
    }
    // " 90", " 15", "  7".
    EXPECT_EQ(Cells(0), (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(Cells(1), (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(Cells(2), (std::array<bool, 3>{false, false, true}));
    Frame();
    EXPECT_TRUE(f.waiter.IsWoken());
    EXPECT_FALSE(f.Listed(*screen));
    Finish();
  }
}

// A value beyond the three places of its cells shows as the nearest that fits (-99 to 999) and
// draws nothing past its third cell.
TEST_F(PlaySelectTest, ValuesBeyondThreePlacesStayInTheirCells) {
  system.QuickScreens = 1;
  Open(1, {123456, -5000, 1000, -100, 999, -99, 10});
  ASSERT_TRUE(RunUntil([&] { return screen->GetState() == CPlaySelect::kFinish; }, 5));
  for (int k = 0; k <= 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Cells(k), (std::array<bool, 3>{true, true, true}));
    const i32 x = k == 0 ? 518 : 150, y = k == 0 ? 116 : 154 + 32 * (k - 1);
    EXPECT_FALSE(Inked(x + 39, y));
  }
  Frame();
  Finish();
}

TEST_F(PlaySelectTest, ResultDisplayEndingOverAnOfferedCommandWritesItsNumber) {
  Open(1);
  ASSERT_TRUE(RunUntil([&] {
    return screen->GetState() == CPlaySelect::kBlinking && !screen->GetWaitLink().IsWaiting();
  }));
  Move(500, 215);
  ASSERT_TRUE(RunUntil([&] { return f.waiter.IsWoken() != 0; }));
  EXPECT_EQ(vars.Get("SEL_PID"), 3);
  Finish();
}

TEST_F(PlaySelectTest, WeekdaysOutsideTheWeekCountFromSunday) {
  // The weekday's name drawn at (94, 108) on the prepared panel, for a weekday.
  auto name = [&](i32 weekday) {
    screen->SetDate(8, 15, weekday);
    screen->DrawPanel(&f.back);
    std::vector<u32> pixels;
    for (i32 y = 108; y < 132; ++y) {
      for (i32 x = 94; x < 94 + 3 * 26; ++x) pixels.push_back(TransitionFixture::At(f.back, x, y));
    }
    return pixels;
  };
  Open(0);
  EXPECT_EQ(name(7), name(0));
  EXPECT_EQ(name(-1), name(6));
  EXPECT_NE(name(0), name(6));
  screen->Close();
  Finish();
}

}  // namespace
