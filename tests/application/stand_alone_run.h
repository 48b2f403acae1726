#pragma once
// The stand-alone picture gallery and scene replay in the running program: each opened over the
// waiting title as the title's own screens are, with steps that wait for their condition.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>

#include "tests/application/screen_steps.h"

namespace apptest {

template <class S, S& (CGameApp::*Get)()>
struct StandAloneRun : StepRun {
  StandAloneRun() {
    When([this] { return CTitleProbe(r.app.GetTitle()).State() == CTitle::kIdle; },
         [this](HWND) {
           CWaitLink& title = r.app.GetTitle().GetWaitLink();
           Screen().GetWaitLink().SetTarget(&title);
           title.SetWaiting(1);
           Screen().Open(r.app.GetDraw()->GetBackSurface());
         });
  }
  S& Screen() { return (r.app.*Get)(); }
  bool Waiting() { return Screen().GetWaitLink().IsWaiting() != 0; }
  bool Idle() { return Screen().IsListed() && !Waiting() && Screen().GetState() == S::kPageShown; }
  bool BackAtTitle() {
    return !Screen().IsListed() && CTitleProbe(r.app.GetTitle()).State() == CTitle::kIdle;
  }
  void WhenIdle(std::function<void(HWND)> act) {
    When([this] { return Idle(); }, std::move(act));
  }
  // Once the fade a click started has ended in `state`.
  void AfterFade(i32 state, std::function<void(HWND)> act) {
    When([this] { return Waiting(); }, [](HWND) {});
    When([this, state] { return !Waiting() && Screen().GetState() == state; }, std::move(act));
  }
  // Each {x, y, hit code}.
  void ExpectHits(std::initializer_list<std::array<i32, 3>> hits) {
    for (const auto& [x, y, hit] : hits) EXPECT_EQ(Screen().HitTest(x, y), hit) << x << "," << y;
  }
  // Return to title, save, load and system as the window menu offers them.
  void ExpectCommands(bool title, bool save, bool load, bool system) {
    HMENU menu = GetMenu(r.windows.hwnd);
    const u32 ids[] = {IDM_RETURN_TO_TITLE, IDM_SAVE, IDM_LOAD, IDM_SYSTEM};
    const bool want[] = {title, save, load, system};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ((GetMenuState(menu, ids[i], 0) & MF_GRAYED) == 0, want[i]) << ids[i];
    }
  }
};

inline u32 Pixel(CDirectDrawSurface& s, i32 x, i32 y) {
  u32 v = 0;
  if (const u8* bits = s.Lock()) std::memcpy(&v, bits + y * s.GetPitch() + 4 * x, 4);
  s.Unlock();
  return v & 0xFFFFFF;
}

}  // namespace apptest
