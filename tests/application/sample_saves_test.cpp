// Every save the game writes on the sample's main road can be loaded again: a quick save at each
// place the script waits (pages, the choice box, the map's mask selection, the place panels,
// inside called scripts), and the choice saves 99 and 70 as they stand at each of them. A check
// of loaded saves that refused one of these would cost the player that save.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/file.h"
#include "tests/application/sample_play.h"

namespace {

TEST(SampleSaves, EverySaveOfTheMainRoadLoads) {
  apptest::StepRun t(6000);
  CGameMain& game = t.r.app.GetGameMain();
  CSaveData& data = t.r.app.GetGameData().GetSaveData();
  const auto slot = [&](int n) { return SaveFilePath(t.r.app.GetGameData().GetBasePath(), n); };
  int saves = 0, choiceSaves = 0, modes = 0, called = 0;
  std::tuple<std::string, i32, i32, i32> last;
  t.When([&] { return CTitleProbe(t.r.app.GetTitle()).State() == CTitle::kIdle; },
         [](HWND h) { apptest::Click(h, apptest::kNewGameX, apptest::kNewGameY); });
  t.When([&] { return game.IsRunning(); }, [](HWND) {});
  t.When(
      [&] {
        if (!game.IsRunning()) return true;
        const GameState& s = game.GetState();
        const auto now =
            std::tuple(std::string(s.scriptName), s.position, s.selectionMode, s.callStack.depth);
        if ((game.GetScriptWait() || s.selectionMode != 0) && now != last) {
          last = now;
          SCOPED_TRACE(std::get<0>(now) + " at " + std::to_string(s.position));
          EXPECT_EQ(t.r.app.GetSaveLoad().QuickSave(), 1u);
          EXPECT_EQ(data.CheckSaveFile(slot(kQuickSaveSlot).c_str()), SaveFileStatus::kSound);
          ++saves;
          modes |= 1 << s.selectionMode;
          called += s.callStack.depth > 0;
          for (int n : {kChoiceSaveSlot, kAutoSaveSlot}) {
            if (!plat::FileExists(slot(n))) continue;
            EXPECT_EQ(data.CheckSaveFile(slot(n).c_str()), SaveFileStatus::kSound) << n;
            ++choiceSaves;
          }
        }
        apptest::PlayOn(t.r.app, t.r.windows.hwnd, t.frame, 2);
        return false;
      },
      [](HWND) {});
  t.Run();
  EXPECT_EQ(modes, 0b1111);  // no selection, the choice box, the mask and the place panels
  EXPECT_GT(called, 10);
  EXPECT_GT(saves, 30);
  EXPECT_GT(choiceSaves, 20);
  EXPECT_EQ(t.r.Boxes(),
            std::vector<std::string>{sjis::ToUtf8("ゲームを終了します、宜しいですか？")});
}

}  // namespace
