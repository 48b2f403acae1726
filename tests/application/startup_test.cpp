#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/error_log.h"
#include "engine/ini_file.h"
#include "tests/application/app_fixture.h"

namespace {

using apptest::AppFixture;
using apptest::RunningApp;

constexpr const char* kLauncherRuns =
    "起動メニューが起動されています、起動メニューを終了して再度起動して下さい。";
constexpr const char* kNotInstalled = "『トヴァレク』がインストールされていません。";
constexpr const char* kQuitQuestion = "ゲームを終了します、宜しいですか？";

struct StartCase {
  const char* name;
  const char* heldLock;  // null: none
  bool writeKey;
  std::map<std::string, std::string> changes;  // an archive name is taken in the install folder
  std::vector<std::string> removed;            // archives taken out of the install folder
  const char* lastBox;                         // UTF-8; null: none
  int status;
  bool window;
};

// Each refusal and failure ends the program with its message and a non-zero status; a start
// that reaches the frame loop ends with 0 after the quit question.
TEST(Startup, ChecksMessagesAndExitStatus) {
  const std::string long259(259, 'x'), long260(260, 'x');
  const StartCase cases[] = {
      {"launcher runs", kMenuMutex, true, {}, {}, kLauncherRuns, 1, false},
      {"game runs", kGameMutex, true, {}, {}, nullptr, 1, false},
      {"no key", nullptr, false, {}, {}, kNotInstalled, 1, false},
      {"no PICT_ARC", nullptr, true, {{"PICT_ARC", ""}}, {}, kNotInstalled, 1, false},
      {"no MEDIA_TYPE", nullptr, true, {{"MEDIA_TYPE", ""}}, {}, kNotInstalled, 1, false},
      {"SCRIPT_ARC of 260", nullptr, true, {{"SCRIPT_ARC", long260}}, {}, kNotInstalled, 1, false},
      {"SCRIPT_ARC of 259",
       nullptr,
       true,
       {{"SCRIPT_ARC", long259}},
       {},
       "スクリプトのアーカイブがありません",
       1,
       true},
      {"no Script.arc",
       nullptr,
       true,
       {},
       {"Script.arc"},
       "Script.arcファイルがありません",
       1,
       true},
      {"no Pict2.arc", nullptr, true, {}, {"Pict2.arc"}, "画像のアーカイブ2がありません", 1, true},
      {"no voices",
       nullptr,
       true,
       {},
       {"Voice.arc"},
       "ＶＯＩＣＥのアーカイブがありません",
       1,
       true},
      {"starts", nullptr, true, {}, {}, kQuitQuestion, 0, true},
      {"names in another case",
       nullptr,
       true,
       {{"SCRIPT_ARC", "SCRIPT.ARC"}, {"PICT_ARC", "pict.ARC"}},
       {},
       kQuitQuestion,
       0,
       true},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    AppFixture f;
    HANDLE held = c.heldLock ? CreateMutexA(nullptr, 0, c.heldLock) : nullptr;
    std::map<std::string, std::string> changes;  // archive names become paths in the folder
    for (const auto& [name, text] : c.changes) {
      changes[name] = text.find('.') != std::string::npos ? f.Folder() + text : text;
    }
    if (c.writeKey) f.WriteInstallKey(changes);
    for (const std::string& name : c.removed) std::filesystem::remove(f.Install() / name);
    f.CloseAt(3);
    EXPECT_EQ(WinMain(&f.module, nullptr, "", SW_SHOW), c.status);
    const std::vector<std::string> boxes = f.Boxes();
    if (c.lastBox) {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes.back(), sjis::ToUtf8(c.lastBox));
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(f.windows.created, c.window);
    if (held) CloseHandle(held);
    // The game's own mutex is gone with the program.
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, 0, kGameMutex), nullptr);
  }
}

