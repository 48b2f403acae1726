/*
 * Checks that Win32-style time and message box calls reach the scoped virtual clock and headless
 * dialogs, and that the random generator keeps its sequence and range.
 */
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_dialogs.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

TEST(Clock, VirtualClockWrapsAndSleepAdvances) {
  plat::VirtualClock clock(0xFFFFFFF0u);
  plat::ScopedClock scope(&clock);
  EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
  // Sleep moves the virtual clock on: 0xFFFFFFF0 + 0x20 wraps past 32 bits to 0x10.
  Sleep(0x20);
  EXPECT_EQ(timeGetTime(), 0x10u);
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
}

TEST(Random, FifteenBitSequenceFromSeed) {
  // The first values of the 15-bit generator from seed 1, computed by hand from its recurrence.
  plat::Srand(1);
  EXPECT_EQ(plat::Rand(), 41);
  EXPECT_EQ(plat::Rand(), 18467);
  EXPECT_EQ(plat::Rand(), 6334);
  plat::RandomGenerator g(12345);
  for (int i = 0; i < 1000; ++i) {
    int v = g.Next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, plat::kRandMax);
  }
}

TEST(Dialogs, RecordsBoxesAndGivesScriptedAnswers) {
  plat::ScopedHeadlessDialogs dialogs;
  dialogs.QueueAnswer(IDCANCEL);
  EXPECT_EQ(MessageBox(nullptr, "終了しますか？", "ERROR", MB_OKCANCEL), IDCANCEL);
  // The first box used up the one queued answer; with none left, a yes/no box gives IDYES and an
  // OK box IDOK.
  EXPECT_EQ(MessageBox(nullptr, "x", nullptr, MB_YESNO), IDYES);
  EXPECT_EQ(MessageBox(nullptr, "y", nullptr, MB_OK | MB_ICONSTOP), IDOK);
  auto recs = dialogs.Records();
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].text, "終了しますか？");
  EXPECT_EQ(recs[0].caption, std::optional<std::string>("ERROR"));
  // A null caption is recorded as no value.
  EXPECT_FALSE(recs[1].caption.has_value());
  EXPECT_EQ(recs[2].type, MB_OK | MB_ICONSTOP);
}

}  // namespace
