// The player's main road, headless on the sample disc with real mouse input: the logo and the
// title at start-up, the new-game item, the whole sample scenario clicked through with its
// choices and the mini-game's end button, and the title's menu again once the scenario returns
// to it.
#include <gtest/gtest.h>

#include "tests/application/sample_play.h"

namespace {

using apptest::Click;
using apptest::PageLog;
using apptest::RunningApp;

TEST(MainRoad, FromStartUpThroughTheSampleBackToTheTitle) {
  constexpr int kFrameLimit = 6000;
  RunningApp r;
  r.WriteInstallKey();
  PageLog log;
  bool started = false, ended = false, quit = false;
  std::vector<i32> after;   // the title's states once the game ended
  i32 trainingChoice = -1;  // "SEL_PID" as the page after the mini-game shows
  r.windows.onFrame = [&](HWND hwnd, int frame) {
    CGameMain& game = r.app.GetGameMain();
    const i32 title = CTitleProbe(r.app.GetTitle()).State();
    const bool running = game.IsRunning();
    if (!started && !running && title == CTitle::kIdle && frame % apptest::kClickEvery == 0) {
      Click(hwnd, apptest::kNewGameX, apptest::kNewGameY);
    }
    ended = ended || (started && !running);
    started = started || running;
    if (running) {
      log.Look(game);
      if (!log.pages.empty() && log.pages.back() == "訓練が終わった。") {
        trainingChoice = r.app.GetGameData().GetVariables().Get("SEL_PID");
      }
      apptest::PlayOn(r.app, hwnd, frame, 2);  // the third ending
    }
    if (ended && (after.empty() || after.back() != title)) after.push_back(title);
    if (!quit && ((ended && title == CTitle::kIdle) || frame == kFrameLimit)) {
      EXPECT_LT(frame, kFrameLimit) << "the scenario did not come back to the title";
      quit = true;
      r.dialogs.QueueAnswer(IDOK);
      PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  };
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);

  EXPECT_TRUE(log.Saw({"「おはようございます。今日も一日、よろしくお願いしますね。」",
                       "店に寄った。", "丘に登った。", "紅茶の結末：ゆっくり午後を過ごした。",
                       "訓練が終わった。", "歌の結末：窓を開けて、同じ歌を歌った。", "おしまい。"}))
      << log.Listed();
  EXPECT_EQ(trainingChoice, 11);  // the end button's number
  EXPECT_EQ(log.pages.empty() ? "" : log.pages.back(), "おしまい。");
  // The scenario's last return fades the title in again, and its menu takes the player.
  EXPECT_EQ(after, (std::vector<i32>{CTitle::kFadeIn, CTitle::kMenuReady, CTitle::kIdle}));
  EXPECT_EQ(r.Boxes(),
            std::vector<std::string>{sjis::ToUtf8("ゲームを終了します、宜しいですか？")});
}

}  // namespace