TEST(Startup, CommandLineSelectsDibPresentation) {
  const struct {
    const char* line;
    bool dib;
  } cases[] = {{"", false},         {"/USEDIB", true},    {"-USEDIB", true},
               {"x-USEDIBy", true}, {"/usedib", false},   {"/USESYSTEM", false},
               {"/USEDI B", false}, {"a b /USEDIB", true}};
  for (const auto& c : cases) EXPECT_EQ(CommandLineUsesDib(c.line), c.dib) << c.line;
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Startup, SettingFileDecidesTheMovieSkip) {
  const std::string key = "ムービーの読み飛ばし";
  const struct {
    const char* name;
    std::optional<std::string> file;
    u32 skip;
  } cases[] = {{"ON", key + "=ON\r\n", 1},
               {"ONLY", key + "=ONLY\r\n", 1},
               {"on", key + "=on\r\n", 0},
               {"other key", "x=ON\r\n", 0},
               // Larger than a settings file can be: not read, and left as it is.
               {"too large", key + "=ON\r\n" + std::string(kMaxIniFileSize, ' '), 0},
               {"missing", std::nullopt, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunningApp r;
    r.WriteInstallKey();
    const auto path = r.Install() / "sys" / "setting.ini";
    if (c.file) {
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << *c.file;
    }
    r.CloseAt(3);
    ASSERT_EQ(r.Run(), CZELApp::kInitDone);
    EXPECT_EQ(r.app.GetSkipOpeningMovie(), c.skip);
    // The game writes the file only when it is missing, and then with "OFF".
    EXPECT_EQ(ReadFile(path), c.file.value_or(key + "=OFF\r\n"));
  }
}

// The system data is read once at start-up: a damaged file is said once.
TEST(Startup, DamagedSystemDataIsSaidOnce) {
  RunningApp r;
  r.WriteInstallKey();
  const auto path = r.Install() / "sys" / "system.dat";
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(100, '\0');
  r.CloseAt(3);
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
  EXPECT_EQ(r.Boxes(),
            (std::vector<std::string>{sjis::ToUtf8("システムデータが読み込めませんでした"),
                                      sjis::ToUtf8(kQuitQuestion)}));
}

// A sys folder that cannot be written (a file stands in its place) is said once, at the quit,
// and the error log names the file that could not be written.
TEST(Quit, AnUnwritableSysFolderIsSaidOnce) {
  RunningApp r;
  r.WriteInstallKey();
  std::ofstream(r.Install() / "sys") << "not a folder";
  r.ChooseNewGame(r.app);
  r.CloseInGame(r.app, 200);
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
  EXPECT_EQ(r.Boxes(),
            (std::vector<std::string>{sjis::ToUtf8(kQuitQuestion),
                                      sjis::ToUtf8("システムデータの保存に失敗しました")}));
  EXPECT_NE(g_ErrorLog.GetLastMessage().find("cannot be written"), std::string::npos)
      << g_ErrorLog.GetLastMessage();
}

// The command line reaches the presenter: GDI bitmaps (pixel-format code 0) with "-USEDIB".
TEST(Startup, DibPresentationFromTheCommandLine) {
  for (const char* line : {"", "x -USEDIB"}) {
    AppFixture f;
    f.WriteInstallKey();
    u32 format = 1;
    f.Then(2, [&](HWND) { format = g_pApp->GetDraw()->GetBackSurface()->GetPixelFormat(); });
    f.CloseAt(3);
    EXPECT_EQ(WinMain(&f.module, nullptr, line, SW_SHOW), 0);
    EXPECT_EQ(format == 0, CommandLineUsesDib(line)) << line;
  }
}

// A task that stands for a script's TitleReturn: it sets the question's answer to yes.
class TitleReturnTask : public CTask {
 public:
  explicit TitleReturnTask(CConfirmDialog* confirm) : m_pConfirm(confirm) {
    SetHandler(1, static_cast<CTask::Handler>(&TitleReturnTask::Run));
  }
  void Run() {
    m_pConfirm->SetAnswer(CConfirmDialog::kAnswerYes);
    SetKill(1);
  }

 private:
  CConfirmDialog* m_pConfirm;
};

// Cancel keeps the game; a TitleReturn that sets the shared answer to yes in the same frame
// must not turn that Cancel into a quit. OK later ends it.
TEST(Quit, CancelStaysEvenWhenTheScriptAnswersYesInTheSameFrame) {
  RunningApp r;
  r.WriteInstallKey();
  TitleReturnTask titleReturn(&r.app.GetConfirm());
  r.CloseAt(3, IDCANCEL);
  r.Then(3, [&](HWND) { r.app.GetTaskManager()->AddTask(&titleReturn, TASK_PRIORITY_NORMAL); });
  r.Then(6, [&](HWND hwnd) {
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(r.app.IsQuitPending(), 0u);
  });
  r.CloseAt(7, IDOK);
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
  EXPECT_EQ(r.Boxes(), std::vector<std::string>(2, sjis::ToUtf8(kQuitQuestion)));
  EXPECT_GE(r.windows.frame, 8);
}

TEST(Quit, FromFullScreenLeavesItAndKeepsTheSetting) {
  RunningApp r;
  r.WriteInstallKey();
  r.Then(2, [](HWND hwnd) { PostMessageA(hwnd, WM_KEYUP, VK_F4, 0); });
  r.Then(4, [&](HWND) { EXPECT_EQ(r.app.GetDraw()->IsFullScreen(), 1u); });
  r.CloseAt(4);
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
  EXPECT_EQ(r.app.GetDraw()->IsFullScreen(), 0u);
  EXPECT_EQ(r.app.GetSystemData().FullScreen, 1u);
}

// F1 with the message windows shown asks the quit question; OK ends the program.
TEST(Keys, F1AsksTheQuitQuestion) {
  RunningApp r;
  r.WriteInstallKey();
  r.Then(3, [&](HWND hwnd) {
    r.dialogs.QueueAnswer(IDOK);
    PostMessageA(hwnd, WM_KEYUP, VK_F1, 0);
  });
  r.CloseAt(30);
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
  EXPECT_EQ(r.Boxes(), std::vector<std::string>{sjis::ToUtf8(kQuitQuestion)});
  EXPECT_LT(r.windows.frame, 10);
}

// F2 asks the in-game screen's return question, except while a transition runs.
TEST(Keys, F2AsksToReturnUnlessATransitionRuns) {
  RunningApp r;
  r.WriteInstallKey();
  r.ChooseNewGame(r.app);
  r.InGame(r.app, 3, [&](HWND hwnd) {
    r.app.SetTransitionBusy(1);
    PostMessageA(hwnd, WM_KEYUP, VK_F2, 0);
  });
  r.InGame(r.app, 5, [&](HWND hwnd) {
    EXPECT_TRUE(r.Boxes().empty());
    r.app.SetTransitionBusy(0);
    r.dialogs.QueueAnswer(IDCANCEL);
    PostMessageA(hwnd, WM_KEYUP, VK_F2, 0);
  });
  r.CloseInGame(r.app, 7);
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
  const std::vector<std::string> boxes = r.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], sjis::ToUtf8("タイトルに戻ります、宜しいですか？"));
}

