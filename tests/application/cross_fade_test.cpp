// The application's two cross-fades: the extras screens and the confirmation dialog fade with an
// object of their own, so one of their fades and one of the game's can run at the same time.
#include <gtest/gtest.h>

#include "tests/application/screen_steps.h"

namespace {

TEST(CrossFades, AScreenFadeAndAGameFadeRunAtOnceAndEachWakesItsOwnWaiter) {
  apptest::StepRun t;
  CGameApp& app = t.r.app;
  CWaitLink game, screen;
  CDirectDrawSurface from, to;
  auto titleIdle = [&] {
    return CTitleProbe(app.GetTitle()).State() == CTitle::kIdle &&
           !app.GetTitle().GetWaitLink().IsWaiting();
  };
  t.When(titleIdle, [&](HWND) {
    from.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    to.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    app.CrossFade(app.GetCross(), &from, &to, 300, false, game);
    app.CrossFade(&from, &to, 500, false, screen);
  });
  t.When([&] { return game.IsWoken() || screen.IsWoken(); },
         [&](HWND) { EXPECT_TRUE(game.IsWoken()) << "the shorter fade ends first"; });
  t.When([&] { return screen.IsWoken(); }, [&](HWND) { EXPECT_TRUE(game.IsWoken()); });
  t.Run();
  EXPECT_TRUE(t.steps.empty());
}

}  // namespace
