// The music player and the four-row music menu in the running program on the sample disc, each
// opened over the title as a screen of the title would be: their rows and controls, what follows
// the end of a track, the ways out and the window's return-to-title question.
#include <gtest/gtest.h>

#include <array>

#include "tests/application/music_menu_probe.h"
#include "tests/application/stand_alone_run.h"

namespace {

using apptest::Click;

i32 RowY(i32 row) { return 20 + 33 * row; }
constexpr i32 kRowX = 200;
constexpr i32 kRepeatX = 460, kRepeatY = 260, kContinuousY = 340, kStopX = 530, kStopY = 380;

// Whether the back surface shows the w × h block at (sx, sy) of `from` at (x, y), every third
// pixel compared.
bool Shows(CDirectDrawSurface& back, i32 x, i32 y, CDirectDrawSurface& from, i32 sx, i32 sy, i32 w,
           i32 h) {
  for (i32 j = 0; j < h; j += 3) {
    for (i32 i = 0; i < w; i += 3) {
      if (apptest::Pixel(back, x + i, y + j) != apptest::Pixel(from, sx + i, sy + j)) return false;
    }
  }
  return true;
}

plat::Bgr ShownAt(HWND hwnd, i32 x, i32 y) {
  const plat::PixelMap& m = plat::WindowPicture(hwnd);
  return plat::ReadPixel(m.Row(y) + x * plat::BytesPerPixel(m.format), m.format);
}

struct MusicRun : apptest::StepRun {
  // A music table with rows it does not name (4 to 24), which play nothing: the sample's table
  // names every row.
  MusicRun() {
    r.ReplaceEntry("Script", "extra_bgm.csv",
                   "count=27\r\nbgm0=bgm_morning\r\nbgm1=bgm_calm\r\nbgm2=00\r\n"
                   "bgm24=bgm_calm\r\nbgm25=bgm_morning\r\nbgm26=00\r\n");
  }
  CSoundMode& Screen() { return r.app.GetSoundMode(); }
  CTitle& Title() { return r.app.GetTitle(); }
  bool Waiting() { return Screen().GetWaitLink().IsWaiting() != 0; }
  bool Idle() {
    return Screen().IsListed() && !Waiting() && Screen().GetState() == CSoundMode::kPageShown;
  }
  void WhenIdle(std::function<void(HWND)> act) {
    When([this] { return Idle(); }, std::move(act));
  }
  // Once every click before has been handled and the player plays nothing (the title's music
  // may still play).
  void WhenSilent(std::function<void(HWND)> act) {
    When([this] { return Idle() && !Screen().IsPlaying(); }, std::move(act));
  }
  bool TitleIdle() {
    return CTitleProbe(Title()).State() == CTitle::kIdle && !Title().GetWaitLink().IsWaiting();
  }
  bool Greyed(u32 id) { return (GetMenuState(GetMenu(r.windows.hwnd), id, 0) & MF_GRAYED) != 0; }
  // The title waits for the screen `open` lists, as it does for the screens it opens itself.
  void OverTitle(std::function<CWaitLink&()> open) {
    When([this] { return TitleIdle(); },
         [this, open](HWND) {
           Title().GetWaitLink().SetWaiting(1);
           open().SetTarget(&Title().GetWaitLink());
         });
  }
  void OpenOverTitle(i32 returnMode) {
    OverTitle([this, returnMode]() -> CWaitLink& {
      Screen().Open(r.app.GetDraw()->GetBackSurface(), returnMode);
      return Screen().GetWaitLink();
    });
  }
  CMusicMenu& Menu() { return r.app.GetMusicMenu(); }
  bool MenuShown() {
    return Menu().IsListed() && Menu().GetState() == CMusicMenu::kPageShown &&
           !Menu().GetWaitLink().IsWaiting();
  }
  void OpenMenuOverTitle() {
    OverTitle([this]() -> CWaitLink& {
      CMusicMenuProbe(Menu()).Show();
      return Menu().GetWaitLink();
    });
  }
  std::string Playing() {
    auto* c = dynamic_cast<CSoundChannel*>(r.app.GetGameData().GetSoundChannel(0));
    return r.app.IsBgmPlaying() ? c->GetFileName() : "";
  }
  // The track as if it had played to its end.
  void EndTrack() { r.app.GetGameData().GetSoundChannel(0)->Stop(); }
};

// Opened with a fade over the title and with the save, load and system commands greyed; both
// edges of every place hit; the right button fades to the background, closes, gives the title
// back and leaves the commands as the title wants them.
TEST(SoundModeTest, OpensOverTheTitleAndLeavesWithAFade) {
  MusicRun t;
  t.OpenOverTitle(1);
  t.When([] { return true; },
         [&](HWND) {
           EXPECT_TRUE(t.Waiting());
           EXPECT_FALSE(t.Greyed(IDM_RETURN_TO_TITLE));
           for (u32 id : {IDM_SAVE, IDM_LOAD, IDM_SYSTEM}) EXPECT_TRUE(t.Greyed(id)) << id;
         });
  t.WhenIdle([&](HWND h) {
    const std::array<std::array<i32, 3>, 20> hits = {
        {{11, 13, 4},   {409, 36, 4},  {10, 13, 0},    {410, 36, 0},  {11, 12, 0},
         {11, 37, 0},   {11, 46, 5},   {409, 465, 17}, {11, 466, 0},  {433, 233, 1},
         {491, 302, 1}, {432, 233, 0}, {491, 303, 0},  {433, 313, 2}, {491, 382, 2},
         {433, 383, 0}, {501, 352, 3}, {559, 421, 3},  {500, 352, 0}, {559, 422, 0}}};
    for (const auto& [x, y, hit] : hits) EXPECT_EQ(t.Screen().HitTest(x, y), hit) << x << "," << y;
    apptest::MouseMove(h, 300, 24);
  });
  // Shown a frame after it was drawn.
  t.When([] { return true; }, [](HWND) {});
  t.When([] { return true; },
         [&](HWND h) {
           // The row under the pointer keeps its colours; the others are darkened.
           const plat::Bgr hovered = ShownAt(h, 300, RowY(0)), other = ShownAt(h, 300, RowY(1));
           EXPECT_GT(hovered.r + hovered.g + hovered.b, 0);
           EXPECT_NEAR(other.r, hovered.r / 2, 1);
           EXPECT_NEAR(other.g, hovered.g / 2, 1);
           EXPECT_NEAR(other.b, hovered.b / 2, 1);
           apptest::MouseButton(h, 1, true, 400, 300);
           apptest::MouseButton(h, 1, false, 400, 300);
         });
  t.When([&] { return t.Screen().GetState() == CSoundMode::kClosing; },
         [&](HWND) { EXPECT_TRUE(t.Waiting()); });
  t.When([&] { return !t.Screen().IsListed(); },
         [&](HWND) {
           EXPECT_EQ(t.Screen().GetState(), CSoundMode::kClosed);
           EXPECT_FALSE(t.Title().GetWaitLink().IsWaiting());
           EXPECT_TRUE(t.Greyed(IDM_RETURN_TO_TITLE));
           EXPECT_TRUE(t.Greyed(IDM_SAVE));
           EXPECT_FALSE(t.Greyed(IDM_LOAD));
           EXPECT_FALSE(t.Greyed(IDM_SYSTEM));
         });
  t.Run();
}

// A chosen row plays its track; when it ends, repeat plays it again, continuous plays the next
// available row (the rows the table does not name play nothing, and the last row wraps to the
// first), and without either the player stops. Stop stays stopped even with repeat on.
TEST(SoundModeTest, WhatFollowsTheEndOfATrack) {
  struct Case {
    const char* what;
    i32 control;  // clicked before the row
    i32 row;
    const char* first;
    const char* next;  // null: nothing follows
    u32 repeat, continuous;
  };
  const Case cases[] = {
      {"once", 0, 1, "bgm_calm.ogg", nullptr, 0, 0},
      {"repeat", CSoundMode::kRepeat, 0, "bgm_morning.ogg", "bgm_morning.ogg", 1, 0},
      {"continuous", CSoundMode::kContinuous, 1, "bgm_calm.ogg", "00.ogg", 0, 1},
      {"continuous wraps past the unnamed rows", 0, 2, "00.ogg", "bgm_morning.ogg", 0, 1},
      {"continuous again is off", CSoundMode::kContinuous, 0, "bgm_morning.ogg", nullptr, 0, 0},
  };
  const i32 controlY[] = {0, kRepeatY, kContinuousY};
  MusicRun t;
  t.OpenOverTitle(0);
  for (const Case& c : cases) {
    t.WhenSilent([&t, c, controlY](HWND h) {
      if (c.control) Click(h, kRepeatX, controlY[c.control]);
      Click(h, kRowX, RowY(c.row));
    });
    t.When([&t, c] { return t.Screen().GetPlayingRow() == c.row && t.r.app.IsBgmPlaying(); },
           [&t, c](HWND) {
             SCOPED_TRACE(c.what);
             EXPECT_EQ(t.Screen().GetRepeat(), c.repeat);
             EXPECT_EQ(t.Screen().GetContinuous(), c.continuous);
             EXPECT_EQ(t.Playing(), c.first);
             t.EndTrack();
           });
    t.When([&t, c] { return c.next ? t.r.app.IsBgmPlaying() != 0 : !t.Screen().IsPlaying(); },
           [&t, c](HWND h) {
             SCOPED_TRACE(c.what);
             EXPECT_EQ(t.Playing(), c.next ? c.next : "");
             EXPECT_EQ(t.Screen().IsPlaying(), c.next ? 1u : 0u);
             Click(h, kStopX, kStopY);
           });
  }
  t.WhenSilent([&t](HWND h) {
    Click(h, kRepeatX, kRepeatY);
    Click(h, kRowX, RowY(0));
  });
  t.When([&t] { return t.Screen().GetRepeat() && t.r.app.IsBgmPlaying(); },
         [](HWND h) { Click(h, kStopX, kStopY); });
  t.When([&t] { return !t.r.app.IsBgmPlaying(); }, [](HWND) {});
  for (int i = 0; i < 10; ++i) {
    t.When([] { return true; },
           [&t](HWND) {
             EXPECT_EQ(t.r.app.IsBgmPlaying(), 0u);
             EXPECT_EQ(t.Screen().IsPlaying(), 0u);
           });
  }
  t.Run();
}

// The window's return-to-title command asks only the listed screen: nothing over the title, the
// music player's question while it shows (Cancel keeps it, OK closes it), the music menu's while
// it shows; F2 asks the same.
TEST(SoundModeTest, ReturnToTitleAsksOnlyTheListedScreen) {
  MusicRun t;
  const std::string question = sjis::ToUtf8("タイトルに戻ります、宜しいですか？");
  const auto ask = [&t](u32 answer, bool key) {
    return [&t, answer, key](HWND h) {
      t.r.dialogs.QueueAnswer(answer);
      if (key) {
        PostMessageA(h, WM_KEYUP, VK_F2, 0);
      } else {
        plat::InputCommand(h, IDM_RETURN_TO_TITLE);
      }
    };
  };
  t.When([&] { return t.TitleIdle(); }, [](HWND h) { plat::InputCommand(h, IDM_RETURN_TO_TITLE); });
  // The command handled before the screen opens.
  for (int i = 0; i < 2; ++i) t.When([] { return true; }, [](HWND) {});
  t.OpenOverTitle(0);
  t.WhenIdle([&](HWND h) {
    EXPECT_TRUE(t.r.Boxes().empty());
    ask(IDCANCEL, true)(h);
  });
  t.When([&] { return t.r.Boxes().size() == 1; }, [](HWND) {});
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.r.Boxes().back(), question);
    ask(IDOK, false)(h);
  });
  t.When([&] { return !t.Screen().IsListed() && t.TitleIdle(); },
         [&](HWND) { EXPECT_EQ(t.r.Boxes().size(), 2u); });
  t.OpenMenuOverTitle();
  t.When([&] { return t.MenuShown(); }, ask(IDOK, false));
  t.When([&] { return !t.r.app.GetMusicMenu().IsListed() && t.TitleIdle(); },
         [&](HWND) {
           ASSERT_EQ(t.r.Boxes().size(), 3u);
           EXPECT_EQ(t.r.Boxes().back(), question);
         });
  t.Run();
}

