#pragma once
// The program on the sample disc driven by steps that each wait for their condition, frame by
// frame; it is closed after the last step, or with a failure when a condition never comes.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>

#include "tests/application/screen_steps.h"

namespace apptest {

struct StepRun : ScreenRun {
  struct Step {
    std::function<bool()> ready;
    std::function<void(HWND)> act;
  };
  std::deque<Step> steps;
  int frame = 0;
  bool closing = false;

  StepRun() {
    r.windows.onFrame = [this](HWND h, int n) {
      frame = n;
      if (closing) return;
      if (!steps.empty() && n < 3000) {
        if (!steps.front().ready()) return;
        Step step = std::move(steps.front());
        steps.pop_front();
        step.act(h);
        return;
      }
      if (!steps.empty()) ADD_FAILURE() << steps.size() << " steps never came";
      closing = true;
      r.dialogs.QueueAnswer(IDOK);
      PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
  }

  void When(std::function<bool()> ready, std::function<void(HWND)> act) {
    steps.push_back({std::move(ready), std::move(act)});
  }
  bool TitleIdle() { return CTitleProbe(r.app.GetTitle()).State() == CTitle::kIdle; }
  // Marks a picture of the picture archive as seen in play.
  void See(const char* picture) {
    char key[kArcNameSize];
    sjis::CopyField(key, sizeof(key), picture);
    const auto& entries = r.app.GetArchive(kArcPict).Entries();
    const auto it = entries.find(LowerName(key));
    ASSERT_NE(it, entries.end()) << picture;
    r.app.GetSystemData().SeenFlags[it->second.ordinal] = 1;
  }
  bool Grayed(u32 command) {
    return (GetMenuState(GetMenu(r.windows.hwnd), command, 0) & MF_GRAYED) != 0;
  }
  // Return to title, save, load and system as the window menu offers them.
  void ExpectCommands(bool title, bool save, bool load, bool system) {
    EXPECT_EQ(!Grayed(IDM_RETURN_TO_TITLE), title);
    EXPECT_EQ(!Grayed(IDM_SAVE), save);
    EXPECT_EQ(!Grayed(IDM_LOAD), load);
    EXPECT_EQ(!Grayed(IDM_SYSTEM), system);
  }
  // Opens a screen over the idle title, which waits for it as it waits for its own screens.
  template <class Screen>
  void OpenOverTitle(Screen& screen) {
    When([this] { return TitleIdle(); },
         [this, &screen](HWND) {
           CWaitLink& title = r.app.GetTitle().GetWaitLink();
           screen.GetWaitLink().SetTarget(&title);
           title.SetWaiting(1);
           screen.Open(r.app.GetDraw()->GetBackSurface());
         });
  }
};

inline u32 Pixel(CDirectDrawSurface& s, i32 x, i32 y) {
  u32 v = 0;
  if (const u8* bits = s.Lock()) std::memcpy(&v, bits + y * s.GetPitch() + 4 * x, 4);
  s.Unlock();
  return v & 0xFFFFFF;
}

}  // namespace apptest
