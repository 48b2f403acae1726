// The title screen in the running program, headless on the sample disc: the logo, the wait and
// the opening movie with their skips, the fade-in, the pictures of the player's progress, the
// items by mouse and by keys, and the way back from the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <span>

#include "tests/application/app_fixture.h"
#include "tools/lib/sample_folder.h"

namespace {

using apptest::RunningApp;

// The screens the title opens, recorded; none of them opens.
class FakeTitleScreens : public ITitleScreens {
 public:
  std::vector<std::string> calls;
  bool quickSave = false;
  bool OpenLoad(CDirectDrawSurface*, CWaitLink*) override { return Call("load"); }
  bool HasLoadedGame() override { return false; }
  bool IsSaveLoadListed() override { return false; }
  bool HasQuickSave() override { return quickSave; }
  bool LoadQuickSave() override { return Call("quick load"), true; }
  bool PrepareSystemScreen(CDirectDrawSurface*) override { return Call("system"); }
  void OpenSystemScreen(CWaitLink*) override { Call("system open"); }
  bool IsSystemScreenListed() override { return false; }
  bool OpenExtras(CDirectDrawSurface*, CWaitLink*) override { return Call("extras"); }
  bool OpenGallery(CDirectDrawSurface*, CWaitLink*) override { return Call("gallery"); }
  bool PlayOpeningMovie(const std::string& path, CWaitLink*) override {
    return Call("movie " + path);
  }

 private:
  bool Call(const std::string& what) {
    calls.push_back(what);
    return false;
  }
};

// The progress as the title reads it from the system variables: the endings seen, by name.
struct Progress {
  bool cleared = false;
  std::span<const char* const> endings;
};
constexpr const char* kEveryEnding[] = {"g_EDQA", "g_EDQB", "g_EDQC", "g_EDQD", "g_EDQE"};
constexpr const char* kThreeEndings[] = {"g_EDQC", "g_EDQD", "g_EDQB"};
constexpr Progress kFirstStart{};
constexpr Progress kAllEndings{true, kEveryEnding};

u32 Pixel(CDirectDrawSurface& s, i32 x, i32 y) {
  const u8* bits = s.Lock();
  u32 v = 0;
  if (bits) std::memcpy(&v, bits + y * s.GetPitch() + 4 * x, 4);
  s.Unlock();
  return v & 0xFFFFFF;
}

LPARAM At(i32 x, i32 y) { return MAKELPARAM(static_cast<u32>(x), static_cast<u32>(y)); }
i32 ItemY(i32 item) { return 298 + 31 * item + 15; }

struct TitleRun : RunningApp {
  FakeTitleScreens screens;
  // The title's state at the start of each frame, with the virtual time.
  std::vector<std::pair<u32, i32>> states;

