// The save and load screen in the running program: pages, the questions, saving and loading
// through it, the quick save, the choice saves, and files that cannot be written or read.
#include <gtest/gtest.h>

#include <fstream>

#include "adv/save/save_slots.h"
#include "tests/application/screen_steps.h"
#include "tests/shared/damaged_saves.h"

namespace {

using apptest::Bytes;
using apptest::Click;
using apptest::MouseMove;
using apptest::RunningApp;
using apptest::SavedPosition;
using apptest::Steps;

constexpr const char* kOverwrite = "上書きしますか？";
constexpr const char* kLoadQuestion = "ロードしますか？";

// Screen points of the controls.
constexpr i32 kPage2X = 70, kPageY = 575;
i32 RowY(int r) { return 64 + 95 * (r - 1) + 45; }
constexpr i32 kRowX = 400;
constexpr i32 kCloseX = 750, kButtonY = 570;

void WriteBytes(const std::filesystem::path& p, const std::vector<u8>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

bool IsSoundSave(const std::filesystem::path& p) { return SavedPosition(p) >= 0; }

struct SaveLoadTest : ::testing::Test {
  SaveLoadTest() {
    r.WriteInstallKey();
    r.ChooseNewGame(r.app);
  }

  std::filesystem::path Slot(int n) const {
    return r.Install() / "save" / ("File" + std::to_string(n) + ".sav");
  }
  CSaveLoad& Screen() { return r.app.GetSaveLoad(); }
  bool Listed() { return r.app.GetTaskManager()->Contains(&Screen()) != 0; }
  CGameMain& Game() { return r.app.GetGameMain(); }
  std::vector<std::string> Boxes() const { return r.Boxes(); }
  void Run() { ASSERT_EQ(r.Run(), CZELApp::kInitDone); }

  RunningApp r;
  Steps s{r};
};

// Slot 3 of page 2 is slot 8: saved without a question while empty; a used slot asks, and No
// leaves the file as it was; then the game moves on and loading the slot brings it back.
TEST_F(SaveLoadTest, SavesOnPageTwoAndLoadsItBack) {
  i32 savedPosition = -1;
  const std::vector<u8> garbage(500, 0x5A);
  // Past the window set-up's fades, at the first page.
  s.After(60, [&](HWND) { Game().RequestCommand(6); });
  s.After(30, [&](HWND h) {
    ASSERT_TRUE(Listed());
    EXPECT_EQ(Screen().GetMode(), CSaveLoad::kModeSave);
    EXPECT_EQ(Screen().GetPage(), 1u);
    Click(h, kPage2X, kPageY);
  });
  s.After(20, [&](HWND h) {
    EXPECT_EQ(Screen().GetPage(), 2u);
    Click(h, kRowX, RowY(3));
  });
  s.After(10, [&](HWND h) {
    EXPECT_TRUE(IsSoundSave(Slot(8)));
    EXPECT_EQ(r.app.GetSystemData().LastSaveSlot, 8u);
    EXPECT_TRUE(Boxes().empty());
    savedPosition = SavedPosition(Slot(8));
    WriteBytes(Slot(8), garbage);
    r.dialogs.QueueAnswer(IDCANCEL);
    Click(h, kRowX, RowY(3));
  });
  s.After(10, [&](HWND h) {
    EXPECT_EQ(Boxes(), std::vector<std::string>{sjis::ToUtf8(kOverwrite)});
    EXPECT_EQ(Bytes(Slot(8)), garbage);
    r.dialogs.QueueAnswer(IDOK);
    Click(h, kRowX, RowY(3));
  });
  s.After(10, [&](HWND h) {
    EXPECT_TRUE(IsSoundSave(Slot(8)));
    EXPECT_TRUE(Listed());
    Click(h, kCloseX, kButtonY);
  });
  s.After(30, [&](HWND h) {
    EXPECT_FALSE(Listed());
    EXPECT_FALSE(Game().GetWaitLink().IsWaiting());
    Click(h, 400, 300);
  });
  s.After(30, [&](HWND h) { Click(h, 400, 300); });
  s.After(30, [&](HWND) {
    EXPECT_NE(Game().GetState().position, savedPosition);
    Game().RequestCommand(7);
  });
  s.After(30, [&](HWND h) {
    ASSERT_TRUE(Listed());
    EXPECT_EQ(Screen().GetMode(), CSaveLoad::kModeLoad);
    EXPECT_EQ(Screen().GetPage(), 2u);  // the page of the last slot saved
    r.dialogs.QueueAnswer(IDOK);
    Click(h, kRowX, RowY(3));
  });
  s.After(40, [&](HWND) {
    EXPECT_FALSE(Listed());
    EXPECT_EQ(Screen().IsLoaded(), 1u);
    EXPECT_EQ(Game().GetState().position, savedPosition);
    EXPECT_EQ(Boxes().back(), sjis::ToUtf8(kLoadQuestion));
  });
  s.Quit();
  Run();
}

// The page an opening screen shows follows the last slot saved.
TEST_F(SaveLoadTest, OpensOnThePageOfTheLastSave) {
  const struct {
    u32 last, page;
  } cases[] = {{0, 1}, {1, 1}, {5, 1}, {6, 2}, {12, 3}, {50, 10}, {51, 1}};
  s.After(2, [&](HWND) {
    for (const auto& c : cases) {
      r.app.GetSystemData().LastSaveSlot = c.last;
      Screen().Open(r.app.GetDraw()->GetBackSurface(), CSaveLoad::kModeLoad);
      EXPECT_EQ(Screen().GetPage(), c.page) << c.last;
      Screen().Close();
    }
  });
  s.Quit();
  Run();
}

// Files that are not valid saves (rows 2 to 5; row 1 is empty) show as damaged rows, not as
// empty ones; a click to load one says it cannot be loaded and asks nothing; saving over one
// asks as over a used slot and keeps the damaged file as File<n>.sav.bad. The other slots stay.
TEST_F(SaveLoadTest, DamagedSlotsShowLoadAndSaveAsDamaged) {
  const char* const picked[] = {"cut to 135835", "title without its end", "layer slot 100",
                                "position 0x7fffff00"};
  std::vector<std::vector<u8>> damaged;
  std::vector<u8> good;
  std::vector<std::vector<u8>> rows;
  s.After(10, [&](HWND) {
    ASSERT_EQ(Screen().Save(50), 1u);
    good = Bytes(Slot(50));
    for (const savetest::DamagedSave& c : savetest::DamagedSaves(good)) {
      for (const char* what : picked) {
        if (c.what == what) damaged.push_back(c.file);
      }
    }
    ASSERT_EQ(damaged.size(), 4u);
    for (int n = 2; n <= 5; ++n) WriteBytes(Slot(n), damaged[n - 2]);
    r.app.GetSystemData().LastSaveSlot = 0;
    Screen().Open(r.app.GetDraw()->GetBackSurface(), CSaveLoad::kModeLoad);
  });
  s.After(30, [&](HWND) {
    CDirectDrawSurface* back = r.app.GetDraw()->GetBackSurface();
    const u8* bits = back->Lock();
    ASSERT_NE(bits, nullptr);
    const i32 pitch = back->GetPitch();
    const i32 bpp = static_cast<i32>(plat::BytesPerPixel(back->GetPixelFormat()));
    for (int row = 1; row <= 5; ++row) {
      std::vector<u8> out;
      for (int y = RowY(row) - 40; y < RowY(row) + 40; ++y) {
        out.insert(out.end(), bits + y * pitch + 130 * bpp, bits + y * pitch + 670 * bpp);
      }
      rows.push_back(out);
    }
    back->Unlock();
    for (int row = 2; row <= 5; ++row) EXPECT_NE(rows[row - 1], rows[0]) << row;
  });
  for (int row = 2; row <= 5; ++row) {
    s.After(10, [&, row](HWND h) { Click(h, kRowX, RowY(row)); });
    s.After(10, [&, row](HWND) {
      EXPECT_EQ(Boxes(), std::vector<std::string>(row - 1, sjis::ToUtf8(kDamagedSaveMessage)));
      EXPECT_EQ(Screen().GetState(), 2u);
      EXPECT_EQ(Screen().IsLoaded(), 0u);
    });
  }
  s.After(10, [&](HWND h) {
    Screen().SwitchMode(CSaveLoad::kModeSave);
    r.dialogs.QueueAnswer(IDOK);
    MouseMove(h, kRowX, RowY(1));
  });
  s.After(30, [&](HWND h) { Click(h, kRowX, RowY(3)); });
  s.After(10, [&](HWND) {
    EXPECT_EQ(Boxes().back(), sjis::ToUtf8(kOverwrite));
    EXPECT_TRUE(IsSoundSave(Slot(3)));
    EXPECT_EQ(Bytes(Slot(3).string() + ".bad"), damaged[1]);
    for (int n = 2; n <= 5; ++n) {
      if (n != 3) {
        EXPECT_EQ(Bytes(Slot(n)), damaged[n - 2]) << n;
      }
    }
    EXPECT_EQ(Bytes(Slot(50)), good);
    EXPECT_FALSE(std::filesystem::exists(Slot(1)));
  });
  s.Quit();
  Run();
}

// What a save cut off by a crash left behind is removed when the game starts, so it is never
// taken for a save; a save of that slot that was whole stays.
TEST(SaveLoadStartUp, StaleTemporaryFilesAreRemoved) {
  apptest::ScreenRun run;
  const std::filesystem::path save = run.r.Install() / "save";
  const std::filesystem::path sys = run.r.Install() / "sys";
  std::filesystem::create_directories(save);
  std::filesystem::create_directories(sys);
  const std::vector<u8> bytes(1000, 0x42);
  WriteBytes(save / "File1.sav", bytes);
  for (const auto& stale :
       {save / "File1.sav.tmp123", save / "File75.sav.tmp7", sys / "system.dat.tmp99"}) {
    WriteBytes(stale, bytes);
  }
  run.r.Then(2, [&](HWND) {
    EXPECT_FALSE(std::filesystem::exists(save / "File1.sav.tmp123"));
    EXPECT_FALSE(std::filesystem::exists(save / "File75.sav.tmp7"));
    EXPECT_FALSE(std::filesystem::exists(sys / "system.dat.tmp99"));
    EXPECT_EQ(Bytes(save / "File1.sav"), bytes);
  });
  run.r.CloseAt(5);
  run.Run();
}

// A save that cannot be written says so and leaves the slot's previous file (and so its
// thumbnail) as it was; the screen stays open.
TEST_F(SaveLoadTest, FailedSaveKeepsThePreviousFile) {
  std::vector<u8> before;
  s.After(10, [&](HWND) { Game().RequestCommand(6); });
  s.After(30, [&](HWND h) { Click(h, kRowX, RowY(1)); });
  s.After(10, [&](HWND h) {
    before = Bytes(Slot(1));
    ASSERT_FALSE(before.empty());
    // The write goes to a temporary file beside the slot; a folder in its place stops it.
    std::filesystem::create_directories(Slot(1).string() + ".tmp" + std::to_string(getpid()));
    r.app.GetSystemData().LastSaveSlot = 0;
    // A save of other bytes than the slot's (one that holds them already is left as it is).
    r.app.GetGameData().GetVariables().Set("SEL_PID", 77);
    r.dialogs.QueueAnswer(IDOK);
    Click(h, kRowX, RowY(1));
  });
  s.After(10, [&](HWND) {
    EXPECT_EQ(Boxes(), (std::vector<std::string>{sjis::ToUtf8(kOverwrite),
                                                 sjis::ToUtf8("保存に失敗しました")}));
    EXPECT_EQ(Bytes(Slot(1)), before);
    EXPECT_EQ(r.app.GetSystemData().LastSaveSlot, 0u);
    EXPECT_TRUE(Listed());
    EXPECT_EQ(Screen().GetState(), 2u);
  });
  s.Quit();
  Run();
}

// The quick save writes slot 75 without moving the NEW mark; the quick load asks and brings the
// position back; without the file it asks nothing.
TEST_F(SaveLoadTest, QuickSaveThenQuickLoad) {
  i32 savedPosition = -1;
  s.After(2, [&](HWND) { EXPECT_FALSE(r.app.GetScreens().QuickLoad()); });
  s.After(30, [&](HWND) { Game().RequestCommand(18); });
  s.After(5, [&](HWND h) {
    EXPECT_EQ(r.app.GetSystemData().LastSaveSlot, 0u);
    savedPosition = SavedPosition(Slot(75));
    Click(h, 400, 300);
  });
  s.After(30, [&](HWND h) { Click(h, 400, 300); });
  s.After(30, [&](HWND) {
    EXPECT_NE(Game().GetState().position, savedPosition);
    r.dialogs.QueueAnswer(IDOK);
    Game().RequestCommand(19);
  });
  s.After(30, [&](HWND) {
    EXPECT_EQ(Game().GetState().position, savedPosition);
    EXPECT_EQ(Boxes(), std::vector<std::string>{sjis::ToUtf8("Qロードしますか？")});
  });
  s.Quit();
  Run();
}

// Going back to the last choice loads File70.sav without the scene clear deleting it, and leaves
// it as File99.sav for the next choice.
TEST_F(SaveLoadTest, BackToTheLastChoiceKeepsItsSave) {
  s.After(10, [&](HWND) {
    IGameScreens& screens = r.app.GetScreens();
    EXPECT_FALSE(screens.HasChoiceSave());
    ASSERT_EQ(Screen().Save(kChoiceSaveSlot), 1u);
    EXPECT_TRUE(screens.HasChoiceSave());
    EXPECT_TRUE(screens.LoadChoiceSave());
    EXPECT_TRUE(std::filesystem::exists(Slot(70)));
    screens.RestoreChoiceSave();
    EXPECT_FALSE(std::filesystem::exists(Slot(70)));
    EXPECT_TRUE(IsSoundSave(Slot(99)));
  });
  s.Quit();
  Run();
}

}  // namespace
