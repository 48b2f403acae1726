// The four-row music menu in the running program on the sample disc, opened over the title as a
// screen of the title would be: its rows and close button, the rows' tracks, and both ways out.
#include <gtest/gtest.h>

#include <array>

#include "tests/application/screen_steps.h"

namespace {

using apptest::Click;

struct MenuRun : apptest::StepRun {
  CMusicMenu& Menu() { return r.app.GetMusicMenu(); }
  CTitle& Title() { return r.app.GetTitle(); }
  bool Shown() {
    return Menu().IsListed() && Menu().GetState() == CMusicMenu::kShown &&
           !Menu().GetWaitLink().IsWaiting();
  }
  bool TitleIdle() {
    return CTitleProbe(Title()).State() == CTitle::kIdle && !Title().GetWaitLink().IsWaiting();
  }
  bool Greyed(u32 id) { return (GetMenuState(GetMenu(r.windows.hwnd), id, 0) & MF_GRAYED) != 0; }
  void OpenOverTitle() {
    When([this] { return TitleIdle(); },
         [this](HWND) {
           Title().GetWaitLink().SetWaiting(1);
           Menu().Open();
           Menu().GetWaitLink().SetTarget(&Title().GetWaitLink());
         });
  }
  std::string Playing() {
    auto* c = dynamic_cast<CSoundChannel*>(r.app.GetGameData().GetSoundChannel(0));
    return r.app.IsBgmPlaying() ? c->GetFileName() : "";
  }
};

// Both edges of every row and of the close button hit; the first row's rectangle is a pixel
// taller. A row plays the music table's track of its place, the fourth, which the table does not
// name, plays nothing; the close button gives the title back with the music stopped and the
// return-to-title and system commands on, save and load greyed.
TEST(MusicMenuTest, RowsPlayTheirTracksAndTheButtonCloses) {
  MenuRun t;
  t.OpenOverTitle();
  t.When([&] { return t.Shown(); },
         [&](HWND h) {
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
  t.OpenOverTitle();
  t.When([&] { return t.Shown(); },
         [](HWND h) {
           apptest::MouseButton(h, 1, true, 600, 100);
           apptest::MouseButton(h, 1, false, 600, 100);
         });
  t.When([&] { return !t.Menu().IsListed() && t.TitleIdle(); }, [](HWND) {});
  t.Run();
}

}  // namespace