// Alt+Enter and F4 toggle by the saved setting: after a focus loss in full screen (presenter
// windowed, setting still full screen) the next toggle leaves the setting at window.
TEST(Keys, FullScreenTogglesFollowTheSetting) {
  RunningApp r;
  r.WriteInstallKey();
  const struct {
    u32 msg;
    WPARAM wParam;
    u32 fullScreen;                             // the presenter's state afterwards
    u32 setting;                                // the saved setting afterwards
  } steps[] = {{WM_SYSKEYUP, VK_RETURN, 1, 1},  // Alt+Enter
               {WM_ACTIVATEAPP, 0, 0, 1},       // the focus goes: windowed, the setting stays
               {WM_KEYUP, VK_F4, 0, 0},         // toggles by the setting, so stays windowed
               {WM_COMMAND, 40016, 1, 1},      {WM_COMMAND, 40015, 0, 0},
               {WM_KEYUP, VK_F4, 1, 1},        {WM_KEYUP, VK_F9, 0, 0}};
  int frame = 2;
  for (const auto& step : steps) {
    r.Then(frame++, [&r, step](HWND hwnd) {
      SendMessageA(hwnd, step.msg, step.wParam, 0);
      EXPECT_EQ(r.app.GetDraw()->IsFullScreen(), step.fullScreen) << step.msg << " " << step.wParam;
      EXPECT_EQ(r.app.GetSystemData().FullScreen, step.setting) << step.msg << " " << step.wParam;
    });
  }
  r.Then(frame, [](HWND hwnd) { EXPECT_TRUE(IsIconic(hwnd)); });  // F9 minimised it
  r.CloseAt(frame + 1);
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
}

