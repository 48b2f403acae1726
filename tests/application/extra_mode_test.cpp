// The extras screen in the running program on the sample disc: opened from the title, its tabs,
// pages and modes, the gallery's pictures one after the other, a scene memory played and left
// back to its tab, the unlock conditions, the music room and the return to the title.
#include <gtest/gtest.h>

#include <array>

#include "tests/application/extras_run.h"

namespace {

using namespace apptest;

const i32 kGalleryX = ButtonX(0), kMusicX = ButtonX(1), kMemoriesX = ButtonX(2),
          kExitX = ButtonX(3);
i32 TabX(i32 k) { return 62 + 72 * k; }
constexpr i32 kTabY = 500;

struct ExtrasRun : apptest::ExtrasScreenRun<CExtraMode, &CGameApp::GetExtraMode> {
  CVariableTable& Variables() { return r.app.GetGameData().GetVariables(); }
  // The story cleared, some pictures seen, and the title's extras item chosen.
  void OpenFromTitle() {
    r.Then(1, [this](HWND) {
      Variables().Set("g_clear_flg", 1);
      for (const char* p : {"bg_room.bmp", "bg_sky.bmp", "bg_wide.bmp"}) See(p);
      Title().Choose(CTitle::kExtras);
    });
  }
  void Expect(i32 mode, i32 tab, i32 page, i32 pageCount) {
    EXPECT_EQ(Screen().GetMode(), mode);
    EXPECT_EQ(Screen().GetTab(), tab);
    ExpectPage(page, pageCount);
  }
};

// The title's item opens the gallery's first page over the waiting title; tabs, page buttons and
// mode buttons move between the pages, each with a fade; the exit fades back to the title.
TEST(ExtraModeTest, OpenedFromTheTitleMovesBetweenPagesAndLeaves) {
  ExtrasRun t;
  t.OpenFromTitle();
  t.WhenIdle([&](HWND) {
    t.Expect(CExtraMode::kGallery, 0, 0, 2);
    t.ExpectOverTheTitle();
    EXPECT_EQ(t.Screen().GetSelected(), -1);
    // Seen, seen with a pan, unseen, "x", unseen, past the table's end.
    const i32 want[] = {CExtraMode::kAvailable, CExtraMode::kAvailable, CExtraMode::kLocked,
                        CExtraMode::kEmpty,     CExtraMode::kLocked,    CExtraMode::kEmpty};
    for (i32 s = 0; s < 6; ++s) EXPECT_EQ(t.Screen().GetItemState(0, 0, s), want[s]) << s;
    // Both edges of each place hit; where two places meet, the first in the order wins.
    t.ExpectHits({{20, 67, 16},      // slot 0, top left
                  {140, 157, 16},    // slot 0, bottom right
                  {141, 157, 0},     // between slots
                  {413, 358, 31},    // slot 15, top left
                  {26, 457, 1},      // first tab
                  {98, 542, 1},      // first tab wins
                  {99, 500, 2},      // second tab
                  {50, 600, 7},      // first page button wins
                  {51, 575, 8},      // second page button
                  {130, 575, 0},     // no third page
                  {400, 560, 0},     // the gallery is current
                  {488, 560, 14},    // music
                  {592, 544, 12},    // memories win over music
                  {697, 600, 15}});  // exit
  });
  struct Move {
    const char* what;
    i32 x, y;
    i32 mode, tab, page, pageCount;
  };
  const Move moves[] = {
      {"the sixth tab has four pages", TabX(5), kTabY, CExtraMode::kGallery, 5, 0, 4},
      {"its fourth page", PageX(3), kPageY, CExtraMode::kGallery, 5, 3, 4},
      {"the fifth page button is not there", PageX(4), kPageY, CExtraMode::kGallery, 5, 3, 4},
      {"the scene memories keep the tab", kMemoriesX, kButtonY, CExtraMode::kMemories, 5, 0, 1},
      {"no page strip there", PageX(1), kPageY, CExtraMode::kMemories, 5, 0, 1},
      {"the first tab", TabX(0), kTabY, CExtraMode::kMemories, 0, 0, 1},
      {"the music room", kMusicX, kButtonY, CExtraMode::kMusic, 0, 0, 1},
      {"back to the gallery", kGalleryX, kButtonY, CExtraMode::kGallery, 0, 0, 2},
      {"its second page", PageX(1), kPageY, CExtraMode::kGallery, 0, 1, 2},
      {"a click on nothing", 700, 300, CExtraMode::kGallery, 0, 1, 2},
  };
  // Every click on the page fades the page in again.
  for (const Move& m : moves) {
    t.ClickAndFade(m.what, m.x, m.y, [&t, m] { t.Expect(m.mode, m.tab, m.page, m.pageCount); });
  }
  t.LeaveToTitle(kExitX, [] {});
  t.Run();
}

// A seen set's pictures one after the other, then back to the page; the pan of a wide picture
// cut short by a click; the right button back to the page; a pan that goes nowhere; a locked
// slot does nothing.
TEST(ExtraModeTest, GalleryShowsTheSeenPicturesOneAfterTheOther) {
  ExtrasRun t;
  t.OpenFromTitle();
  // The picture faded in, the next variation waiting.
  auto shown = [&t](std::string picture, i32 variation) { t.WhenShown(picture, variation); };
  t.WhenIdle([&](HWND h) { Click(h, SlotX(0), SlotY(0)); });
  shown("bg_room.bmp", 1);
  t.When([] { return true; }, [](HWND h) { Click(h, 400, 300); });
  shown("bg_sky.bmp", 2);
  t.When([] { return true; }, [](HWND h) { Click(h, 400, 300); });
  t.WhenIdle([&](HWND) { EXPECT_EQ(t.Screen().GetVariation(), 0); });
  // The pan: faded in at its first view, then panned; a click shows the end view at once.
  t.WhenIdle([&](HWND h) { Click(h, SlotX(1), SlotY(1)); });
  t.WhenPanned();
  t.WhenIdle([&](HWND h) { Click(h, SlotX(0), SlotY(0)); });
  shown("bg_room.bmp", 1);
  t.When([] { return true; }, [](HWND h) { Click(h, 400, 300, 1); });
  // A pan whose offsets are equal starts nothing: the screen must not wait for it.
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.Screen().GetVariation(), 0);
    t.See("brand_BG.bmp");
    Click(h, SlotX(4), SlotY(4));
  });
  t.When([&] { return !t.Waiting() && t.Screen().GetVariation() == 1; },
         [&](HWND h) {
           EXPECT_EQ(t.Screen().GetState(), CExtraMode::kPictureShown);
           Click(h, 400, 300);
         });
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.Screen().GetVariation(), 0);
    Click(h, SlotX(2), SlotY(2));
  });
  t.When([&] { return t.Screen().GetSelected() == 2; },
         [&](HWND) {
           EXPECT_FALSE(t.Waiting());
           EXPECT_EQ(t.Screen().GetState(), CExtraMode::kPageShown);
         });
  t.Run();
}