  explicit TitleRun(const Progress& progress = kFirstStart) {
    WriteInstallKey();
    Then(0, [this, progress](HWND) {
      Probe().SetScreens(&screens);
      CVariableTable& v = app.GetGameData().GetVariables();
      v.Set("g_clear_flg", progress.cleared ? 1 : 0);
      for (const char* e : progress.endings) v.Set(e, 1);
      app.GetTitle().BuildBackground();
    });
    Every([this](HWND hwnd, int frame) {
      states.emplace_back(timeGetTime(), Probe().State());
      // A run that goes astray ends instead of running for ever.
      if (frame == kFrameLimit) {
        ADD_FAILURE() << "still running after " << kFrameLimit << " frames";
        Quit(hwnd);
      }
    });
  }
  static constexpr int kFrameLimit = 3000;
  CTitleProbe Probe() { return CTitleProbe(app.GetTitle()); }
  // The script archive of the sample with `text` (Shift-JIS, CR LF) as its main.txt.
  void ReplaceMainScript(const std::string& text) {
    std::vector<tools::ArcInput> entries;
    std::string error;
    ASSERT_TRUE(tools::SampleFolderEntries(ZEL_SOURCE_DIR "/sample/Script",
                                           tools::TextSources::kUtf8, entries, &error))
        << error;
    for (tools::ArcInput& e : entries) {
      if (e.name == "main.txt") e.data.assign(text.begin(), text.end());
    }
    ASSERT_TRUE(tools::WriteArc((Install() / "Script.arc").string(), entries, kGameArchiveKey,
                                false, &error))
        << error;
  }
  void Every(std::function<void(HWND, int)> step) {
    auto previous = windows.onFrame;
    windows.onFrame = [previous, step](HWND hwnd, int n) {
      if (previous) previous(hwnd, n);
      step(hwnd, n);
    };
  }
  // Runs `step` on the first frame that starts with the title idle at its menu.
  void AtMenu(std::function<void(HWND)> step) {
    auto done = std::make_shared<bool>(false);
    Every([this, done, step](HWND hwnd, int) {
      if (*done || Probe().State() != CTitle::kIdle) return;
      *done = true;
      step(hwnd);
    });
  }
  void Quit(HWND hwnd) {
    dialogs.QueueAnswer(IDOK);
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  // The states in the order they came, each once.
  std::vector<i32> Visited() const {
    std::vector<i32> out;
    for (const auto& [time, state] : states) {
      if (out.empty() || out.back() != state) out.push_back(state);
    }
    return out;
  }
  u32 TimeIn(i32 state) const {
    u32 first = 0, last = 0;
    bool seen = false;
    for (const auto& [time, s] : states) {
      if (s != state) continue;
      if (!seen) first = time;
      seen = true, last = time;
    }
    return last - first;
  }
};

// A click during the logo's fade skips the wait and the movie; a click during the wait skips
// the movie; the movie plays only when unlocked and not switched off.
TEST(Title, LogoWaitMovieAndTheirSkips) {
  enum Click { kNone, kDuringLogo, kDuringWait };
  const struct {
    const char* name;
    Click click;
    bool unlocked;
    const char* setting;  // sys\setting.ini's movie skip; null: none
    std::vector<i32> visited;
    bool movie;
  } cases[] = {
      {"locked", kNone, false, nullptr, {1, 2, 3, 4, 6, 8}, false},
      {"unlocked", kNone, true, nullptr, {1, 2, 3, 4, 6, 8}, true},
      {"unlocked, switched off", kNone, true, "ON", {1, 2, 3, 4, 6, 8}, false},
      {"logo clicked", kDuringLogo, true, nullptr, {1, 2, 4, 6, 8}, false},
      {"wait clicked", kDuringWait, true, nullptr, {1, 2, 3, 4, 6, 8}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TitleRun r;
    if (c.setting) {
      std::filesystem::create_directories(r.Install() / "sys");
      std::ofstream(r.Install() / "sys" / "setting.ini", std::ios::binary)
          << "ムービーの読み飛ばし=" << c.setting << "\r\n";
    }
    r.Then(0, [&](HWND) { r.app.GetGameData().GetVariables().Set("g_EVC001", c.unlocked); });
    auto clicked = std::make_shared<bool>(false);
    r.Every([&, clicked](HWND hwnd, int frame) {
      const i32 state = r.Probe().State();
      const bool now = (c.click == kDuringLogo && state == CTitle::kLogoShown && frame == 5) ||
                       (c.click == kDuringWait && state == CTitle::kAfterWait);
      if (now && !*clicked) PostMessageA(hwnd, WM_LBUTTONUP, 0, At(400, 300));
      *clicked = *clicked || now;
    });
    r.AtMenu([&](HWND hwnd) { r.Quit(hwnd); });
    ASSERT_EQ(r.Run(), CZELApp::kInitDone);
    EXPECT_EQ(r.Visited(), c.visited);
    const std::string movie = "movie " + r.Folder() + "Movie\\tovarek_OP.mpg";
    EXPECT_EQ(r.screens.calls,
              c.movie ? std::vector<std::string>{movie} : std::vector<std::string>{});
    // The logo shows at least until its fade ends; the wait lasts two seconds unless skipped.
    if (c.click == kNone) {
      EXPECT_GE(r.TimeIn(CTitle::kLogoShown), 765u);
      EXPECT_GE(r.TimeIn(CTitle::kAfterWait), 2000u);
    } else {
      EXPECT_LT(r.TimeIn(CTitle::kAfterWait), 2000u);
    }
    EXPECT_EQ(r.app.GetWaitTask().GetSkipped(), c.click == kDuringWait ? 1u : 0u);
  }
}

// The fade-in goes from what the screen showed to the title picture, level by level, over
// 765 ms at the least (1,000 ms over 256 levels is 3 ms a level); no click shortens it.
TEST(Title, FadeInLevels) {
  TitleRun r;
  std::vector<std::pair<u32, u32>> seen;  // time, back-surface pixel at (700, 100)
  u32 target = 0;
  r.Every([&](HWND hwnd, int) {
    const i32 state = r.Probe().State();
    if (state == CTitle::kMenuReady && seen.empty()) {
      target = Pixel(r.Probe().Picture(), 700, 100);
      PostMessageA(hwnd, WM_LBUTTONUP, 0, At(400, 300));
    }
    if (state == CTitle::kMenuReady) {
      seen.emplace_back(timeGetTime(), Pixel(*r.app.GetDraw()->GetBackSurface(), 700, 100));
    }
  });
  r.AtMenu([&](HWND hwnd) { r.Quit(hwnd); });
  ASSERT_EQ(r.Run(), CZELApp::kInitDone);
  ASSERT_GT(seen.size(), 10u);
  EXPECT_EQ(seen.back().second, target);
  // Each channel moves toward the title's and never back.
  for (int shift : {0, 8, 16}) {
    int previous = 256;
    for (const auto& [time, pixel] : seen) {
      const int distance = std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                                    static_cast<int>((target >> shift) & 0xFF));
      EXPECT_LE(distance, previous) << "at " << time;
      previous = distance;
    }
  }
  const auto reached =
      std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.second == target; });
  EXPECT_GE(reached->first - seen.front().first, 765u);
  EXPECT_NE(seen.front().second, target);
}

