// The stand-alone picture gallery in the running program on the sample disc, opened over the
// title: its grid's places and pages, which groups it offers, a group's seen pictures one after
// the other and the way back to the title.
#include <gtest/gtest.h>

#include <array>

#include "tests/application/stand_alone_run.h"

namespace {

using apptest::Click;
using apptest::Pixel;

i32 ThumbX(i32 s) { return 11 + 128 * (s % 4); }
i32 ThumbY(i32 s) { return 16 + 98 * (s / 4); }
constexpr i32 kNextX = 450, kPreviousX = 70, kButtonY = 430;

using CgRun = apptest::StandAloneRun<CCgMode, &CGameApp::GetCgMode>;

// Both edges of every place hit, the neighbouring pixel not; "next" shows while a later page
// exists and "previous" from the second page on; the sample's 18 groups make two pages. The
// second page's picture has a duration below zero: it shows at once instead of holding the
// screen for weeks.
TEST(CgModeTest, GridPlacesAndPageButtons) {
  CgRun t;
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.Screen().GetPageCount(), 2);
    EXPECT_EQ(t.Screen().GetPage(), 1);
    EXPECT_TRUE(t.r.app.GetTitle().GetWaitLink().IsWaiting());
    t.ExpectCommands(true, false, false, false);
    t.ExpectHits({{11, 16, 3},
                  {129, 104, 3},
                  {130, 60, 0},
                  {139, 16, 4},
                  {129, 114, 7},
                  {395, 310, 18},
                  {513, 398, 18},
                  {514, 398, 0},
                  {300, 399, 0},
                  {395, 408, 1},
                  {513, 466, 1},
                  {394, 430, 0},
                  {513, 467, 0},
                  {11, 408, 0}});
    Click(h, kNextX, kButtonY);
  });
  u32 started = 0;
  t.When([&] { return t.Idle() && t.Screen().GetPage() == 2; },
         [&](HWND h) {
           t.ExpectHits({{11, 408, 2}, {129, 466, 2}, {130, 466, 0}, {395, 408, 0}});
           t.See("map_view.bmp");
           started = t.r.clock.Now();
           Click(h, ThumbX(1) + 50, ThumbY(1) + 40);
         });
  t.AfterFade(CCgMode::kPictureShown, [&](HWND h) {
    EXPECT_LT(t.r.clock.Now() - started, 200u);
    Click(h, 400, 300);
  });
  t.AfterFade(CCgMode::kPageShown, [&](HWND h) { Click(h, kPreviousX, kButtonY); });
  t.When([&] { return t.Idle() && t.Screen().GetPage() == 1; }, [](HWND) {});
  t.Run();
}

// A group is offered once one of its pictures that the archive holds was seen; an unoffered
// group shows "dummy.bmp", an offered one its thumbnail (the table names none: the grid shows
// through), a place past the table nothing.
TEST(CgModeTest, GroupsOfferedBySeenPictures) {
  CgRun t;
  t.WhenIdle([&](HWND) {
    struct Case {
      const char* see;
      std::array<bool, 5> groups;  // 0, 1, 3 ("x"), 17, 18 (past the table)
    };
    const Case cases[] = {{nullptr, {false, false, false, false, false}},
                          {"bg_sky.bmp", {true, false, false, false, false}},
                          {"bg_wide.bmp", {true, true, false, false, false}},
                          {"map_view.bmp", {true, true, false, true, false}}};
    for (const Case& c : cases) {
      if (c.see) t.See(c.see);
      const i32 groups[] = {0, 1, 3, 17, 18};
      for (i32 i = 0; i < 5; ++i) {
        EXPECT_EQ(t.Screen().IsGroupAvailable(groups[i]), c.groups[i])
            << (c.see ? c.see : "nothing") << " group " << groups[i];
      }
    }
  });
  t.When([] { return true; },
         [&](HWND) {
           CDirectDrawSurface& back = *t.r.app.GetDraw()->GetBackSurface();
           CDirectDrawSurface& base = t.Screen().GetSurface(CCgMode::kBase);
           CDirectDrawSurface& dummy = t.Screen().GetSurface(CCgMode::kDummy);
           EXPECT_EQ(Pixel(back, ThumbX(0) + 5, ThumbY(0) + 5),
                     Pixel(base, ThumbX(0) + 5, ThumbY(0) + 5));
           EXPECT_EQ(Pixel(back, ThumbX(3) + 5, ThumbY(3) + 5), Pixel(dummy, 5, 5));
           EXPECT_NE(Pixel(dummy, 5, 5), Pixel(base, ThumbX(3) + 5, ThumbY(3) + 5));
         });
  t.Run();
}

