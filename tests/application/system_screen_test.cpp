// The system screen in the running program: what each slider and switch sets, that the settings
// are stored only when the screen is left and survive in sys\system.dat, the buttons and their
// questions.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/adv/history_probe.h"
#include "tests/application/screen_steps.h"

namespace {

using apptest::Click;
using apptest::MouseButton;
using apptest::MouseMove;
using apptest::RunningApp;
using apptest::Steps;

constexpr const char* kSceneSkip = "g_シーンスキップ";
constexpr i32 kButtonY = 570, kBackX = 540, kTitleX = 644, kQuitX = 748;

struct SystemScreenTest : ::testing::Test {
  SystemScreenTest() {
    r.WriteInstallKey();
    r.ChooseNewGame(r.app);
  }

  CSystemScreen& Screen() { return r.app.GetSystemScreen(); }
  bool Listed() { return r.app.GetTaskManager()->Contains(&Screen()) != 0; }
  SystemData& System() { return r.app.GetSystemData(); }
  // The game, its settings set to known values, then the system screen opened from it.
  void OpenFromGame() {
    s.After(2, [&](HWND) {
      SystemData& d = System();
      d.BgmVolume = d.SeVolume = 50;
      for (u32& v : d.VoiceVolume) v = 50;
      d.AutoWait = d.AutoVoiceWait = d.TextSpeed = 5;
      d.EffectMode = 1;
      d.SkipUnread = d.VoiceStopOnAdvance = d.FullScreen = 0;
    });
    s.After(10, [&](HWND) { r.app.GetGameMain().RequestCommand(9); });
    s.After(30, [&](HWND) { ASSERT_TRUE(Listed()); });
  }
  void Run() { ASSERT_EQ(r.Run(), CZELApp::kInitDone); }

