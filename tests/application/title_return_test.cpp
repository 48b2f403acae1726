// The return to the title, by F2 or by the window menu, answered OK at each place the game waits
// on the sample disc: a page, a transition, the weather, the date card, the mini-game's command
// choice and its result, the movie, the choice box, the map, the places, auto and skip modes,
// the save screen and the system screen. Each ends on the title, from which a new game reaches
// its first page; F2 during a transition asks nothing and the game reads on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "application/minigame/play_select.h"
#include "tests/application/sample_play.h"
#include "tests/shared/date_display_probe.h"

namespace {

using apptest::Click;

const std::string kFirstPage = "「おはようございます。今日も一日、よろしくお願いしますね。」";

struct Wait {
  const char* name;
  // The game has come to the place, played on from its start.
  std::function<bool(CGameApp&)> reached;
  // What the player does there to bring the wait on (the window command or key), 0 for none.
  u32 command = 0;
  WPARAM key = 0;
  // The wait is on, once brought on.
  std::function<bool(CGameApp&)> on = nullptr;
};

void PrintTo(const Wait& wait, std::ostream* out) { *out << wait.name; }

bool Listed(CGameApp& app, CTask* task) { return app.GetTaskManager()->Contains(task) != 0; }

// No fade runs: F2 would ask nothing during one.
bool Settled(CGameApp& app) { return app.IsTransitionBusy() == 0; }

std::string Page(CGameApp& app) {
  CGameMain& game = app.GetGameMain();
  const GameState& s = game.GetState();
  if (!game.IsRunning() || !game.GetScriptWait() || game.GetRevealState() >= 0) return "";
  return PageText(s.windows[s.currentWindow]);
}

bool Panel(CGameApp& app, i32 state) {
  return app.GetPlaySelect().IsOpen() && app.GetPlaySelect().GetState() == state && Settled(app);
}

bool Selecting(CGameApp& app, i32 mode) {
  return app.GetGameMain().IsRunning() && app.GetGameMain().GetState().selectionMode == mode &&
         Settled(app);
}

const Wait kWaits[] = {
    {"Page", [](CGameApp& app) { return Page(app) == kFirstPage; }},
    {"Transition",
     [](CGameApp& app) {
       return app.GetGameMain().IsRunning() && app.IsTransitionBusy() == 1 &&
              !app.GetTitle().IsActive();
     }},
    {"Weather", [](CGameApp& app) { return Page(app) == "雨が降り出した。"; }},
    {"DateCard",
     [](CGameApp& app) {
       return Listed(app, &app.GetDateCard()) && CDateDisplayProbe::State(app.GetDateCard()) == 3;
     }},
    {"CommandChoice", [](CGameApp& app) { return Panel(app, CPlaySelect::kChoosing); }},
    {"Result", [](CGameApp& app) { return Panel(app, CPlaySelect::kBlinking); }},
    {"Movie", [](CGameApp& app) { return app.GetMovies().IsPlaying(); }},
    {"ChoiceBox", [](CGameApp& app) { return Selecting(app, 1); }},
    {"Map", [](CGameApp& app) { return Selecting(app, 2); }},
    {"Places", [](CGameApp& app) { return Selecting(app, 3); }},
    {"AutoMode", [](CGameApp& app) { return Page(app) == kFirstPage; }, 40076, 0,
     [](CGameApp& app) { return app.GetSystemData().AutoMode == 1; }},
    {"SkipMode", [](CGameApp& app) { return Page(app) == kFirstPage; }, 0, VK_F8,
     [](CGameApp& app) { return app.GetGameMain().IsSkipping(); }},
    {"SaveScreen", [](CGameApp& app) { return Page(app) == kFirstPage; }, IDM_SAVE, 0,
     [](CGameApp& app) {
       return app.GetSaveLoad().IsListed() && !app.GetSaveLoad().GetWaitLink().IsWaiting();
     }},
    {"SystemScreen", [](CGameApp& app) { return Page(app) == kFirstPage; }, IDM_SYSTEM, 0,
     [](CGameApp& app) {
       return app.GetSystemScreen().IsListed() && !app.GetSystemScreen().GetWaitLink().IsWaiting();
     }},
};

void Key(HWND h, WPARAM key) {
  plat::InputKey(h, key, true, false);
  plat::InputKey(h, key, false, false);
}

// How the player asks: F2, or the window menu's return to the title.
enum class Ask { kF2, kMenu };

class TitleReturn : public ::testing::TestWithParam<std::tuple<Wait, Ask>> {};

TEST_P(TitleReturn, EndsOnTheTitleWithTheGamePlayableAgain) {
  const auto& [wait, ask] = GetParam();
  apptest::StepRun t(9000);
  CGameApp& app = t.r.app;
  const auto title = [&] { return CTitleProbe(app.GetTitle()).State() == CTitle::kIdle; };
  const auto newGame = [](HWND h) { Click(h, apptest::kNewGameX, apptest::kNewGameY); };
  t.When(title, newGame);
  t.When([&] { return app.GetGameMain().IsRunning(); }, [](HWND) {});
  t.When(
      [&] {
        if (wait.reached(app)) return true;
        apptest::PlayOn(app, t.r.windows.hwnd, t.frame, 2);
        return false;
      },
      [&](HWND h) {
        if (wait.command) plat::InputCommand(h, wait.command);
        if (wait.key) Key(h, wait.key);
      });
  // F2 during a transition asks nothing: the game reads on to its page.
  const bool runsOn = ask == Ask::kF2 && std::string(wait.name) == "Transition";
  t.When([&] { return wait.on ? wait.on(app) : true; },
         [&](HWND h) {
           t.r.dialogs.QueueAnswer(IDOK);
           if (ask == Ask::kF2) {
             Key(h, VK_F2);
           } else {
             plat::InputCommand(h, IDM_RETURN_TO_TITLE);
           }
         });
  if (runsOn) {
    t.When([&] { return !Page(app).empty(); }, [&](HWND) { EXPECT_TRUE(t.r.Boxes().empty()); });
  } else {
    t.When(
        [&] {
          return title() && !app.GetGameMain().IsRunning() && !app.GetPlaySelect().IsOpen() &&
                 !app.GetMovies().IsPlaying();
        },
        [&](HWND h) {
          EXPECT_EQ(t.r.Boxes(),
                    std::vector<std::string>{sjis::ToUtf8("タイトルに戻ります、宜しいですか？")});
          newGame(h);
        });
    t.When([&] { return Page(app) == kFirstPage; }, [](HWND) {});
  }
  t.Run();  // a step that never comes fails the run
}

INSTANTIATE_TEST_SUITE_P(Waits, TitleReturn,
                         ::testing::Combine(::testing::ValuesIn(kWaits),
                                            ::testing::Values(Ask::kF2, Ask::kMenu)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Ask::kF2 ? "_F2" : "_Menu");
                         });

}  // namespace