// A scene memory closes the screen and plays in the game, marked as started from the extras; its
// end opens the screen again on the scene memories' tab that was left.
TEST(ExtraModeTest, SceneMemoryPlaysAndComesBackToItsTab) {
  ExtrasRun t;
  t.OpenFromTitle();
  t.WhenIdle([&](HWND h) { Click(h, kMemoriesX, kButtonY); });
  t.When([&] { return t.Waiting(); }, [](HWND) {});
  t.WhenIdle([&](HWND h) { Click(h, TabX(1), kTabY); });
  t.When([&] { return t.Waiting(); }, [](HWND) {});
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.Screen().GetItemState(1, 0, 0), CExtraMode::kAvailable);
    Click(h, SlotX(0), SlotY(0));
  });
  t.When([&] { return t.r.app.GetGameMain().IsRunning(); },
         [&](HWND) {
           EXPECT_FALSE(t.Screen().IsListed());
           EXPECT_EQ(t.r.app.IsStartedFromExtras(), 1u);
           EXPECT_TRUE(t.r.app.GetTitle().GetWaitLink().IsWaiting());
         });
  // The memory's one page read, the script ends.
  t.When(
      [&] {
        if (!t.r.app.GetGameMain().IsRunning()) return true;
        if (t.frame % 20 == 0) Click(t.r.windows.hwnd, 400, 300);
        return false;
      },
      [](HWND) {});
  t.WhenIdle([&](HWND) {
    t.Expect(CExtraMode::kMemories, 1, 0, 1);
    EXPECT_EQ(t.r.app.IsStartedFromExtras(), 0u);
  });
  t.Run();
}

