// The bonus gallery in the running program on the sample disc: opened from the title once every
// ending was seen, its categories and pages, an entry's pictures one after the other with the
// missing ones skipped, and the way back to the title.
#include <gtest/gtest.h>

#include <array>
#include <deque>

#include "tests/application/screen_steps.h"

namespace {

using apptest::Click;
using apptest::MouseButton;

constexpr i32 kButtonY = 572;
constexpr i32 kEDX = 436, kLAX = 540, kEtcX = 644, kExitX = 748;
i32 PageX(i32 k) { return 30 + 40 * k; }
constexpr i32 kPageY = 575;
i32 SlotX(i32 s) { return 80 + 131 * (s % 4); }
i32 SlotY(i32 s) { return 112 + 97 * (s / 4); }

// The program driven by steps that each wait for their condition, frame by frame; it is closed
// after the last step, or with a failure when a condition never comes.
struct GalleryRun : apptest::ScreenRun {
  struct Step {
    std::function<bool()> ready;
    std::function<void(HWND)> act;
  };
  std::deque<Step> steps;
  bool closing = false;

  GalleryRun() {
    r.windows.onFrame = [this](HWND h, int n) {
      if (closing) return;
      if (!steps.empty() && n < 3000) {
        if (!steps.front().ready()) return;
        Step step = std::move(steps.front());
        steps.pop_front();
        step.act(h);
        return;
      }
      if (!steps.empty()) ADD_FAILURE() << steps.size() << " steps never came";
      closing = true;
      r.dialogs.QueueAnswer(IDOK);
      PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
  }

  void When(std::function<bool()> ready, std::function<void(HWND)> act) {
    steps.push_back({std::move(ready), std::move(act)});
  }
  void WhenIdle(std::function<void(HWND)> act) {
    When([this] { return Idle(); }, std::move(act));
  }
  // A click that fades the page in again, and the page once it is back.
  void ClickAndFade(i32 x, i32 y, std::function<void()> then) {
    WhenIdle([x, y](HWND h) { Click(h, x, y); });
    When([this] { return Waiting(); }, [](HWND) {});
    WhenIdle([then](HWND) { then(); });
  }

  CExtraGallery& Screen() { return r.app.GetExtraGallery(); }
  bool Idle() {
    return Screen().IsListed() && !Waiting() && Screen().GetState() == CExtraGallery::kPageShown;
  }
  bool Waiting() { return Screen().GetWaitLink().IsWaiting() != 0; }
  bool BackAtTitle() {
    return !Screen().IsListed() && CTitleProbe(r.app.GetTitle()).State() == CTitle::kIdle;
  }
  // Every ending seen, and the title's gallery item chosen.
  void OpenFromTitle(int frame = 1) {
    r.Then(frame, [this](HWND) { ChooseGallery(); });
  }
  void ChooseGallery() {
    for (const char* v : {"g_clear_flg", "g_EDQA", "g_EDQB", "g_EDQC", "g_EDQD", "g_EDQE"}) {
      r.app.GetGameData().GetVariables().Set(v, 1);
    }
    CTitleProbe(r.app.GetTitle()).Choose(CTitle::kGallery);
  }
  void Expect(i32 category, i32 page, i32 pageCount) {
    EXPECT_EQ(Screen().GetCategory(), category);
    EXPECT_EQ(Screen().GetPage(), page);
    EXPECT_EQ(Screen().GetPageCount(), pageCount);
  }
};

// The title's item opens "ED"'s first page; the slots' states follow the archive and the table;
// the category and page buttons move between the pages, each with a fade; the exit fades back
// to the title, and the gallery opens again on "ED"'s first page.
TEST(ExtraGalleryTest, OpensOnTheFirstCategoryAndMovesBetweenPages) {
  GalleryRun t;
  t.OpenFromTitle();
  t.WhenIdle([&](HWND) {
    t.Expect(CExtraGallery::kED, 0, 2);
    EXPECT_TRUE(t.r.app.GetTitle().GetWaitLink().IsWaiting());
    EXPECT_EQ(GetMenuState(GetMenu(t.r.windows.hwnd), IDM_RETURN_TO_TITLE, 0) & MF_GRAYED, 0u);
    EXPECT_NE(GetMenuState(GetMenu(t.r.windows.hwnd), IDM_LOAD, 0) & MF_GRAYED, 0u);
    struct Slot {
      i32 category, page, slot, state;
    };
    // Present, "x", a pan, later pictures missing, not in the archive, not listed, the other
    // categories' first entries, past the table's end.
    const Slot slots[] = {{0, 0, 0, CExtraGallery::kPresent}, {0, 0, 1, CExtraGallery::kEmpty},
                          {0, 0, 2, CExtraGallery::kPresent}, {0, 0, 3, CExtraGallery::kPresent},
                          {0, 0, 4, CExtraGallery::kAbsent},  {0, 1, 0, CExtraGallery::kAbsent},
                          {1, 0, 0, CExtraGallery::kPresent}, {2, 0, 0, CExtraGallery::kPresent},
                          {2, 0, 1, CExtraGallery::kEmpty},   {2, 0, 15, CExtraGallery::kEmpty}};
    for (const Slot& s : slots) {
      EXPECT_EQ(t.Screen().GetSlotState(s.category, s.page, s.slot), s.state)
          << s.category << "/" << s.page << "/" << s.slot;
    }
    // Both edges of each place hit; the current category's button answers nothing; where two
    // places meet, the first in the order wins.
    const std::array<std::array<i32, 3>, 12> hits = {{{20, 67, 10},
                                                      {140, 157, 10},
                                                      {141, 157, 0},
                                                      {533, 448, 25},
                                                      {10, 550, 1},
                                                      {51, 600, 2},
                                                      {130, 575, 0},
                                                      {400, 560, 0},
                                                      {488, 544, 7},
                                                      {592, 600, 7},
                                                      {696, 572, 8},
                                                      {697, 600, 9}}};
    for (const auto& [x, y, hit] : hits) EXPECT_EQ(t.Screen().HitTest(x, y), hit) << x << "," << y;
  });
  struct Move {
    const char* what;
    i32 x, y;
    i32 category, page, pageCount;
  };
  const Move moves[] = {
      {"LA", kLAX, kButtonY, CExtraGallery::kLA, 0, 2},
      {"its second page", PageX(1), kPageY, CExtraGallery::kLA, 1, 2},
      {"Etc has one page", kEtcX, kButtonY, CExtraGallery::kEtc, 0, 1},
      {"and no page buttons", PageX(1), kPageY, CExtraGallery::kEtc, 0, 1},
      {"back to ED", kEDX, kButtonY, CExtraGallery::kED, 0, 2},
      {"its second page", PageX(1), kPageY, CExtraGallery::kED, 1, 2},
      {"an absent slot is not opened", SlotX(0), SlotY(0), CExtraGallery::kED, 1, 2},
      {"LA again", kLAX, kButtonY, CExtraGallery::kLA, 0, 2},
      {"and its second page", PageX(1), kPageY, CExtraGallery::kLA, 1, 2},
  };
  for (const Move& m : moves) {
    if (m.x == SlotX(0)) {
      t.WhenIdle([m](HWND h) { Click(h, m.x, m.y); });
      t.When([&t] { return t.Screen().GetSelected() == 0; },
             [&t, m](HWND) {
               SCOPED_TRACE(m.what);
               EXPECT_TRUE(t.Idle());
               t.Expect(m.category, m.page, m.pageCount);
             });
      continue;
    }
    t.ClickAndFade(m.x, m.y, [&t, m] {
      SCOPED_TRACE(m.what);
      t.Expect(m.category, m.page, m.pageCount);
    });
  }
  t.WhenIdle([&](HWND h) { Click(h, kExitX, kButtonY); });
  t.When([&] { return t.BackAtTitle(); },
         [&](HWND) {
           EXPECT_EQ(t.Screen().GetState(), CExtraGallery::kClosed);
           EXPECT_NE(GetMenuState(GetMenu(t.r.windows.hwnd), IDM_RETURN_TO_TITLE, 0) & MF_GRAYED,
                     0u);
           EXPECT_EQ(GetMenuState(GetMenu(t.r.windows.hwnd), IDM_LOAD, 0) & MF_GRAYED, 0u);
           t.ChooseGallery();
         });
  t.WhenIdle([&](HWND) { t.Expect(CExtraGallery::kED, 0, 2); });
  t.Run();
}

// An entry's pictures one after the other, the missing ones skipped, then back to the page; a
// pan cut short by a click; the right button back to the page, and from the page to the title.
TEST(ExtraGalleryTest, ShowsAnEntrysPicturesAndSkipsTheMissingOnes) {
  GalleryRun t;
  t.OpenFromTitle();
  // The picture faded in, the next variation waiting.
  auto shown = [&t](std::string picture, i32 variation) {
    t.When(
        [&t, variation] {
          return !t.Waiting() && t.Screen().GetState() == CExtraGallery::kPictureShown &&
                 t.Screen().GetVariation() == variation;
        },
        [&t, picture](HWND h) {
          EXPECT_EQ(t.Screen().GetSurface(CExtraGallery::kPicture).GetFileName(), picture);
          Click(h, 400, 300);
        });
  };
  t.WhenIdle([&](HWND h) { Click(h, SlotX(0), SlotY(0)); });
  shown("bg_sky.bmp", 1);
  shown("bg_room.bmp", 2);
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.Screen().GetVariation(), 0);
    Click(h, SlotX(3), SlotY(3));
  });
  shown("bg_room.bmp", 1);
  shown("map_view.bmp", 3);
  // The pan: faded in at its first view, then panned; a click shows the end view at once.
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.Screen().GetVariation(), 0);
    Click(h, SlotX(2), SlotY(2));
  });
  t.When([&] { return t.r.app.GetTaskManager()->Contains(&t.r.app.GetScroll()) != 0; },
         [&](HWND h) {
           EXPECT_EQ(t.Screen().GetVariation(), 1);
           Click(h, 400, 300);
         });
  t.When([&] { return !t.Waiting(); },
         [&](HWND h) {
           EXPECT_FALSE(t.r.app.GetTaskManager()->Contains(&t.r.app.GetScroll()));
           EXPECT_EQ(t.Screen().GetState(), CExtraGallery::kPictureShown);
           Click(h, 400, 300);
         });
  t.WhenIdle([&](HWND h) { Click(h, SlotX(0), SlotY(0)); });
  t.When([&] { return !t.Waiting() && t.Screen().GetState() == CExtraGallery::kPictureShown; },
         [](HWND h) {
           MouseButton(h, 1, true, 400, 300);
           MouseButton(h, 1, false, 400, 300);
         });
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.Screen().GetVariation(), 0);
    // An empty slot is not opened either.
    Click(h, SlotX(1), SlotY(1));
  });
  t.When([&] { return t.Screen().GetSelected() == 1; },
         [&](HWND h) {
           EXPECT_TRUE(t.Idle());
           MouseButton(h, 1, true, 400, 300);
           MouseButton(h, 1, false, 400, 300);
         });
  t.When([&] { return t.BackAtTitle(); },
         [&](HWND) { EXPECT_EQ(t.Screen().GetLastHit(), CExtraGallery::kExitButton); });
  t.Run();
}

// A category button brings the menu music back when it has stopped.
TEST(ExtraGalleryTest, CategoryRestartsTheMenuMusic) {
  GalleryRun t;
  t.OpenFromTitle();
  t.WhenIdle([&](HWND) {
    EXPECT_EQ(t.r.app.IsBgmPlaying(), 1u);
    t.r.app.StopBgm();
  });
  t.ClickAndFade(kEtcX, kButtonY, [&t] { EXPECT_EQ(t.r.app.IsBgmPlaying(), 1u); });
  t.Run();
}

}  // namespace