// A yes while the opening fade still runs closes the player once the fade has ended: the title
// is not woken under a fade that still draws from the player's released pictures.
TEST(SoundModeTest, ReturnToTitleDuringTheOpeningFadeWaitsForIt) {
  MusicRun t;
  u32 asked = 0;
  t.OpenOverTitle(0);
  t.When([] { return true; },
         [&](HWND h) {
           ASSERT_TRUE(t.Waiting());
           asked = t.r.clock.Now();
           t.r.dialogs.QueueAnswer(IDOK);
           plat::InputCommand(h, IDM_RETURN_TO_TITLE);
         });
  t.When([&] { return !t.Screen().IsListed(); },
         [&](HWND) {
           EXPECT_GE(t.r.clock.Now() - asked, 800u);
           EXPECT_EQ(t.r.Boxes().size(), 1u);
         });
  t.When([&] { return t.TitleIdle(); }, [](HWND) {});
  t.Run();
}

// Both edges of every row and of the close button hit; the first row's rectangle is a pixel
// taller. A row plays the music table's track of its place, the fourth, which the table does not
// name, plays nothing; the close button gives the title back with the music stopped and the
// return-to-title and system commands on, save and load greyed.
TEST(MusicMenuTest, RowsPlayTheirTracksAndTheButtonCloses) {
  const std::array<std::array<i32, 3>, 17> hits = {{{15, 232, 1},
                                                    {447, 260, 1},
                                                    {14, 232, 0},
                                                    {448, 232, 0},
                                                    {15, 231, 0},
                                                    {15, 261, 2},
                                                    {15, 288, 2},
                                                    {15, 289, 3},
                                                    {15, 316, 3},
                                                    {15, 317, 4},
                                                    {447, 344, 4},
                                                    {15, 345, 0},
                                                    {15, 544, 5},
                                                    {135, 600, 5},
                                                    {136, 600, 0},
                                                    {15, 543, 0},
                                                    {14, 600, 0}}};
  MusicRun t;
  t.OpenMenuOverTitle();
  t.When([&] { return t.MenuShown(); },
         [&](HWND h) {
           for (const auto& [x, y, hit] : hits) {
             EXPECT_EQ(t.Menu().HitTest(x, y), hit) << x << "," << y;
           }
           Click(h, 100, 275);
         });
  t.When([&] { return t.Menu().GetPlayingRow() == 1; },
         [&](HWND h) {
           EXPECT_EQ(t.Playing(), "bgm_calm.ogg");
           Click(h, 100, 330);
         });
  t.When([&] { return t.Menu().GetPlayingRow() == 3; },
         [&](HWND h) {
           EXPECT_EQ(t.r.app.IsBgmPlaying(), 0u);
           Click(h, 100, 240);
         });
  t.When([&] { return t.Menu().GetPlayingRow() == 0; },
         [&](HWND h) {
           EXPECT_EQ(t.Playing(), "bgm_morning.ogg");
           Click(h, 60, 570);
         });
  t.When([&] { return !t.Menu().IsListed(); },
         [&](HWND) {
           EXPECT_EQ(t.Menu().GetState(), CMusicMenu::kClosed);
           EXPECT_FALSE(t.Title().GetWaitLink().IsWaiting());
           EXPECT_EQ(t.r.app.IsBgmPlaying(), 0u);
           EXPECT_FALSE(t.Greyed(IDM_RETURN_TO_TITLE));
           EXPECT_TRUE(t.Greyed(IDM_SAVE));
           EXPECT_TRUE(t.Greyed(IDM_LOAD));
           EXPECT_FALSE(t.Greyed(IDM_SYSTEM));
         });
  // The right button closes it as well.
  t.OpenMenuOverTitle();
  t.When([&] { return t.MenuShown(); },
         [](HWND h) {
           apptest::MouseButton(h, 1, true, 600, 100);
           apptest::MouseButton(h, 1, false, 600, 100);
         });
  t.When([&] { return !t.Menu().IsListed() && t.TitleIdle(); }, [](HWND) {});
  t.Run();
}