// The scene memories' unlock variables and the last three tracks, over the ending flags.
TEST(ExtraModeTest, UnlockConditions) {
  struct Case {
    const char* what;
    std::vector<const char*> set;
    i32 memories[3];  // slots 0 to 2 of the first tab
    u32 tracks[3];    // 25 to 27
  };
  const Case cases[] = {
      {"nothing", {}, {0, 1, 1}, {0, 0, 0}},
      {"cleared", {"g_clear_flg"}, {0, 0, 1}, {0, 0, 0}},
      {"ending E", {"g_EDQE"}, {0, 1, 1}, {1, 0, 0}},
      {"ending D", {"g_EDQD"}, {0, 1, 1}, {0, 1, 0}},
      {"ending C", {"g_EDQC"}, {0, 1, 1}, {0, 1, 0}},
      {"ending B", {"g_EDQB"}, {0, 1, 1}, {0, 0, 1}},
      {"ending A", {"g_EDQA"}, {0, 1, 0}, {0, 0, 1}},
      {"all",
       {"g_clear_flg", "g_EDQA", "g_EDQB", "g_EDQC", "g_EDQD", "g_EDQE"},
       {0, 0, 0},
       {1, 1, 1}},
  };
  ExtrasRun t;
  t.OpenFromTitle();
  t.WhenIdle([&](HWND h) { Click(h, kMemoriesX, kButtonY); });
  t.When([&] { return t.Waiting(); }, [](HWND) {});
  t.WhenIdle([&](HWND) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      for (const char* v : {"g_clear_flg", "g_EDQA", "g_EDQB", "g_EDQC", "g_EDQD", "g_EDQE"}) {
        t.Variables().Set(v, 0);
      }
      for (const char* v : c.set) t.Variables().Set(v, 1);
      for (i32 s = 0; s < 3; ++s) EXPECT_EQ(t.Screen().GetItemState(0, 0, s), c.memories[s]) << s;
      for (i32 n = 25; n <= 27; ++n) EXPECT_EQ(t.Screen().IsMusicUnlocked(n), c.tracks[n - 25]);
    }
    for (i32 n = 1; n <= 24; ++n) EXPECT_EQ(t.Screen().IsMusicUnlocked(n), 1u);
  });
  t.Run();
}

// A track plays once and is lit while it plays; the gallery brings the menu music back. The
// window's return-to-title command asks; no keeps the screen, yes fades back to the title.
TEST(ExtraModeTest, MusicRoomAndReturnToTitle) {
  ExtrasRun t;
  t.OpenFromTitle();
  t.WhenIdle([&](HWND h) { Click(h, kMusicX, kButtonY); });
  t.When([&] { return t.Waiting(); }, [](HWND) {});
  t.WhenIdle([&](HWND h) {
    // Tracks 25 to 27 are locked: their places answer nothing.
    t.ExpectHits({{40, 117, 32},     // track 1, top left
                  {264, 154, 32},    // track 1, bottom right
                  {265, 130, 0},     // between columns
                  {280, 117, 42},    // track 11
                  {744, 230, 55},    // track 24
                  {744, 266, 0},     // track 25 is locked
                  {520, 349, 0},     // track 27 is locked
                  {592, 544, 12},    // memories
                  {488, 600, 13}});  // the gallery wins over music
    Click(h, 60, 130);
  });
  t.When([&] { return t.Waiting(); }, [](HWND) {});
  t.WhenIdle([&](HWND) {
    EXPECT_EQ(t.Screen().GetSelected(), 0);
    EXPECT_EQ(t.r.app.IsBgmPlaying(), 1u);
    t.r.app.StopBgm();
  });
  t.When([&] { return t.Screen().GetSelected() == -1; },
         [&](HWND h) { Click(h, kGalleryX, kButtonY); });
  t.When([&] { return t.Waiting(); }, [](HWND) {});
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.r.app.IsBgmPlaying(), 1u);
    t.r.dialogs.QueueAnswer(IDCANCEL);
    plat::InputCommand(h, IDM_RETURN_TO_TITLE);
  });
  t.When([&] { return !t.r.dialogs.Records().empty(); }, [&](HWND) {});
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.r.Boxes().back(), sjis::ToUtf8("タイトルに戻ります、宜しいですか？"));
    t.r.dialogs.QueueAnswer(IDOK);
    plat::InputCommand(h, IDM_RETURN_TO_TITLE);
  });
  t.When([&] { return t.BackAtTitle(); },
         [&](HWND) { EXPECT_EQ(t.r.dialogs.Records().size(), 2u); });
  t.Run();
}

}  // namespace