  RunningApp r;
  Steps s{r};
};

// A press at one point, an optional move, and the release at the last point.
struct Gesture {
  const char* name;
  i32 x, y;     // press
  i32 x2, y2;   // move and release
  i32 control;  // a slider's code, or 0 for a switch
  i32 value;    // the slider's value after the release
  std::function<bool(const SystemData&, CGameApp&)> stored;
};

TEST_F(SystemScreenTest, SlidersAndSwitchesSetTheirSettingsWhenLeft) {
  const Gesture gestures[] = {
      {"music dragged past the end", 700, 170, 790, 170, CSystemScreen::kMusic, 100,
       [](const SystemData& d, CGameApp&) { return d.BgmVolume == 0; }},
      {"effects", 700, 197, 700, 197, CSystemScreen::kEffects, 55,
       [](const SystemData& d, CGameApp&) { return d.SeVolume == 45; }},
      {"voice 1 at x 634", 634, 250, 634, 250, 3, 0,
       [](const SystemData& d, CGameApp&) { return d.VoiceVolume[0] == 100; }},
      {"voice 2 at x 754", 754, 277, 754, 277, 4, 100,
       [](const SystemData& d, CGameApp&) { return d.VoiceVolume[1] == 0; }},
      {"voice 9 halfway", 694, 466, 694, 466, 11, 50,
       [](const SystemData& d, CGameApp&) { return d.VoiceVolume[8] == 50; }},
      {"auto wait", 154, 180, 154, 180, CSystemScreen::kAutoWait, 50,
       [](const SystemData& d, CGameApp&) { return d.AutoWait == 5 && d.AutoVoiceWait == 5; }},
      {"text speed dragged off its row", 150, 264, 300, 300, CSystemScreen::kTextSpeed, 100,
       [](const SystemData& d, CGameApp&) { return d.TextSpeed == 10; }},
      {"scene skip on", 380, 242, 380, 242, 0, 0,
       [](const SystemData&, CGameApp& app) {
         return app.GetGameData().GetVariables().Get(kSceneSkip) == 1;
       }},
      {"voice cut on", 380, 326, 380, 326, 0, 0,
       [](const SystemData& d, CGameApp&) { return d.VoiceStopOnAdvance == 1; }},
      {"unread skipped", 150, 367, 150, 367, 0, 0,
       [](const SystemData& d, CGameApp&) { return d.SkipUnread == 1; }},
      {"effects fast", 150, 451, 150, 451, 0, 0,
       [](const SystemData& d, CGameApp&) { return d.EffectMode == 2; }},
      {"full screen", 380, 410, 380, 410, 0, 0,
       [](const SystemData& d, CGameApp& app) {
         return d.FullScreen == 1 && app.GetDraw()->IsFullScreen() == 1;
       }},
  };
  OpenFromGame();
  for (const Gesture& g : gestures) {
    s.After(2, [&](HWND h) {
      MouseMove(h, g.x, g.y);
      MouseButton(h, 0, true, g.x, g.y);
      MouseMove(h, g.x2, g.y2);
      MouseButton(h, 0, false, g.x2, g.y2);
    });
    s.After(6, [&](HWND) {
      if (g.control) {
        EXPECT_EQ(Screen().GetSlider(g.control), g.value) << g.name;
      }
    });
  }
  s.After(1, [&](HWND h) {
    // Nothing is stored while the screen is open.
    EXPECT_EQ(System().BgmVolume, 50u);
    EXPECT_EQ(System().TextSpeed, 5u);
    Click(h, 400, 300, 1);  // the right button leaves at once
  });
  s.After(10, [&](HWND) {
    EXPECT_FALSE(Listed());
    EXPECT_TRUE(r.Boxes().empty());
    for (const Gesture& g : gestures) EXPECT_TRUE(g.stored(System(), r.app)) << g.name;
  });
  s.Quit();
  Run();

  // What was stored is in the file the next start reads.
  std::ifstream in(r.Install() / "sys" / "system.dat", std::ios::binary);
  const std::vector<u8> bytes{std::istreambuf_iterator<char>(in), {}};
  auto stored = std::make_unique<SystemData>();
  ASSERT_TRUE(ParseSystemData(bytes, *stored));
  EXPECT_EQ(stored->BgmVolume, 0u);
  EXPECT_EQ(stored->VoiceVolume[0], 100u);
  EXPECT_EQ(stored->TextSpeed, 10u);
  EXPECT_EQ(stored->EffectMode, 2u);
}

// A released effect or voice slider plays its sample on the backlog's preview channel.
TEST_F(SystemScreenTest, SliderSamplesPlayOnTheBacklogsPreviewChannel) {
  const struct {
    i32 x, y;
    const char* sample;
  } sliders[] = {{700, 197, "se-sample.ogg"},
                 {754, 277, "voice-sample02.ogg"},
                 {694, 466, "voice-sample09.ogg"}};
  OpenFromGame();
  for (const auto& c : sliders) {
    s.After(2, [&](HWND h) { Click(h, c.x, c.y); });
    s.After(6, [&](HWND) {
      EXPECT_STREQ(r.app.GetHistory().GetPreviewChannel().GetFileName(), c.sample);
    });
  }
  s.Quit();
  Run();
}

// Releasing over another button than the one pressed stays; quit answered No comes back with the
// values kept; the title button answered OK leaves the screen.
TEST_F(SystemScreenTest, ButtonsActOnlyWhenReleasedWhereTheyWerePressed) {
  OpenFromGame();
  s.After(2, [&](HWND h) {
    MouseMove(h, kBackX, kButtonY);
    MouseButton(h, 0, true, kBackX, kButtonY);
    MouseMove(h, kQuitX, kButtonY);
    MouseButton(h, 0, false, kQuitX, kButtonY);
  });
  s.After(8, [&](HWND h) {
    EXPECT_TRUE(Listed());
    EXPECT_EQ(Screen().GetState(), 1u);
    Click(h, 700, 170);
  });
  s.After(5, [&](HWND h) {
    r.dialogs.QueueAnswer(IDCANCEL);
    Click(h, kQuitX, kButtonY);
  });
  s.After(8, [&](HWND h) {
    EXPECT_EQ(r.Boxes(),
              std::vector<std::string>{sjis::ToUtf8("ゲームを終了します、宜しいですか？")});
    EXPECT_TRUE(Listed());
    EXPECT_EQ(Screen().GetState(), 1u);
    EXPECT_EQ(Screen().GetSlider(CSystemScreen::kMusic), 55);
    r.dialogs.QueueAnswer(IDOK);
    Click(h, kTitleX, kButtonY);
  });
  s.After(8, [&](HWND) {
    EXPECT_EQ(r.Boxes().back(), sjis::ToUtf8("タイトルに戻ります、宜しいですか？"));
    EXPECT_FALSE(Listed());
    EXPECT_EQ(System().BgmVolume, 45u);
  });
  s.Quit();
  Run();
}

// The window menu's return to title asks the open system screen first; its answer is acted on
// in the next frame.
TEST_F(SystemScreenTest, MenuReturnToTitleAsksTheScreen) {
  OpenFromGame();
  s.After(2, [&](HWND h) {
    r.dialogs.QueueAnswer(IDCANCEL);
    plat::InputCommand(h, 40088);
  });
  s.After(5, [&](HWND h) {
    EXPECT_TRUE(Listed());
    r.dialogs.QueueAnswer(IDOK);
    plat::InputCommand(h, 40088);
  });
  s.After(5, [&](HWND) {
    EXPECT_FALSE(Listed());
    EXPECT_EQ(r.Boxes(),
              std::vector<std::string>(2, sjis::ToUtf8("タイトルに戻ります、宜しいですか？")));
  });
  s.Quit();
  Run();
}

// Values outside the sliders' ranges are brought into them before they are drawn or stored.
TEST_F(SystemScreenTest, StoredValuesOutsideTheRangesAreClamped) {
  s.After(2, [&](HWND) {
    SystemData& d = System();
    d.BgmVolume = 250;
    d.SeVolume = 0xFFFFFFFF;
    d.VoiceVolume[0] = 101;
    d.TextSpeed = 40;
    d.AutoWait = 0x80000000;
    Screen().Prepare();
    EXPECT_EQ(Screen().GetSlider(CSystemScreen::kMusic), 0);
    EXPECT_EQ(Screen().GetSlider(CSystemScreen::kEffects), 0);
    EXPECT_EQ(Screen().GetSlider(3), 0);
    EXPECT_EQ(Screen().GetSlider(CSystemScreen::kTextSpeed), 100);
    EXPECT_EQ(Screen().GetSlider(CSystemScreen::kAutoWait), 100);
    Screen().Draw(r.app.GetWorkSurface(1));
    Screen().StoreSettings();
    EXPECT_EQ(d.BgmVolume, 100u);
    EXPECT_EQ(d.SeVolume, 100u);
    EXPECT_EQ(d.VoiceVolume[0], 100u);
    EXPECT_EQ(d.TextSpeed, 10u);
    EXPECT_EQ(d.AutoWait, 10u);
  });
  s.Quit();
  Run();
}

}  // namespace