// A row under the pointer, pressed and playing, and the close button under the pointer and
// pressed, each show their own block of the parts picture; a row neither under the pointer nor
// playing shows the background, and so does the row chosen before the menu was last closed.
TEST(MusicMenuTest, RowAndButtonFaces) {
  struct Case {
    const char* what;
    std::function<void(HWND)> act;  // null: the same frame as the case before
    i32 surface, x, y, sx, sy, w, h;
  };
  const i32 parts = CMusicMenu::kParts, background = CMusicMenu::kBackground;
  const Case cases[] = {
      {"row 2 under the pointer", [](HWND h) { apptest::MouseMove(h, 100, 275); }, parts, 15, 260,
       0, 28, 432, 28},
      {"row 1 elsewhere", nullptr, background, 15, 232, 15, 232, 432, 28},
      {"row 2 pressed", [](HWND h) { apptest::MouseButton(h, 0, true, 100, 275); }, parts, 15, 260,
       0, 140, 432, 28},
      {"row 2 playing",
       [](HWND h) {
         apptest::MouseButton(h, 0, false, 100, 275);
         apptest::MouseMove(h, 600, 100);
       },
       parts, 15, 260, 0, 252, 432, 28},
      {"close under the pointer", [](HWND h) { apptest::MouseMove(h, 60, 570); }, parts, 15, 544, 0,
       336, 120, 56},
      {"close pressed", [](HWND h) { apptest::MouseButton(h, 0, true, 60, 570); }, parts, 15, 544,
       120, 336, 120, 56},
  };
  MusicRun t;
  t.OpenMenuOverTitle();
  t.When([&] { return t.MenuShown(); }, [](HWND) {});
  for (const Case& c : cases) {
    if (c.act) {
      t.When([] { return true; }, c.act);
      // The input is taken a message a frame, then drawn.
      for (int i = 0; i < 4; ++i) t.When([] { return true; }, [](HWND) {});
    }
    t.When([] { return true; },
           [&t, c](HWND) {
             EXPECT_TRUE(Shows(*t.r.app.GetDraw()->GetBackSurface(), c.x, c.y,
                               t.Menu().GetSurface(c.surface), c.sx, c.sy, c.w, c.h))
                 << c.what;
           });
  }
  t.When([] { return true; }, [](HWND h) { apptest::MouseButton(h, 0, false, 60, 570); });
  // Listed again while other music plays, the row chosen before does not show as playing.
  t.When([&] { return !t.Menu().IsListed() && t.TitleIdle(); },
         [&](HWND h) {
           t.r.app.PlayBgm("bgm_calm.ogg", 1, 0);
           apptest::MouseMove(h, 600, 100);
         });
  t.OpenMenuOverTitle();
  t.When([&] { return t.MenuShown() && t.r.app.IsBgmPlaying(); }, [](HWND) {});
  t.When([] { return true; },
         [&](HWND) {
           EXPECT_TRUE(Shows(*t.r.app.GetDraw()->GetBackSurface(), 15, 260,
                             t.Menu().GetSurface(background), 15, 260, 432, 28));
         });
  t.Run();
}

}  // namespace
