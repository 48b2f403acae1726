// The date card over the virtual clock with the script's own cross-fades: fade in, hold, fade out
// and the wake of the waiting screen; clicks and keys; the quick mode; what the card shows.
#include "adv/scene/date_display.h"

#include <gtest/gtest.h>

#include "adv/save/system_data.h"
#include "adv/text/font_draw.h"
#include "effects/script_effects.h"
#include "tests/effects/transition_fixture.h"
#include "tests/shared/date_display_probe.h"

namespace {

class DateDisplayTest : public ::testing::Test {
 protected:
  DateDisplayTest() {
    DateDisplayContext c;
    c.tasks = &f.tasks;
    c.chain = &f.chain;
    c.back = &f.back;
    c.system = &system;
    c.effects = &effects.Seam();
    c.isSkipping = [this] { return skipping; };
    card = std::make_unique<CDateDisplay>(c);
    // The screen before the card is grey 77; the picture after it white.
    after.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    after.FillRect(0, 0, 800, 600, 255, 255, 255);
  }

  // The executor's hand-off: started, pointed at the waiting screen, dated, the after picture.
  void StartCard(u32 white = 0) {
    ASSERT_EQ(card->Start(), 0u);
    card->GetWaitLink().SetTarget(&f.waiter);
    f.waiter.SetWaiting(1);
    card->SetDate(8, 15, 0, white);
    card->SetAfterPicture(&after);
  }
  // Frames of 33 ms until the waiting screen is woken; the back surface's blue byte (away from
  // the text) at each frame start, and the time it took.
  std::vector<u32> RunToWake(u32* ms, int limit = 400) {
    std::vector<u32> levels;
    const u32 start = f.clock.Now();
    for (int i = 0; i < limit && !f.waiter.IsWoken(); ++i) {
      f.Frame();
      levels.push_back(f.At(f.back, 20, 20));
      f.clock.Advance(33);
    }
    *ms = f.clock.Now() - start;
    return levels;
  }

