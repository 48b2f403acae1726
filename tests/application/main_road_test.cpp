// The player's main road, headless on the sample disc with real mouse input: the logo and the
// title at start-up, the new-game item, the whole sample scenario clicked through with its
// choices and the mini-game's end button, and the title's menu again once the scenario returns
// to it.
#include <gtest/gtest.h>

#include <algorithm>

#include "adv/text/message_text.h"
#include "tests/application/screen_steps.h"

namespace {

using apptest::Click;
using apptest::RunningApp;

// The pages the game waited on, each once, in the order they came.
struct PageLog {
  std::vector<std::string> pages;

  void Look(CGameMain& game) {
    if (!game.GetScriptWait() || game.GetRevealState() >= 0) return;
    const GameState& s = game.GetState();
    if (s.currentWindow < 0 || s.currentWindow >= kWindowCount) return;
    const std::string page = PageText(s.windows[s.currentWindow]);
    if (!page.empty() && (pages.empty() || pages.back() != page)) pages.push_back(page);
  }
  // The pages one a line, in UTF-8, for a failure's message.
  std::string Listed() const {
    std::string out;
    for (const std::string& page : pages) out += sjis::ToUtf8(page) + "\n";
    return out;
  }
  // Whether `expected` came in this order, others between them allowed.
  bool Saw(const std::vector<std::string>& expected) const {
    auto at = pages.begin();
    for (const std::string& page : expected) {
      at = std::find(at, pages.end(), page);
      if (at == pages.end()) return false;
    }
    return true;
  }
};

TEST(MainRoad, FromStartUpThroughTheSampleBackToTheTitle) {
  constexpr int kFrameLimit = 6000;
  constexpr int kClickEvery = 6;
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
    if (!started && !running && title == CTitle::kIdle && frame % kClickEvery == 0) {
      Click(hwnd, 100, 313);  // the new-game item
    }
    ended = ended || (started && !running);
    started = started || running;
    if (running) {
      log.Look(game);
      if (!log.pages.empty() && log.pages.back() == "訓練が終わった。") {
        trainingChoice = r.app.GetGameData().GetVariables().Get("SEL_PID");
      }
      // A click moves the page on; in the choice box the row under the first choice is taken
      // (a text-only first line leaves it the first that can be taken), on the mini-game's
      // panel the end button, elsewhere the point lies in the map's north and in the first
      // place panel.
      const bool choiceBox = game.GetState().selectionMode == 1;
      if (frame % kClickEvery == 0 && r.app.GetPlaySelect().IsOpen()) {
        Click(hwnd, 500, 390);
      } else if (frame % kClickEvery == 0) {
        Click(hwnd, 400, choiceBox ? 283 : 250);
      }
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
