// The screens the title opens, the real ones: the quick load into the game, and the system
// screen and back to the menu with the changed settings at work.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/application/screen_steps.h"

namespace {

using apptest::BufferVolume;
using apptest::Click;
using apptest::MouseButton;
using apptest::MouseMove;

constexpr i32 kItemX = 100;
i32 ItemY(i32 item) { return 298 + 31 * item + 15; }

struct TitleScreensRun : apptest::ScreenRun {
  CTitleProbe Title() { return CTitleProbe(r.app.GetTitle()); }
  bool TitleWaits() { return r.app.GetTitle().GetWaitLink().IsWaiting() != 0; }
  CGameMain& Game() { return r.app.GetGameMain(); }
};

// A quick save made in the game, the game left for the title, and the title's quick-load item:
// a sound file goes back into the game at the saved position; a damaged one fades the title in
// again instead of opening an empty game behind the black screen.
TEST(TitleScreens, QuickLoadFromTheTitle) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "sound");
    TitleScreensRun t;
    i32 saved = -1;
    t.r.ChooseNewGame(t.r.app);
    t.s.After(10, [&](HWND) { t.Game().RequestCommand(18); });
    t.s.After(5, [&](HWND h) {
      saved = apptest::SavedPosition(t.Slot(75));
      ASSERT_GE(saved, 0);
      Click(h, 400, 300);
    });
    t.s.After(30, [&](HWND h) { Click(h, 400, 300); });
    t.s.After(30, [&](HWND h) {
      EXPECT_NE(t.Game().GetState().position, saved);
      t.r.dialogs.QueueAnswer(IDOK);
      plat::InputCommand(h, IDM_RETURN_TO_TITLE);
    });
    t.s.After(60, [&](HWND h) {
      ASSERT_FALSE(t.Game().IsRunning());
      ASSERT_EQ(t.Title().State(), CTitle::kIdle);
      if (damaged) std::ofstream(t.Slot(75), std::ios::binary) << "not a save";
      t.r.dialogs.QueueAnswer(IDOK);
      Click(h, kItemX, ItemY(CTitle::kQuickLoad));
    });
    t.s.After(60, [&](HWND) {
      EXPECT_EQ(t.Game().IsRunning(), !damaged);
      if (damaged) {
        EXPECT_EQ(t.Title().State(), CTitle::kIdle);
      } else {
        EXPECT_EQ(t.Game().GetState().position, saved);
      }
      const std::vector<std::string> boxes = t.r.Boxes();
      ASSERT_GE(boxes.size(), 1u + damaged);
      EXPECT_EQ(boxes[boxes.size() - 1 - damaged], sjis::ToUtf8("Qロードしますか？"));
      if (damaged) {
        EXPECT_EQ(boxes.back(), sjis::ToUtf8(kDamagedSaveMessage));
      }
    });
    t.s.Quit();
    t.Run();
  }
}

// The config item fades to the system screen, the title waits under it; the right button leaves
// with the changed music volume stored and playing, and the title is back at its menu.
TEST(TitleScreens, SystemScreenFromTheTitleAndBack) {
  TitleScreensRun t;
  CSystemScreen& screen = t.r.app.GetSystemScreen();
  t.r.Then(1, [&](HWND) { t.Title().Choose(CTitle::kConfig); });
  t.r.Then(40, [&](HWND h) {
    ASSERT_TRUE(screen.IsListed());
    EXPECT_TRUE(t.TitleWaits());
    EXPECT_EQ(t.r.app.GetSystemData().BgmVolume, 0u);
    MouseMove(h, 658, 170);  // the music slider at 20
    MouseButton(h, 0, true, 658, 170);
    MouseButton(h, 0, false, 658, 170);
  });
  t.r.Then(45, [&](HWND h) { Click(h, 400, 300, 1); });
  t.r.Then(55, [&](HWND h) {
    EXPECT_FALSE(screen.IsListed());
    EXPECT_EQ(t.Title().State(), CTitle::kIdle);
    EXPECT_EQ(t.r.app.GetSystemData().BgmVolume, 80u);
    EXPECT_EQ(BufferVolume(t.r.app, 0), -5600);
    t.r.dialogs.QueueAnswer(IDOK);
    PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  t.Run();
}

}  // namespace
