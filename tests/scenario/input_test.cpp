// The in-game screen's mouse and keys, its requests and its system buttons, played on the sample
// disc.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/mouse.h"
#include "tests/scenario/game_main_fixture.h"

namespace {

using scenario::GameMainFixture;

LPARAM At(i32 x, i32 y) { return static_cast<LPARAM>((static_cast<u32>(y) << 16) | u32(x)); }

struct InputFixture : GameMainFixture {
  InputFixture() {
    screen->StartScript("text.txt");
    State().systemIcon = 1;
    System().SystemButtons = 1;
  }
  void Send(u32 msg, WPARAM w = 0, LPARAM l = 0) { screen->WndProc(nullptr, msg, w, l); }
  void Key(u32 vk) { Send(WM_KEYUP, vk); }
  // A left click at (x, y), with a frame between the press and the release.
  void ClickAt(i32 x, i32 y) {
    Send(WM_MOUSEMOVE, 0, At(x, y));
    g_Mouse.SetPos(static_cast<u32>(x), static_cast<u32>(y));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    Frame();
    Send(WM_LBUTTONUP, 0, At(x, y));
  }
  std::string Page() {
    const MessageWindow& w = State().windows[0];
    return std::string(reinterpret_cast<const char*>(&w.cells), 64);
  }
};

TEST(GameInput, ClickAndEnterTurnThePagesButAClickThatEndsSkippingDoesNot) {
  InputFixture f;
  ASSERT_TRUE(f.RunToWait());
  const std::string first = f.Page();
  for (int i = 0; i < 20; ++i) f.Frame();
  EXPECT_EQ(f.Page(), first) << "the page waits for the player";
  f.ClickAt(300, 300);
  f.Frame();
  ASSERT_TRUE(f.RunToWait());
  const std::string second = f.Page();
  EXPECT_NE(second, first);
  f.Key(VK_RETURN);
  f.Frame();
  ASSERT_TRUE(f.RunToWait());
  EXPECT_NE(f.Page(), second);

  // While skipping, a click only ends the skip.
  f.Probe().SetSkip(1);
  f.Send(WM_LBUTTONUP, 0, At(300, 300));
  EXPECT_EQ(f.Probe().Skipping(), 0u);
  EXPECT_EQ(f.Probe().Clicked(), 0u);
}

TEST(GameInput, CtrlHeldSkipsAndReleasingItStops) {
  InputFixture f;
  ASSERT_TRUE(f.RunToWait());
  f.Send(WM_KEYDOWN, VK_CONTROL);
  EXPECT_EQ(f.Probe().PendingRequest(), 14);
  f.Frame();
  EXPECT_EQ(f.Probe().Skipping(), 1u);
  f.Send(WM_KEYDOWN, VK_CONTROL);  // the key repeats: nothing more
  EXPECT_EQ(f.Probe().PendingRequest(), 0);
  f.Key(VK_CONTROL);
  f.Frame();
  EXPECT_EQ(f.Probe().Skipping(), 0u);
}

TEST(GameInput, F7TogglesAutoModeAndF8Skips) {
  InputFixture f;
  ASSERT_TRUE(f.RunToWait());
  f.Key(VK_F7);
  f.Frame();
  EXPECT_EQ(f.System().AutoMode, 1u);
  f.Key(VK_F7);
  f.Frame();
  EXPECT_EQ(f.System().AutoMode, 0u);
  f.Key(VK_F8);
  f.Frame();
  EXPECT_EQ(f.Probe().Skipping(), 1u);
  f.Key(VK_F8);
  EXPECT_EQ(f.Probe().Skipping(), 0u);

  // In a selection the skip request does nothing and F7 is ignored.
  f.State().selectionMode = 1;
  f.screen->RequestCommand(14);
  f.screen->DoRequest();
  EXPECT_EQ(f.Probe().Skipping(), 0u);
  f.Key(VK_F7);
  EXPECT_EQ(f.Probe().PendingRequest(), 0);
}

TEST(GameInput, SpaceHidesTheWindowsWithAFadeAndAClickShowsThemAgain) {
  InputFixture f;
  ASSERT_TRUE(f.RunToWait());
  f.WatchFades();
  f.Key(VK_SPACE);
  f.Frame();
  EXPECT_EQ(f.Probe().WindowsShown(), 0u);
  ASSERT_EQ(f.effects.fades, std::vector<u32>{100});
  EXPECT_TRUE(f.screen->IsWaiting());
  EXPECT_EQ(f.screen->GetWaitKind(), 4);
  f.Key(VK_SPACE);  // ignored while the fade runs
  EXPECT_EQ(f.Probe().PendingRequest(), 0);
  f.effects.woken->SetWoken(1);
  f.Frame();
  const std::string page = f.Page();
  f.ClickAt(300, 300);
  f.Frame();
  EXPECT_EQ(f.Probe().WindowsShown(), 1u);
  EXPECT_EQ(f.effects.fades.size(), 2u);
  f.effects.woken->SetWoken(1);
  f.Frame();
  EXPECT_EQ(f.Page(), page) << "the click that shows the windows does not turn the page";
  EXPECT_EQ(f.screen->RequestShowWindows(), 0u) << "not listed";
}

TEST(GameInput, TheMenuOpensWithARightClickAndTheKeysWalkItsButtons) {
  InputFixture f;
  ASSERT_TRUE(f.RunToWait());
  f.Send(WM_RBUTTONUP);
  f.Frame();
  ASSERT_EQ(f.Probe().MenuOpen(), 1u);
  f.Key(VK_RETURN);
  EXPECT_EQ(f.Probe().FocusButton(), 6);
  EXPECT_EQ(g_Mouse.GetPos().x, 709u);
  EXPECT_EQ(g_Mouse.GetPos().y, 62u);
  // With an empty backlog and no choice save, the focus passes over both buttons.
  const i32 downs[] = {7, 9, 11, 12, 13, 6};
  for (i32 want : downs) {
    f.Key(VK_DOWN);
    EXPECT_EQ(f.Probe().FocusButton(), want);
  }
  f.Key(VK_UP);
  EXPECT_EQ(f.Probe().FocusButton(), 13);
  f.backlog.pages = 1;
  f.screens.choiceSave = true;
  const i32 ups[] = {12, 11, 10, 9, 8, 7, 6};
  for (i32 want : ups) {
    f.Key(VK_UP);
    EXPECT_EQ(f.Probe().FocusButton(), want);
  }
  // Enter on the focused close button presses it.
  for (int i = 0; i < 5; ++i) f.Key(VK_DOWN);
  ASSERT_EQ(f.Probe().FocusButton(), 11);
  f.Key(VK_RETURN);
  f.Frame();
  f.Frame();
  EXPECT_EQ(f.Probe().MenuOpen(), 0u);
  // Esc opens and closes it.
  f.Key(VK_ESCAPE);
  f.Frame();
  EXPECT_EQ(f.Probe().MenuOpen(), 1u);
  f.Key(VK_ESCAPE);
  f.Frame();
  EXPECT_EQ(f.Probe().MenuOpen(), 0u);
}

TEST(SystemButtons, HitTestEdges) {
  struct {
    bool menu;
    u32 selection;
    i32 x, y, code;
  } cases[] = {
      {false, 0, 421, 575, 5},  {false, 0, 482, 598, 5},  {false, 0, 483, 580, 0},
      {false, 0, 420, 580, 0},  {false, 0, 450, 599, 0},  {false, 1, 450, 580, 0},
      {false, 1, 550, 580, 0},  {false, 0, 550, 580, 14}, {false, 1, 129, 575, 16},
      {false, 0, 198, 598, 16}, {false, 0, 603, 575, 17}, {false, 0, 218, 575, 18},
      {false, 0, 313, 575, 19}, {false, 0, 390, 598, 19}, {false, 0, 700, 50, 0},
      {true, 0, 680, 33, 6},    {true, 0, 773, 77, 6},    {true, 0, 700, 78, 0},
      {true, 0, 700, 79, 0},    {true, 0, 700, 80, 7},    {true, 0, 700, 359, 12},
      {true, 0, 700, 362, 13},  {true, 0, 700, 406, 13},  {true, 0, 700, 407, 0},
      {true, 0, 774, 100, 0},   {true, 0, 450, 580, 0},
  };
  InputFixture f;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    if (f.Probe().MenuOpen() != c.menu) f.Send(WM_RBUTTONUP), f.Frame();
    ASSERT_EQ(f.Probe().MenuOpen(), c.menu ? 1u : 0u);
    f.State().selectionMode = c.selection;
    EXPECT_EQ(f.screen->HitTestSystemButton(c.x, c.y), c.code);
  }
  RECT r;
  EXPECT_EQ(f.screen->GetMenuButtonRect(5, &r), -1);
  EXPECT_EQ(f.screen->GetMenuButtonRect(14, &r), -1);
  ASSERT_EQ(f.screen->GetMenuButtonRect(13, &r), 0);
  EXPECT_EQ(r.left, 679);
  EXPECT_EQ(r.top, 32 + 47 * 7);
  EXPECT_EQ(r.right, 775);
  EXPECT_EQ(r.bottom, 79 + 47 * 7);
}

