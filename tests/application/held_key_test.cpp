// A key held down reaches the game as the repeated key-downs Windows sends, whatever the display
// sends itself: Ctrl pressed while the in-game screen waits on its opening fade, which drops the
// press, still skips once the fade ends.
#include <gtest/gtest.h>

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

}  // namespace