// The unseen first picture is skipped; a picture fades in over its own duration (2,000 ms) and
// the grid comes back over 500 ms after the last (a fade ends at its last level, 255 steps of
// duration / 256 ms); a picture of the scroll kind fades in at its
// first view over 1,000 ms, then scrolls, and a click shows the end of the scroll at once; a
// group not offered does nothing.
TEST(CgModeTest, PictureSequenceSkipsUnseenAndReturnsToTheGrid) {
  CgRun t;
  u32 started = 0;
  auto clickAndTime = [&](i32 x, i32 y) {
    return [&t, &started, x, y](HWND h) {
      started = t.r.clock.Now();
      Click(h, x, y);
    };
  };
  auto elapsed = [&] { return t.r.clock.Now() - started; };
  t.WhenIdle([&](HWND h) {
    t.See("bg_sky.bmp");
    t.See("bg_wide.bmp");
    clickAndTime(ThumbX(0) + 50, ThumbY(0) + 40)(h);
  });
  t.AfterFade(CCgMode::kPictureShown, [&](HWND h) {
    EXPECT_EQ(t.Screen().GetSurface(CCgMode::kPicture).GetFileName(), "bg_sky.bmp");
    EXPECT_EQ(t.Screen().GetPictureIndex(), 2);
    EXPECT_GE(elapsed(), 1785u);
    EXPECT_LT(elapsed(), 2000u);
    clickAndTime(400, 300)(h);
  });
  t.AfterFade(CCgMode::kPageShown, [&](HWND h) {
    EXPECT_EQ(t.Screen().GetPictureIndex(), 0);
    EXPECT_GE(elapsed(), 255u);
    EXPECT_LT(elapsed(), 765u);
    clickAndTime(ThumbX(1) + 50, ThumbY(1) + 40)(h);
  });
  t.When([&] { return t.r.app.GetTaskManager()->Contains(&t.r.app.GetScroll()) != 0; },
         [&](HWND h) {
           EXPECT_GE(elapsed(), 765u);
           EXPECT_EQ(t.Screen().GetPictureIndex(), 1);
           Click(h, 400, 300);
         });
  t.When([&] { return !t.Waiting(); },
         [&](HWND h) {
           EXPECT_FALSE(t.r.app.GetTaskManager()->Contains(&t.r.app.GetScroll()));
           EXPECT_EQ(t.Screen().GetState(), CCgMode::kPictureShown);
           Click(h, 400, 300);
         });
  t.AfterFade(CCgMode::kPageShown, [&](HWND h) { Click(h, ThumbX(3) + 50, ThumbY(3) + 40); });
  t.When([] { return true; },
         [&](HWND) {
           EXPECT_FALSE(t.Waiting());
           EXPECT_EQ(t.Screen().GetState(), CCgMode::kPageShown);
         });
  t.Run();
}

// The window's return-to-title command asks; no keeps the screen; yes during a picture's fade
// closes it once the fade is over, with the title's commands, and wakes the title.
// A pan's time from the table below zero pans at once instead of holding the screen for weeks;
// a time above zero pans over it.
TEST(CgModeTest, APanOfNegativeTimeEndsAtOnce) {
  const struct {
    i32 ms;
    bool running;  // three frames in
  } cases[] = {{-1, false}, {-100000, false}, {0, false}, {1000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    apptest::StepRun t;
    CDirectDrawSurface picture;
    picture.Create(1600, 600, plat::DDSCAPS_SYSTEMMEMORY);
    ExtraPicture pan{};
    pan.displayType = 1;
    pan.p3 = 800;
    pan.p5 = c.ms;
    CWaitLink waiter;
    auto scrolling = [&t] { return t.r.app.GetTaskManager()->Contains(&t.r.app.GetScroll()) != 0; };
    t.When([] { return true; },
           [&](HWND) {
             t.r.app.PanPicture(&picture, pan, waiter);
             EXPECT_TRUE(scrolling());
           });
    for (int i = 0; i < 2; ++i) t.When([] { return true; }, [](HWND) {});
    t.When([] { return true; }, [&](HWND) { EXPECT_EQ(scrolling(), c.running); });
    t.Run();
  }
}

TEST(CgModeTest, ReturnToTitleAsksAndCloses) {
  CgRun t;
  t.WhenIdle([&](HWND h) {
    t.r.dialogs.QueueAnswer(IDCANCEL);
    plat::InputCommand(h, IDM_RETURN_TO_TITLE);
  });
  t.When([&] { return !t.r.dialogs.Records().empty(); },
         [&](HWND h) {
           EXPECT_EQ(t.r.Boxes().back(), sjis::ToUtf8("タイトルに戻ります、宜しいですか？"));
           EXPECT_TRUE(t.Screen().IsListed());
           t.See("bg_room.bmp");
           Click(h, ThumbX(0) + 50, ThumbY(0) + 40);
         });
  t.When([&] { return t.Waiting(); },
         [&](HWND h) {
           t.r.dialogs.QueueAnswer(IDOK);
           plat::InputCommand(h, IDM_RETURN_TO_TITLE);
         });
  t.When([&] { return t.BackAtTitle(); },
         [&](HWND) {
           EXPECT_EQ(t.r.dialogs.Records().size(), 2u);
           EXPECT_EQ(t.Screen().GetState(), CCgMode::kClosed);
           EXPECT_FALSE(t.r.app.GetTitle().GetWaitLink().IsWaiting());
           EXPECT_EQ(t.Screen().GetSurface(CCgMode::kPicture).GetDDSurface(), nullptr);
           t.ExpectCommands(false, false, true, true);
         });
  t.Run();
}

}  // namespace