// The voice button shows under the mouse when the page has a voice on any of its channels.
TEST(SystemButtons, TheVoiceButtonShowsForAnyVoiceOfThePage) {
  const struct {
    int voice;  // the page's one voice name, -1 none
    bool shown;
  } cases[] = {{-1, false}, {0, true}, {4, true}, {8, true}};
  InputFixture f;
  g_Mouse.SetPos(150, 585);
  ASSERT_EQ(f.screen->HitTestSystemButton(150, 585), 16);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.voice);
    MessageWindow& page = f.State().windows[0];
    std::memset(page.voiceNames, 0, sizeof(page.voiceNames));
    if (c.voice >= 0) std::strcpy(page.voiceNames[c.voice], "v.ogg");
    f.State().windowLayers[f.State().currentWindow].shown = 1;
    CDirectDrawSurface target;
    target.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    f.screen->DrawSystemButtons(&target);
    int drawn = 0;
    for (i32 y = 574; y < 600; ++y) {
      for (i32 x = 128; x < 200; ++x) drawn += scenario::Pixel(target, x, y) != 0;
    }
    EXPECT_EQ(drawn > 0, c.shown) << drawn;
  }
}

TEST(SystemButtons, EachButtonRaisesItsRequest) {
  struct {
    i32 code;
    bool menu, fromExtras;
    i32 raised;
  } cases[] = {
      {5, false, false, 5}, {5, true, false, 0},   {14, true, false, 0}, {14, false, false, 14},
      {6, true, false, 6},  {6, true, true, 0},    {7, true, true, 0},   {8, true, false, 8},
      {13, true, true, 13}, {15, false, false, 0}, {0, false, false, 0}, {20, true, false, 0},
  };
  InputFixture f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code * 10 + c.menu);
    f.screen->RequestCommand(0);
    if (f.Probe().MenuOpen() != c.menu) f.Send(WM_RBUTTONUP), f.Frame();
    ASSERT_EQ(f.Probe().MenuOpen(), c.menu ? 1u : 0u);
    f.screens.fromExtras = c.fromExtras;
    f.screen->OnSystemButton(c.code);
    EXPECT_EQ(f.Probe().PendingRequest(), c.raised);
  }
  if (!f.Probe().MenuOpen()) f.Send(WM_RBUTTONUP), f.Frame();
  EXPECT_EQ(f.screen->RequestCommand(5), 0);
  EXPECT_EQ(f.screen->RequestCommand(9), 1);
  EXPECT_EQ(f.Probe().PendingRequest(), 9);
  EXPECT_EQ(f.screen->RequestCommand(0), 1);
  EXPECT_EQ(f.Probe().PendingRequest(), 0);
}