  transtest::TransitionFixture f{800, 600};
  CScriptEffects effects{f.env, &f.back};
  SystemData system{};
  bool skipping = false;
  CDirectDrawSurface after;
  std::unique_ptr<CDateDisplay> card;
};

TEST_F(DateDisplayTest, FadesInHoldsAndFadesOutThenWakesTheScreen) {
  StartCard();
  u32 ms = 0;
  const std::vector<u32> levels = RunToWake(&ms);
  ASSERT_TRUE(f.waiter.IsWoken());
  // Two fades of a second (255 levels a step of 1000 / 255 = 3 ms each: 765 ms) and a hold of a
  // second, a few frames between the states.
  EXPECT_GE(ms, 2 * 765u + 1000);
  EXPECT_LE(ms, 2 * 765u + 1000 + 10 * 33);
  // Grey 77 down to the black card, held, then up to the white picture after it.
  const auto black = std::find(levels.begin(), levels.end(), 0u);
  ASSERT_NE(black, levels.end());
  EXPECT_TRUE(std::is_sorted(levels.begin(), black, std::greater<u32>()));
  EXPECT_GT(levels[3], 0u);
  EXPECT_LT(levels[3], 77u);
  const auto rising = std::find_if(black, levels.end(), [](u32 v) { return v > 0; });
  EXPECT_GE((rising - black) * 33, 1000);  // the hold
  EXPECT_TRUE(std::is_sorted(rising, levels.end()));
  EXPECT_EQ(levels.back(), 255u);
  // The card leaves the task list and the chain.
  EXPECT_FALSE(f.Listed(*card));
  f.chain.Purge();
  EXPECT_TRUE(f.chain.GetHandlers().empty());
}

TEST_F(DateDisplayTest, QuickScreensOrSkippingShowTheCardWithoutFadesOrHold) {
  for (bool quickScreens : {true, false}) {
    SCOPED_TRACE(quickScreens);
    system.QuickScreens = quickScreens ? 1 : 0;
    skipping = !quickScreens;
    f.waiter = CWaitLink{};
    StartCard();
    u32 ms = 0;
    RunToWake(&ms);
    ASSERT_TRUE(f.waiter.IsWoken());
    EXPECT_LE(ms, 10u * 33);
    EXPECT_EQ(f.At(f.back, 20, 20), 255u);
    f.tasks.RemoveKilled();
    f.chain.Purge();
  }
}

TEST_F(DateDisplayTest, ClickOrEnterEndsTheHoldButNotBeforeIt) {
  struct Case {
    u32 msg;
    WPARAM key;
    bool ends;
  };
  for (const Case c : {Case{WM_LBUTTONUP, 0, true}, Case{WM_KEYUP, VK_RETURN, true},
                       Case{WM_KEYUP, VK_SPACE, false}}) {
    SCOPED_TRACE(c.msg);
    f.waiter = CWaitLink{};
    StartCard();
    // Into the hold: the fade runs to its end, nothing clicked.
    while (CDateDisplayProbe::State(*card) < 3) {
      f.Frame();
      f.clock.Advance(33);
    }
    EXPECT_EQ(f.chain.Dispatch(nullptr, c.msg, c.key, 0), 1);
    f.Frame();
    EXPECT_EQ(CDateDisplayProbe::State(*card), c.ends ? 4u : 3u);
    u32 ms = 0;
    RunToWake(&ms);
    f.tasks.RemoveKilled();
    f.chain.Purge();
  }
}

TEST_F(DateDisplayTest, ClickDuringTheFadeInDoesNotShortenTheHold) {
  StartCard();
  f.Frame();
  f.clock.Advance(33);
  f.Frame();  // the fade-in starts; the card waits on it
  ASSERT_TRUE(card->GetWaitLink().IsWaiting());
  EXPECT_EQ(card->WndProc(nullptr, WM_LBUTTONUP, 0, 0), 0);
  u32 ms = 0;
  RunToWake(&ms);
  EXPECT_GE(ms, 2000u);
}

TEST_F(DateDisplayTest, WeekdayIsAlwaysOneOfTheSeven) {
  struct Case {
    u32 given, index;
  };
  for (const Case c : {Case{0, 0}, Case{6, 6}, Case{7, 0}, Case{13, 6}, Case{u32(-1), 6},
                       Case{u32(-8), 6}, Case{0xFFFFFFF9u, 0}}) {
    card->SetDate(8, 0, c.given, 0);
    EXPECT_EQ(CDateDisplayProbe::Weekday(*card), c.index) << c.given;
  }
}

TEST_F(DateDisplayTest, CardPadsMonthAndDayToTwoCharacters) {
  CFontDraw font;
  font.Init();
  DateDisplayContext c;
  c.font = &font;
  c.system = &system;
  CDateDisplay drawn(c);
  CDirectDrawSurface image;
  image.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  // Whether any pixel of the cell from x differs from the card's paper.
  const auto inked = [&](i32 x, i32 w, i32 y, u32 paper) {
    for (i32 j = y; j < y + 48; ++j) {
      for (i32 i = x; i < x + w; ++i) {
        if (f.At(image, i, j) != paper) return true;
      }
    }
    return false;
  };
  for (u32 white : {0u, 1u}) {
    drawn.SetDate(7, 5, 3, white);
    EXPECT_EQ(drawn.Render(&image), 1u);
    const u32 paper = white ? 255 : 0;
    // " 7月 5日": a space (24), "7" (24), "月" (48), a space, "5", "日"; then "水曜日".
    EXPECT_FALSE(inked(240, 24, 180, paper));
    EXPECT_TRUE(inked(264, 24, 180, paper));
    EXPECT_TRUE(inked(288, 48, 180, paper));
    EXPECT_FALSE(inked(336, 24, 180, paper));
    EXPECT_TRUE(inked(360, 24, 180, paper));
    EXPECT_TRUE(inked(264, 144, 230, paper));
    EXPECT_FALSE(inked(20, 200, 300, paper));
  }
}

}  // namespace
