// The executor's commands that hand the game to another screen: the date card, on the in-game
// screen over the sample disc.
#include <gtest/gtest.h>

#include <string>

#include "adv/scene/command_executor.h"
#include "tests/scenario/game_main_fixture.h"

namespace {

using scenario::GameMainFixture;

struct CommandFixture : GameMainFixture {
  CommandFixture() { screen->StartScript("layers.txt"); }
  int Exec(const std::string& line) {
    data->ParseLine(State(), line.data(), static_cast<int>(line.size()));
    return screen->ExecCommand(State());
  }
};

TEST(ScreenCommands, DateValueGivesMonthDayAndWeekday) {
  struct Row {
    i32 value;
    u32 month, day, weekday;
  } rows[] = {
      {815, 8, 15, 0},
      {801, 8, 1, 0},
      {807, 8, 7, 6},
      {901, 9, 1, 3},
      {905, 9, 5, 0},
      {1224, 12, 24, 0},
      {0, 0, 0, 0},
      {-901, 0, 0, 0},
      // Day 0 counts back to the end of the week instead of before its first name.
      {800, 8, 0, 6},
      {900, 9, 0, 2},
  };
  for (const Row& r : rows) {
    const GameDate d = DateFromValue(r.value);
    EXPECT_EQ(d.month, r.month) << r.value;
    EXPECT_EQ(d.day, r.day) << r.value;
    EXPECT_EQ(d.weekday, r.weekday) << r.value;
  }
}

TEST(ScreenCommands, DateStartsTheCardAndWaitsForIt) {
  CommandFixture f;
  f.data->GetVariables().Set("日付", 901);
  EXPECT_EQ(f.Exec("<Date W>"), 1);
  ASSERT_EQ(f.dateCard.cards.size(), 1u);
  const auto& card = f.dateCard.cards[0];
  EXPECT_EQ(card.month, 9u);
  EXPECT_EQ(card.day, 1u);
  EXPECT_EQ(card.weekday, 3u);
  EXPECT_EQ(card.white, 1u);
  EXPECT_EQ(card.after, &f.back);
  EXPECT_EQ(f.dateCard.woken, &f.screen->GetWaitLink());
  EXPECT_TRUE(f.screen->IsWaiting());

  f.Exec("<Date>");
  EXPECT_EQ(f.dateCard.cards.back().white, 0u);
}

// A card that has gone (or never showed) lets the script read on in the next frame.
TEST(ScreenCommands, TheWokenScreenReadsOn) {
  CommandFixture f;
  f.dateCard.wakeAtOnce = true;
  f.Exec("<Date>");
  f.Frame();
  EXPECT_FALSE(f.screen->IsWaiting());
}

}  // namespace
