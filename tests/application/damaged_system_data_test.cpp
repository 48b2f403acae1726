// A damaged sys\system.dat in the running program: whatever its bytes, the game starts on it,
// shows its first page, runs a page in auto mode and one in skip mode, opens and leaves the
// system screen, applies the options dialog with each of its pages shown, and saves a slot from
// the save screen; the seen flags and system variables the file held come through all of it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "application/screens/option_dialog.h"
#include "platform/backend/headless/headless_dialog_host.h"
#include "tests/application/screen_steps.h"
#include "tools/lib/save_writers.h"

namespace {

using apptest::StepRun;

// The settings part of the file: everything before the seen flags, and the words after the
// system variables.
constexpr std::size_t kSeenFlagsAt = 10800, kTailAt = 34800;

struct Damage {
  std::string what;
  std::vector<u8> file;
  friend void PrintTo(const Damage& d, std::ostream* out) { *out << d.what; }
};

// The defaults with some progress, every 4-byte word of the settings part then set to `word`.
std::vector<u8> EveryWordAt(u32 word) {
  SystemData block = tools::DefaultSystemData();
  block.SeenFlags[0] = block.SeenFlags[3999] = 1;
  block.SystemVariables[0] = 1234;
  block.SystemVariables[1999] = -5;
  std::vector<u8> file = tools::BuildSystemDat(block);
  for (std::size_t at = 0; at < file.size(); at += 4) {
    if (at < kSeenFlagsAt || at >= kTailAt) std::memcpy(&file[at], &word, 4);
  }
  return file;
}

std::vector<u8> RandomFile(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<u8> file(kSystemDataSize);
  for (u8& b : file) b = static_cast<u8>(random());
  return file;
}

std::vector<Damage> Damages() {
  std::vector<Damage> out;
  for (const u32 word : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x7F7F7F7Fu}) {
    out.push_back({"every settings word " + std::to_string(word), EveryWordAt(word)});
  }
  for (const unsigned seed : {1u, 2u, 3u}) {
    out.push_back({"random bytes, seed " + std::to_string(seed), RandomFile(seed)});
  }
  return out;
}

// The dialog host answering the options dialog: each page shown in turn, then "更新".
struct OptionsHost : plat::HeadlessDialogHost {
  OptionsHost() : HeadlessDialogHost(Actions()) { plat::SetDialogHost(this); }
  ~OptionsHost() override { plat::SetDialogHost(nullptr); }
  static std::deque<plat::ScriptedAction> Actions() {
    std::deque<plat::ScriptedAction> out;
    for (const char* line : {"select 1032 1", "select 1032 2", "select 1032 0", "click 1029"}) {
      plat::ScriptedAction a;
      EXPECT_TRUE(plat::ParseDialogAction(line, a)) << line;
      out.push_back(a);
    }
    return out;
  }
};

// Seen flags are kept or set by what was shown since; the words of the variables that are not
// system variables are kept as they were.
void ExpectProgressKept(const SystemData& read, const SystemData& file,
                        const CVariableTable& variables) {
  for (int i = 0; i < kSeenFlagCount; ++i) {
    if (read.SeenFlags[i] != file.SeenFlags[i] && read.SeenFlags[i] != 1) {
      ADD_FAILURE() << "seen flag " << i << ": " << read.SeenFlags[i];
      return;
    }
  }
  for (int i = 0; i < kSystemVariableCount; ++i) {
    if (IsSystemVariableName(variables.Entry(i).name)) continue;
    if (read.SystemVariables[i] != file.SystemVariables[i]) {
      ADD_FAILURE() << "system variable word " << i << ": " << read.SystemVariables[i];
      return;
    }
  }
}

class DamagedSystemData : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedSystemData, PlaysWithTheProgressKept) {
  const Damage& damage = GetParam();
  auto file = std::make_unique<SystemData>();
  std::memcpy(file.get(), damage.file.data(), sizeof(SystemData));
  StepRun run;
  apptest::RunningApp& r = run.r;
  CGameApp& app = r.app;
  CGameMain& game = app.GetGameMain();
  const auto dat = r.Install() / "sys" / "system.dat";
  std::filesystem::create_directories(dat.parent_path());
  ASSERT_TRUE(tools::WriteFileBytes(dat.string(), damage.file));
  r.ChooseNewGame(app);
  const auto pageWaits = [&] {
    return game.IsRunning() && game.GetScriptWait() && game.GetRevealState() < 0 &&
           !game.IsSkipping() && !app.GetTaskManager()->Contains(&app.GetSystemScreen()) &&
           !app.GetTaskManager()->Contains(&app.GetSaveLoad());
  };
  i32 position = -1;
  const auto nextPage = [&] { return pageWaits() && game.GetState().position != position; };
  // The first page shown; its voice cut short, so that auto mode goes by its wait alone, and
  // auto mode on.
  run.When(nextPage, [&](HWND) {
    ExpectProgressKept(app.GetSystemData(), *file, app.GetGameData().GetVariables());
    position = game.GetState().position;
    for (i32 ch = 5; ch < kSoundChannels; ++ch) app.GetGameData().GetSoundChannel(ch)->Stop();
    if (!app.GetSystemData().AutoMode) game.RequestCommand(5);
  });
  // Auto mode has left it for the next page; auto mode off.
  run.When(nextPage, [&](HWND) {
    position = game.GetState().position;
    game.RequestCommand(5);
  });
  // Skip mode moves on from this page, and is ended there.
  run.When([&] { return !app.GetSystemData().AutoMode; }, [&](HWND) { game.RequestSkip(0); });
  run.When([&] { return game.GetState().position != position; },
           [&](HWND) { game.EndSkipAndReload(); });
  run.When(pageWaits, [&](HWND) { game.RequestSystem(); });
  run.When([&] { return app.GetTaskManager()->Contains(&app.GetSystemScreen()) != 0; },
           [&](HWND h) { apptest::Click(h, 400, 300, 1); });
  run.When(pageWaits, [&](HWND) {
    OptionsHost host;
    EXPECT_EQ(app.GetOptionDialog().Show(1), 1u);
    EXPECT_TRUE(host.Failure().empty()) << host.Failure();
  });
  run.When(pageWaits, [&](HWND) { game.RequestCommand(6); });
  // Row 1 of the page the save screen opens at, once it shows.
  run.When(
      [&] {
        return app.GetTaskManager()->Contains(&app.GetSaveLoad()) &&
               app.GetSaveLoad().GetState() == 2;
      },
      [&](HWND h) {
        r.dialogs.QueueAnswer(IDOK);  // should the slot be in use
        apptest::Click(h, 400, 109);
      });
  run.When(
      [&] {
        for (int n = 1; n <= 50; ++n) {
          if (std::filesystem::exists(run.Slot(n))) return true;
        }
        return false;
      },
      [&](HWND h) { apptest::Click(h, 750, 570); });
  run.When(pageWaits, [](HWND) {});
  run.Run();
  EXPECT_TRUE(run.steps.empty());

  // What the game wrote at the end is a file it takes whole, with the progress it read.
  auto written = std::make_unique<SystemData>();
  ASSERT_TRUE(ParseSystemData(apptest::Bytes(dat), *written));
  ExpectProgressKept(*written, *file, app.GetGameData().GetVariables());
  for (const std::string& box : r.Boxes()) {
    EXPECT_NE(box, sjis::ToUtf8("システムデータが読み込めませんでした"));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSystemData, ::testing::ValuesIn(Damages()),
                         [](const ::testing::TestParamInfo<Damage>& p) {
                           std::string name;
                           for (const char c : p.param.what) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
