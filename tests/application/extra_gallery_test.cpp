// The bonus gallery in the running program on the sample disc: opened from the title once every
// ending was seen, its categories and pages, an entry's pictures one after the other with the
// missing ones skipped, and the way back to the title.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "adv/save/system_data.h"
#include "application/extras/picture_seen.h"
#include "tests/application/extras_run.h"
#include "tests/shared/numbered_archive.h"

namespace {

using namespace apptest;

const i32 kEDX = ButtonX(0), kLAX = ButtonX(1), kEtcX = ButtonX(2), kExitX = ButtonX(3);

struct GalleryRun : apptest::ExtrasScreenRun<CExtraGallery, &CGameApp::GetExtraGallery> {
  void Expect(i32 category, i32 page, i32 pageCount) {
    EXPECT_EQ(Screen().GetCategory(), category);
    ExpectPage(page, pageCount);
  }
  // Every ending seen, and the title's gallery item chosen.
  void OpenFromTitle() {
    r.Then(1, [this](HWND) { ChooseGallery(); });
  }
  void ChooseGallery() {
    for (const char* v : {"g_clear_flg", "g_EDQA", "g_EDQB", "g_EDQC", "g_EDQD", "g_EDQE"}) {
      r.app.GetGameData().GetVariables().Set(v, 1);
    }
    Title().Choose(CTitle::kGallery);
  }
};

// A picture whose place in the archive's index lies past the seen-flag table counts as not seen:
// what follows the table in the settings is no seen flag.
TEST(PictureSeen, PlacesPastTheFlagTableAreNotSeen) {
  NumberedArchive pict(kSeenFlagCount + 2);
  auto sys = std::make_unique<SystemData>();
  std::memset(sys.get(), 0, sizeof(SystemData));
  sys->SeenFlags[kSeenFlagCount - 1] = 1;
  sys->SystemVariables[0] = sys->SystemVariables[1] = 1;  // right after the table
  const struct {
    std::string file;
    bool seen;
  } cases[] = {{pict.At(kSeenFlagCount - 1), true},
               {pict.At(kSeenFlagCount), false},
               {pict.At(kSeenFlagCount + 1), false},
               {"nosuch.bmp", false}};
  for (const auto& c : cases) EXPECT_EQ(IsPictureSeen(pict.Get(), *sys, c.file), c.seen) << c.file;
}

// The title's item opens "ED"'s first page; the slots' states follow the archive and the table;
// the category and page buttons move between the pages, each with a fade; the exit fades back
// to the title, and the gallery opens again on "ED"'s first page.
TEST(ExtraGalleryTest, OpensOnTheFirstCategoryAndMovesBetweenPages) {
  GalleryRun t;
  t.OpenFromTitle();
  t.WhenIdle([&](HWND) {
    t.ExpectOverTheTitle();
    t.Expect(CExtraGallery::kED, 0, 2);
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
    t.ExpectHits({{20, 67, 10},     // slot 0, top left
                  {140, 157, 10},   // slot 0, bottom right
                  {141, 157, 0},    // between slots
                  {533, 448, 25},   // slot 15, bottom right
                  {10, 550, 1},     // first page button
                  {51, 600, 2},     // second page button
                  {130, 575, 0},    // no third page
                  {400, 560, 0},    // ED is current
                  {488, 544, 7},    // LA's left edge
                  {592, 600, 7},    // LA wins over Etc
                  {696, 572, 8},    // Etc wins over the exit
                  {697, 600, 9}});  // exit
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
    t.ClickAndFade(m.what, m.x, m.y, [&t, m] { t.Expect(m.category, m.page, m.pageCount); });
  }
  t.LeaveToTitle(kExitX, [&t] { t.ChooseGallery(); });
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
    t.WhenShown(picture, variation);
    t.When([] { return true; }, [](HWND h) { Click(h, 400, 300); });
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
  t.WhenPanned();
  t.WhenIdle([&](HWND h) { Click(h, SlotX(0), SlotY(0)); });
  t.When([&] { return !t.Waiting() && t.Screen().GetState() == CExtraGallery::kPictureShown; },
         [](HWND h) { Click(h, 400, 300, 1); });
  t.WhenIdle([&](HWND h) {
    EXPECT_EQ(t.Screen().GetVariation(), 0);
    // An empty slot is not opened either.
    Click(h, SlotX(1), SlotY(1));
  });
  t.When([&] { return t.Screen().GetSelected() == 1; },
         [&](HWND h) {
           EXPECT_TRUE(t.Idle());
           Click(h, 400, 300, 1);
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
  t.ClickAndFade("Etc", kEtcX, kButtonY, [&t] { EXPECT_EQ(t.r.app.IsBgmPlaying(), 1u); });
  t.Run();
}

}  // namespace