// The picture, its figures and the items a click can choose, by the progress.
TEST(Title, PicturesAndItemsFollowTheProgress) {
  // Each figure is checked at a point that no later figure covers.
  struct Figure {
    const char* variable;
    i32 sx, x, y;  // source x and place; every figure's source row is 0
    i32 px, py;    // the point, from the figure's corner
  };
  const Figure figures[] = {{"g_EDQE", 0, 264, 96, 224, 484},
                            {"g_EDQA", 448, 488, 0, 156, 309},
                            {"g_EDQB", 760, 646, 0, 80, 36},
                            {"g_EDQD", 920, 646, 249, 80, 331},
                            {"g_EDQC", 1080, 288, 12, 128, 66}};
  const struct {
    const char* name;
    Progress progress;
    bool quickSave;
    const char* picture;
    std::set<i32> items;
    std::set<std::string> figures;
  } cases[] = {
      {"first start", kFirstStart, false, "start_base_A.bmp", {0, 1, 3, 5}, {}},
      {"first start with a quick save", kFirstStart, true, "start_base_A.bmp", {0, 1, 2, 3, 5}, {}},
      {"cleared, three endings",
       {true, kThreeEndings},
       false,
       "start_base_B.bmp",
       {0, 1, 3, 4, 5},
       {"g_EDQC", "g_EDQD", "g_EDQB"}},
      {"cleared, every ending", kAllEndings, false, "start_base_C.bmp", {0, 1, 3, 4, 5, 6}, {}},
      {"every ending, not cleared",
       {false, kEveryEnding},
       false,
       "start_base_A.bmp",
       {0, 1, 3, 5, 6},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TitleRun r(c.progress);
    r.screens.quickSave = c.quickSave;
    r.Then(1, [&](HWND hwnd) {
      CTitleProbe probe = r.Probe();
      EXPECT_EQ(probe.Picture().GetFileName(), c.picture);
      for (const Figure& f : figures) {
        const bool drawn = Pixel(probe.Picture(), f.x + f.px, f.y + f.py) ==
                           Pixel(probe.Parts(), f.sx + f.px, f.py);
        EXPECT_EQ(drawn, c.figures.count(f.variable) == 1) << f.variable;
      }
      std::set<i32> items;
      for (i32 i = 0; i < 7; ++i) {
        g_Mouse.SetPos(100, ItemY(i));
        if (probe.HitTest() == i) items.insert(i);
      }
      EXPECT_EQ(items, c.items);
      r.Quit(hwnd);
    });
    ASSERT_EQ(r.Run(), CZELApp::kInitDone);
  }
}

// A click on each item: what it opens, the questions it asks, and where the title goes next.
TEST(Title, EachItemByMouse) {
  const std::string quit = "ゲームを終了します、宜しいですか？";
  const std::string quickLoad = "Qロードしますか？";
  const struct {
    const char* name;
    i32 item;
    Progress progress;
    bool quickSave;
    std::vector<int> answers;
    std::vector<std::string> calls;
    std::vector<std::string> boxes;  // before the quit that ends the run
    bool game;
    bool ends = false;  // the program ends at the click
  } cases[] = {
      {"new game", 0, kFirstStart, false, {}, {}, {}, true},
      {"load", 1, kFirstStart, false, {}, {"load"}, {}, false},
      {"quick load, cancelled", 2, kFirstStart, true, {IDCANCEL}, {}, {quickLoad}, false},
      {"quick load", 2, kFirstStart, true, {IDOK}, {"quick load"}, {quickLoad}, true},
      {"quick load without a quick save", 2, kFirstStart, false, {}, {}, {}, false},
      {"config", 3, kFirstStart, false, {}, {"system"}, {}, false},
      {"extras before the first clear", 4, kFirstStart, false, {}, {}, {}, false},
      {"extras", 4, kAllEndings, false, {}, {"extras"}, {}, false},
      {"quit, no", 5, kFirstStart, false, {IDCANCEL}, {}, {quit}, false},
      {"quit, yes", 5, kFirstStart, false, {IDOK}, {}, {}, false, true},
      {"gallery", 6, kAllEndings, false, {}, {"gallery"}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TitleRun r(c.progress);
    r.screens.quickSave = c.quickSave;
    int clicked = -1;
    r.AtMenu([&](HWND hwnd) {
      for (int a : c.answers) r.dialogs.QueueAnswer(a);
      PostMessageA(hwnd, WM_MOUSEMOVE, 0, At(100, ItemY(c.item)));
      PostMessageA(hwnd, WM_LBUTTONDOWN, 0, At(100, ItemY(c.item)));
      PostMessageA(hwnd, WM_LBUTTONUP, 0, At(100, ItemY(c.item)));
      clicked = r.windows.frame;
    });
    // The game starts, or the title is back at its menu some frames after the click.
    bool game = false, done = false;
    r.Every([&](HWND hwnd, int frame) {
      if (done || clicked < 0) return;
      game = game || r.app.GetGameMain().IsRunning();
      if (game || (frame > clicked + 40 && r.Probe().State() == CTitle::kIdle)) {
        done = true;
        r.Quit(hwnd);
      }
    });
    ASSERT_EQ(r.Run(), CZELApp::kInitDone);
    EXPECT_EQ(game, c.game);
    EXPECT_EQ(done, !c.ends);
    EXPECT_EQ(r.screens.calls, c.calls);
    std::vector<std::string> boxes = r.Boxes();
    ASSERT_FALSE(boxes.empty());
    boxes.pop_back();  // the quit that ended the run
    std::vector<std::string> expected;
    for (const std::string& b : c.boxes) expected.push_back(sjis::ToUtf8(b.c_str()));
    EXPECT_EQ(boxes, expected);
  }
}

// The arrow keys and Enter at the menu, windowed and in full screen: each key places the cursor
// on its item, and the mouse-move that follows selects what lies under it. Item 2 is visited
// without a quick save too, and the move then leaves nothing selected.
TEST(Title, KeysMoveOverTheItems) {
  constexpr Progress kThreeCleared{true, kThreeEndings};
  const struct {
    const char* name;
    Progress progress;
    bool quickSave, fullScreen;
    const char* keys;        // U up, D down, E Enter
    std::vector<i32> items;  // selected after each key
    bool game;               // the last key started a new game
  } cases[] = {
      {"first start", kFirstStart, false, false, "DDDUUUU", {0, 1, -1, 0, 5, 3, -1}, false},
      {"quick save",
       kFirstStart,
       true,
       false,
       "DDDDDDUUUUU",
       {0, 1, 2, 3, 5, 0, 5, 3, 2, 1, 0},
       false},
      {"cleared", kThreeCleared, true, false, "DDDDDDDUUU", {0, 1, 2, 3, 4, 5, 0, 5, 4, 3}, false},
      {"every ending", kAllEndings, false, false, "UUUDD", {0, 6, 5, 6, 0}, false},
      {"full screen", kFirstStart, true, true, "DDDDDDU", {0, 1, 2, 3, 5, 0, 5}, false},
      {"Enter twice", kFirstStart, false, false, "EE", {0, 0}, true},
      {"Enter twice in full screen", kFirstStart, false, true, "EE", {0, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TitleRun r(c.progress);
    r.screens.quickSave = c.quickSave;
    if (c.fullScreen) r.Then(2, [](HWND hwnd) { PostMessageA(hwnd, WM_KEYUP, VK_F4, 0); });
    std::vector<i32> items;
    bool atMenu = false, game = false, quit = false;
    // A key every other frame; the item is read once the key's mouse-move has come.
    const std::size_t keys = std::strlen(c.keys);
    std::size_t sent = 0;
    r.AtMenu([&](HWND) {
      EXPECT_EQ(r.app.GetDraw()->IsFullScreen(), c.fullScreen ? 1u : 0u);
      atMenu = true;
    });
    r.Every([&](HWND hwnd, int frame) {
      if (!atMenu || frame % 2 != 0 || items.size() == keys) return;
      if (sent > items.size()) {
        const i32 item = r.Probe().Item();
        items.push_back(item);
        // 20 pixels right of and below the item's corner, whatever the window's frame.
        const MousePos p = g_Mouse.GetPos();
        if (item >= 0) {
          EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(85u, 318u + 31u * item));
        }
      }
      if (sent == keys) return;
      const char key = c.keys[sent++];
      PostMessageA(hwnd, WM_KEYUP, key == 'U' ? VK_UP : key == 'D' ? VK_DOWN : VK_RETURN, 0);
    });
    r.Every([&](HWND hwnd, int) {
      game = game || r.app.GetGameMain().IsRunning();
      if (!quit && (game || (items.size() == keys && r.Probe().State() == CTitle::kIdle))) {
        quit = true;
        r.Quit(hwnd);
      }
    });
    ASSERT_EQ(r.Run(), CZELApp::kInitDone);
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(game, c.game);
  }
}

// The way back from the game and a new game from the title again: a yes to F2's question
// returns to the title's fade-in; a script that ends without a return command brings the title
// back with its logo. Both times the new-game item starts the script from its beginning.
TEST(Title, BackFromTheGameAndANewStart) {
  const std::string toTitle = sjis::ToUtf8("タイトルに戻ります、宜しいですか？");
  const std::string quit = sjis::ToUtf8("ゲームを終了します、宜しいですか？");
  const struct {
    const char* name;
    const char* mainScript;  // in place of the sample's; null: the sample's own
    std::vector<i32> back;   // the title's states from the game's end to the new start
    std::vector<std::string> boxes;
  } cases[] = {
      {"F2 answered yes", nullptr, {4, 6, 8, 11}, {toTitle, quit}},
      {"a script that ends", "#\r\n", {1, 2, 3, 4, 6, 8, 11}, {quit}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TitleRun r;
    if (c.mainScript) r.ReplaceMainScript(c.mainScript);
    int starts = 0, clicks = 0;
    bool running = false, quit = false;
    std::vector<i32> back;
    std::vector<std::string> scripts;  // the script at each start
    r.Every([&](HWND hwnd, int) {
      CGameMain& game = r.app.GetGameMain();
      const bool now = game.IsRunning();
      if (now && !running) scripts.emplace_back(game.GetState().scriptName), ++starts;
      running = now;
      const i32 state = r.Probe().State();
      if (starts == 1 && !running && (back.empty() || back.back() != state)) back.push_back(state);
      if (!running && state == CTitle::kIdle && clicks == starts && starts < 2) {
        ++clicks;
        PostMessageA(hwnd, WM_MOUSEMOVE, 0, At(100, ItemY(CTitle::kNewGame)));
        PostMessageA(hwnd, WM_LBUTTONUP, 0, At(100, ItemY(CTitle::kNewGame)));
      }
      if (running && starts == 2 && !quit) quit = true, r.Quit(hwnd);
    });
    if (!c.mainScript) {
      r.InGame(r.app, 10, [&](HWND hwnd) {
        r.dialogs.QueueAnswer(IDOK);
        PostMessageA(hwnd, WM_KEYUP, VK_F2, 0);
      });
    }
    ASSERT_EQ(r.Run(), CZELApp::kInitDone);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(back, c.back);
    EXPECT_EQ(scripts, std::vector<std::string>(2, "main.txt"));
    EXPECT_EQ(r.Boxes(), c.boxes);
  }
}

}  // namespace