TEST(Requests, WhatEachRequestOpens) {
  struct {
    i32 code;
    std::vector<std::string> opened;
    bool waits;
  } cases[] = {
      {1, {"options 1"}, false},
      {4, {"options 3"}, false},
      {6, {"save"}, true},
      {7, {"load"}, true},
      {9, {"system prepared"}, true},
      {10, {"choice load", "choice restore"}, true},
      {13, {"quit"}, false},
      {18, {"quick save"}, false},
      {19, {"quick load"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    InputFixture f;
    ASSERT_TRUE(f.RunToWait());
    f.screens.choiceSave = f.screens.quickSave = true;
    f.Send(WM_RBUTTONUP);
    f.Frame();
    f.screen->RequestCommand(c.code);
    EXPECT_EQ(f.screen->DoRequest(), 1);
    EXPECT_EQ(f.screens.opened, c.opened);
    EXPECT_EQ(f.screen->IsWaiting(), c.waits);
    if (c.code != 1 && c.code != 4 && c.code != 13 && c.code != 18) {
      EXPECT_EQ(f.Probe().MenuOpen(), 0u);
    }
    EXPECT_EQ(f.screen->DoRequest(), 0) << "handled once";
  }
  // The system screen opens once its fade has ended.
  InputFixture f;
  ASSERT_TRUE(f.RunToWait());
  f.WatchFades();
  f.screen->RequestCommand(9);
  f.Frame();
  ASSERT_EQ(f.effects.fades, std::vector<u32>{500});
  f.effects.woken->SetWoken(1);
  f.Frame();
  EXPECT_EQ(f.screens.opened.back(), "system");
}

TEST(Requests, TitleButtonAsksAndRequestFifteenIsNeverRaised) {
  InputFixture f;
  f.screen->Open();
  ASSERT_TRUE(f.RunToWait());
  f.screen->OnSystemButton(15);
  EXPECT_EQ(f.Probe().PendingRequest(), 0);
  f.screen->RequestCommand(12);
  f.screen->DoRequest();
  EXPECT_EQ(f.screens.questions.size(), 1u);
  f.screen->RequestCommand(16);
  EXPECT_EQ(f.screen->DoRequest(), 1);
  EXPECT_FALSE(f.screen->IsRunThrough());
}

// A release already queued behind the press belongs to the same click: the press keeps it.
TEST(GameInput, APressKeepsTheQueuedReleaseOfItsClick) {
  InputFixture f;
  ASSERT_TRUE(f.RunToWait());
  PostMessageA(nullptr, WM_LBUTTONUP, 0, At(300, 300));
  PostMessageA(nullptr, WM_KEYDOWN, VK_SPACE, 0);
  f.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(300, 300));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_LBUTTONUP);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the key press is dropped";
}

}  // namespace
