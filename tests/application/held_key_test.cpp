// A key held down reaches the game as the repeated key-downs Windows sends, whatever the display
// sends itself: Ctrl pressed while the in-game screen waits on its opening fade, which drops the
// press, still skips once the fade ends. A release that a box, a dialog or the window menu took
// still reaches the game.
#include <gtest/gtest.h>

#include <functional>

#include "platform/backend/headless/headless_dialog_host.h"
#include "platform/key_repeat.h"
#include "tests/application/app_fixture.h"

namespace {

using apptest::RunningApp;

TEST(HeldKey, CtrlHeldThroughTheOpeningFadeSkipsOnceTheFadeEnds) {
  RunningApp r;
  r.WriteInstallKey();
  r.ChooseNewGame(r.app);
  u32 pressed = 0, fadeEnded = 0, skipped = 0;
  bool closing = false;
  auto previous = r.windows.onFrame;
  r.windows.onFrame = [&](HWND hwnd, int frame) {
    previous(hwnd, frame);
    CGameMain& game = r.app.GetGameMain();
    const u32 now = r.clock.Now();
    if (!pressed && game.IsRunning() && game.IsWaiting()) {
      plat::InputKey(hwnd, VK_CONTROL, true, false);
      pressed = now;
    }
    if (pressed && !fadeEnded && !game.IsWaiting()) fadeEnded = now;
    if (fadeEnded && !skipped && game.IsSkipping()) skipped = now;
    const bool over = skipped || (fadeEnded && now - fadeEnded > 3000) || frame == 3000;
    if (over && !closing) {
      closing = true;
      plat::InputKey(hwnd, VK_CONTROL, false, false);
      r.dialogs.QueueAnswer(IDOK);
      PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  };
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
  ASSERT_NE(pressed, 0u) << "the game never waited on its opening fade";
  ASSERT_NE(fadeEnded, 0u);
  EXPECT_GE(fadeEnded - pressed, 100u) << "the press came well inside the fade";
  ASSERT_NE(skipped, 0u) << "holding Ctrl never skipped";
  // The next repeat after the fade, and the frame that takes it.
  EXPECT_LE(skipped - fadeEnded, plat::kKeyRepeatInterval + 2 * 34);
}

// Message boxes and dialogs in whose loop the keyboard lets Ctrl go: the release reaches their
// window, not the game's. A box takes the keyboard from the game's window while it is open, as
// a desktop's boxes do.
struct LettingGoLoops : plat::HeadlessDialogHost {
  explicit LettingGoLoops(apptest::FrameHookWindows& w)
      : HeadlessDialogHost({}), windows(w), previous(plat::SetDialogService(this)) {
    plat::SetDialogHost(this);
  }
  ~LettingGoLoops() override {
    plat::SetDialogHost(nullptr);
    plat::SetDialogService(previous);
  }
  int MessageBox(void* owner, const char* text, const char* caption, u32 type) override {
    if (answer == IDOK) return previous->MessageBox(owner, text, caption, type);
    HWND game = static_cast<HWND>(owner);
    plat::InputFocus(game, false);
    windows.letGo.insert(VK_CONTROL);
    plat::InputFocus(game, true);
    return answer;
  }
  bool WaitEvent(std::span<plat::DialogWindow* const> dialogs) override {
    windows.letGo.insert(VK_CONTROL);
    return HeadlessDialogHost::WaitEvent(dialogs);
  }

  apptest::FrameHookWindows& windows;
  plat::DialogService* previous;
  int answer = IDCANCEL;
};

// Ctrl held skips; its release made inside the quit question (however it was asked: F1, which
// ends the skip itself, the close box or the window menu's exit, which do not), the options
// dialog or the open window menu (which keeps the key from the window between frames) ends the
// skip as any release does, and the next press of Ctrl skips again.
TEST(HeldKey, CtrlLetGoInsideABoxADialogOrTheMenuStopsTheSkipAndSkipsAtTheNextPress) {
  struct Row {
    const char* where;
    std::function<void(HWND, apptest::FrameHookWindows&)> open;
  };
  const Row rows[] = {
      {"question box",
       [](HWND hwnd, auto&) {
         plat::InputKey(hwnd, VK_F1, true, false);
         plat::InputKey(hwnd, VK_F1, false, false);
       }},
      {"question by the close box",
       [](HWND hwnd, auto&) { PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"question by the menu's exit",
       [](HWND hwnd, auto&) { PostMessageA(hwnd, WM_COMMAND, IDM_EXIT, 0); }},
      {"options dialog", [](HWND hwnd, auto&) { PostMessageA(hwnd, WM_COMMAND, 40114, 0); }},
      {"window menu", [](HWND, auto& windows) { windows.letGo.insert(VK_CONTROL); }},
  };
  // Pages enough that skipping never reaches the end while the test runs.
  std::string script = "<WinDisplay ON>\r\n";
  for (int i = 0; i < 300; ++i)
    script += "\x83\x79\x81\x5b\x83\x57\x81\x42\r\n<KW>\r\n<WinClear>\r\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    RunningApp r;
    r.WriteInstallKey();
    r.ReplaceEntry("Script", "main.txt", script + "#\r\n");
    r.ChooseNewGame(r.app);
    LettingGoLoops loops(r.windows);
    int stage = 0, letGoAt = -1, again = -1;
    bool skippingAfter = true;
    i16 ctrlAfter = 0;
    auto previous = r.windows.onFrame;
    r.windows.onFrame = [&](HWND hwnd, int frame) {
      previous(hwnd, frame);
      CGameMain& game = r.app.GetGameMain();
      if (stage == 0 && game.IsRunning() && !game.IsWaiting()) {
        r.app.GetSystemData().SkipUnread = 1;  // no page stops the skip
        plat::InputKey(hwnd, VK_CONTROL, true, false);
        stage = 1;
      } else if (stage == 1 && game.IsSkipping()) {
        row.open(hwnd, r.windows);
        stage = 2;
      } else if (stage == 2 && !r.windows.letGo.empty()) {
        letGoAt = frame;
        stage = 3;
      } else if (stage == 3 && frame == letGoAt + 3) {
        skippingAfter = game.IsSkipping();
        ctrlAfter = GetKeyState(VK_CONTROL);
        r.windows.letGo.clear();
        plat::InputKey(hwnd, VK_CONTROL, true, false);
        stage = 4;
      } else if (stage == 4 && game.IsSkipping()) {
        again = frame - letGoAt - 3;
        stage = 5;
      }
      if (stage == 5 || frame == 3000) {
        stage = 6;
        plat::InputKey(hwnd, VK_CONTROL, false, false);
        loops.answer = IDOK;
        r.dialogs.QueueAnswer(IDOK);
        PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
    };
    ASSERT_EQ(r.Run(), CZELApp::kInitDone);
    ASSERT_NE(letGoAt, -1) << "the loop never took the keyboard";
    EXPECT_FALSE(skippingAfter) << "skipping ran on with Ctrl let go";
    EXPECT_EQ(ctrlAfter, 0);
    EXPECT_NE(again, -1) << "the next press of Ctrl did not skip";
    EXPECT_LE(again, 3);
  }
}

}  // namespace