TEST(Commands, TogglesOfTheSettings) {
  RunningApp r;
  r.WriteInstallKey();
  SystemData& s = r.app.GetSystemData();
  const struct {
    u32 id;
    u32* word;
  } toggles[] = {{40037, &s.BgmMute},
                 {40038, &s.SeMute},
                 {40043, &s.VoiceMute},
                 {40040, &s.QuickScreens},
                 {40041, &s.SkipUnread},
                 {40042, &s.CursorToChoice},
                 {40110, &s.KeepModesAfterChoice},
                 {40082, &s.BgmDuck},
                 {40083, &s.VoiceRepeatLoop},
                 {1053, &s.VoiceRepeatLoop},
                 {40084, &s.Reserved5},
                 {40106, &s.SystemButtons}};
  r.Then(2, [&](HWND hwnd) {
    for (const auto& t : toggles) {
      const u32 before = *t.word;
      SendMessageA(hwnd, WM_COMMAND, t.id, 0);
      EXPECT_EQ(*t.word, before != 1 ? 1u : 0u) << t.id;
    }
    // A word that holds neither 0 nor 1 becomes 1.
    s.BgmDuck = 7;
    SendMessageA(hwnd, WM_COMMAND, 40082, 0);
    EXPECT_EQ(s.BgmDuck, 1u);
  });
  r.CloseAt(3);
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
}

// 40084 puts the windows a WinPos moved back to their places; without the WinPos mark they stay.
TEST(Commands, WindowsBackToTheirPlaces) {
  RunningApp r;
  r.WriteInstallKey();
  r.ChooseNewGame(r.app);
  r.InGame(r.app, 3, [&](HWND hwnd) {
    GameState& state = r.app.GetGameMain().GetState();
    for (u32 mark : {0u, 1u}) {
      state.windowPosition = mark;
      CGameMain::SetRecordPos(state.windowLayers[0], 10, 20);
      CGameMain::SetRecordPos(state.windowLayers[3], 135, 67);
      SendMessageA(hwnd, WM_COMMAND, 40084, 0);
      EXPECT_EQ(state.windowLayers[0].x, mark ? 0 : 10);
      EXPECT_EQ(state.windowLayers[0].y, mark ? 429 : 20);
      EXPECT_EQ(state.windowLayers[3].x, mark ? 125 : 135);
      EXPECT_EQ(state.windowLayers[3].y, mark ? 476 : 67);
    }
  });
  r.CloseInGame(r.app, 4);
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
}

TEST(Commands, WindowMessages) {
  RunningApp r;
  r.WriteInstallKey();
  r.Then(2, [&](HWND hwnd) {
    EXPECT_EQ(SendMessageA(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
    EXPECT_EQ(SendMessageA(hwnd, WM_ERASEBKGND, 0, 0), 1);
    // The presenter's handler later in the chain has the last word on the tracking size.
    MINMAXINFO info;
    EXPECT_EQ(r.app.WndProc(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.ptMaxTrackSize.x, 2000);
    EXPECT_EQ(info.ptMaxSize.y, 2000);
    // Greyed, the load item is not taken by F6.
    r.app.EnableMenuCommand(IDM_LOAD, 0);
    EXPECT_EQ(GetMenuState(GetMenu(hwnd), IDM_LOAD, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  });
  r.CloseAt(3);
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
}

// A channel that counts what it was asked to do.
class CountingChannel : public ISoundChannel {
 public:
  int plays = 0, stops = 0;
  bool playing = false;
  bool IsPlaying() const override { return playing; }
  void Load(std::string_view) override {}
  void Play(std::string_view, bool) override { ++plays, playing = true; }
  void PlayLoaded(bool) override { ++plays, playing = true; }
  void PlayFadeIn(std::string_view, bool, u32) override { ++plays, playing = true; }
  void FadeOut(u32) override { playing = false; }
  void Stop() override { ++stops, playing = false; }
};

TEST(Music, TheNameThatPlaysIsNotRestartedUnlessForced) {
  AppFixture f;
  CountingChannel bgm;  // outlives the application, which stops it as it goes
  CGameApp app;
  app.GetGameData().SetSoundChannel(0, &bgm);
  app.PlayBgm("00.ogg", 1, 0);
  app.PlayBgm("00.ogg", 1, 0);
  EXPECT_EQ(bgm.plays, 1);
  app.PlayBgm("00.ogg", 1, 1);
  EXPECT_EQ(bgm.plays, 2);
  EXPECT_EQ(bgm.stops, 1);
  app.PlayBgm("01.ogg", 1, 0);
  EXPECT_EQ(bgm.plays, 3);
  app.FadeOutBgm();  // once the fade has stopped it, the same name plays again
  app.PlayBgm("01.ogg", 1, 0);
  EXPECT_EQ(bgm.plays, 4);
  app.StopBgm();
  EXPECT_EQ(app.IsBgmPlaying(), 0u);
}

}  // namespace