// The music slider at 20 and the text speed at 0, left with the right button: the music channel
// plays at the new level at once, the next page shows whole, and the next start of the program
// finds both in its settings and plays its music at that level.
TEST(SystemScreenSettings, ChangeTheRunningGameAndTheNextStart) {
  std::vector<u8> systemData;
  {
    apptest::ScreenRun t;
    CGameApp& app = t.r.app;
    t.r.ChooseNewGame(app);
    // Once the first page shows and its music plays.
    t.s.After(60, [&](HWND) { app.GetGameMain().RequestCommand(9); });
    t.s.After(30, [&](HWND h) {
      ASSERT_TRUE(app.GetSystemScreen().IsListed());
      Click(h, 658, 170);  // music 20
    });
    t.s.After(3, [&](HWND h) { Click(h, 88, 264); });  // text speed 0
    t.s.After(3, [&](HWND h) { Click(h, 400, 300, 1); });
    t.s.After(10, [&](HWND h) {
      EXPECT_FALSE(app.GetSystemScreen().IsListed());
      EXPECT_EQ(apptest::BufferVolume(app, 0), -5600);
      // The sample's opening sets its own text speed; lifted, the setting decides.
      app.GetGameMain().GetState().messageSpeedOn = 0;
      Click(h, 400, 300);
    });
    std::string page;
    auto shown = [&] {
      const GameState& g = app.GetGameMain().GetState();
      return PageText(g.windows[g.currentWindow]);
    };
    t.s.After(30, [&](HWND h) {
      page = shown();
      Click(h, 400, 300);
    });
    // A new page, already whole (0) or done (-1) a few frames in; one being revealed character
    // by character would be above 0 for seconds.
    t.s.After(4, [&](HWND) {
      EXPECT_NE(shown(), page);
      EXPECT_LE(app.GetGameMain().GetRevealState(), 0);
    });
    t.s.Quit();
    t.Run();
    systemData = apptest::Bytes(t.r.Install() / "sys" / "system.dat");
  }
  ASSERT_FALSE(systemData.empty());
  apptest::ScreenRun t;
  std::filesystem::create_directories(t.r.Install() / "sys");
  std::ofstream(t.r.Install() / "sys" / "system.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(systemData.data()),
             static_cast<std::streamsize>(systemData.size()));
  t.r.ChooseNewGame(t.r.app);
  t.s.After(60, [&](HWND) {
    EXPECT_EQ(t.r.app.GetSystemData().BgmVolume, 80u);
    EXPECT_EQ(t.r.app.GetSystemData().TextSpeed, 0u);
    EXPECT_EQ(apptest::BufferVolume(t.r.app, 0), -5600);
  });
  t.s.Quit();
  t.Run();
}

// Left back to the game, the screen hands the voice settings to the backlog: its replay channels
// take the new levels while its view is open.
TEST(SystemScreenSettings, LeavingAppliesTheVoiceSettingsToTheBacklog) {
  apptest::ScreenRun t;
  CGameApp& app = t.r.app;
  CHistoryProbe backlog(app.GetHistory());
  t.r.ChooseNewGame(app);
  // The first page read, so the backlog has pages; then the wheel opens it.
  t.s.After(60, [&](HWND h) { Click(h, 400, 300); });
  t.s.After(30, [&](HWND h) { Click(h, 400, 300); });
  t.s.After(30, [&](HWND h) {
    app.GetSystemData().VoiceVolume[0] = 0;
    plat::InputWheel(h, 1, 400, 300);
  });
  t.s.After(10, [&](HWND) {
    ASSERT_TRUE(app.GetTaskManager()->Contains(&app.GetHistory()));
    EXPECT_EQ(backlog.Voice(0).GetVolume(), 0);
    app.GetScreens().PrepareSystemScreen(app.GetWorkSurface(1));
    app.GetScreens().OpenSystemScreen(nullptr);
  });
  t.s.After(3, [&](HWND h) { Click(h, 634, 250); });  // voice 1 at 0
  t.s.After(3, [&](HWND h) { Click(h, 400, 300, 1); });
  t.s.After(5, [&](HWND) {
    EXPECT_FALSE(app.GetSystemScreen().IsListed());
    EXPECT_EQ(app.GetSystemData().VoiceVolume[0], 100u);
    EXPECT_EQ(backlog.Voice(0).GetVolume(), -7000);
  });
  t.s.Quit();
  t.Run();
}
