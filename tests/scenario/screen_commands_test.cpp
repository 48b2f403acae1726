// The executor's wait, sound and screen commands: sound volumes and fades, the movie, the system
// icon, the return to the title, the date card and the mini-game's screen, on the in-game screen
// over the sample disc.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "adv/scene/command_executor.h"
#include "tests/scenario/game_main_fixture.h"

namespace {

using scenario::CommandFixture;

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

namespace {

// SndPlay and SndStop: a FADES fade is waited for unless skipping or its time is no count of
// milliseconds; without a fade the channel goes back to the settings' volume.
TEST(ScreenCommands, SoundFadesAndVolumes) {
  struct Case {
    const char* line;
    bool skip;
    i32 wait;          // -1: no timer
    i32 resetChannel;  // -1: no volume reset
  } cases[] = {
      {"<SndPlay bgm01,a.ogg,,,FADES,2000>", false, 2000, -1},
      {"<SndPlay bgm01,a.ogg,,,FADES,2000>", true, -1, -1},
      {"<SndPlay bgm01,a.ogg,,,FADES,-5>", false, -1, -1},
      {"<SndPlay bgm01,a.ogg,,,FADES,>", false, -1, -1},
      {"<SndPlay bgm01,a.ogg,,,FADE,2000>", false, -1, -1},
      {"<SndPlay voice03,a.ogg>", false, -1, 7},
      {"<SndStop se01>", false, -1, 2},
      {"<SndStop SE01,FADES,300>", false, 300, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CommandFixture f;
    f.System().SeVolume = 10;
    f.System().VoiceVolume[2] = 30;
    f.System().SeMute = 1;
    f.Probe().SetSkip(c.skip);
    EXPECT_EQ(f.Exec(c.line), 1);
    const TimerRecord& t = f.Probe().WaitTimer();
    EXPECT_EQ(t.running, c.wait >= 0 ? 1u : 0u);
    if (c.wait >= 0) {
      EXPECT_EQ(t.duration, static_cast<u32>(c.wait));
    }
    if (c.resetChannel < 0) {
      EXPECT_TRUE(f.volumes.resets.empty());
    } else {
      ASSERT_EQ(f.volumes.resets.size(), 1u);
      EXPECT_EQ(f.volumes.resets[0].channel, c.resetChannel);
      EXPECT_EQ(f.volumes.resets[0].volume, c.resetChannel == 2 ? -700 : -2100);
    }
  }
  CommandFixture f;
  f.data->ParseLine(f.State(), "<SndPlay nochannel,a.ogg>", 25);
  EXPECT_EQ(f.screen->ExecCommand(f.State()), 0);
}

TEST(ScreenCommands, MoviePlay) {
  // A name that makes the whole path longer than 260 bytes.
  const std::string longName = std::string(246, 'm') + ".mpg";
  const std::string longLine = "<MoviePlay " + longName + ">";
  const std::string longPath = "C:\\Game\\Movie\\" + longName;
  struct Case {
    const char* name;
    const char* line;
    bool skip, opens;
    const char* path;  // null: nothing opened
    bool waits;
  } cases[] = {
      {"plays from the Movie folder and waits", "<MoviePlay op.mpg>", false, true,
       "C:\\Game\\Movie\\op.mpg", true},
      {"a movie that cannot open sets up no wait", "<MoviePlay op.mpg>", false, false,
       "C:\\Game\\Movie\\op.mpg", false},
      {"movies left out by the settings", "<MoviePlay op.mpg>", true, true, nullptr, false},
      {"a name leaving the Movie folder", "<MoviePlay ..\\..\\save\\File1.sav>", false, true,
       nullptr, false},
      {"an absolute name", "<MoviePlay \\etc\\passwd>", false, true, nullptr, false},
      {"a path longer than 260 bytes is opened whole", longLine.c_str(), false, true,
       longPath.c_str(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandFixture f;
    f.movie.skip = c.skip;
    f.movie.opens = c.opens;
    f.Probe().SetWaitKind(3);
    EXPECT_EQ(f.Exec(c.line), 1);
    EXPECT_EQ(f.movie.paths.size(), c.path ? 1u : 0u);
    if (c.path) {
      EXPECT_EQ(f.movie.paths[0], c.path);
    }
    EXPECT_EQ(f.screen->IsWaiting(), c.waits);
    if (c.waits) {
      EXPECT_EQ(f.movie.link.GetTarget(), &f.screen->GetWaitLink());
      EXPECT_EQ(f.screen->GetWaitKind(), 0);
    }
  }
}

TEST(ScreenCommands, SystemIconAndTitleReturn) {
  CommandFixture f;
  f.Exec("<SystemIcon ON>");
  EXPECT_EQ(f.State().systemIcon, 1u);
  f.Exec("<SystemIcon OFF>");
  EXPECT_EQ(f.State().systemIcon, 0u);

  struct Case {
    const char* line;
    const char* opened;
  } cases[] = {{"<TitleReturn>", "title"}, {"<TitleReturn MENU>", "logo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CommandFixture g;
    g.screen->Open();
    g.Exec(c.line);
    EXPECT_EQ(g.screens.GetAnswer(), 2u);
    EXPECT_EQ(g.System().TitleReturned, 1u);
    EXPECT_TRUE(g.screens.questions.empty());
    g.Frame();
    ASSERT_FALSE(g.screens.opened.empty());
    EXPECT_EQ(g.screens.opened.back(), c.opened);
  }
}

TEST(ScreenCommands, PlayStartAndPlayEndHandTheScreenItsValues) {
  CommandFixture f;
  CVariableTable& v = f.data->GetVariables();
  v.Set("日付", 815);
  v.Set("M_体力", 70);
  v.Set("B_精神", 12);
  v.Set("B_03_CMD", 0);
  v.Set("FM_体力", 60);
  v.Set("FH_精神", 9);
  v.Set("SEL_CID", 1);
  f.Exec("<PlayStart>");
  ASSERT_EQ(f.playSelect.setups.size(), 1u);
  const PlaySelectSetup& start = f.playSelect.setups[0];
  EXPECT_EQ(start.month, 8);
  EXPECT_EQ(start.day, 15);
  EXPECT_EQ(start.weekday, 0);
  EXPECT_EQ(start.resultDisplay, 0u);
  EXPECT_EQ(start.background, f.screen->GetSceneImage());
  const std::array<u32, 13> commands{0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1};
  EXPECT_EQ(start.commands, commands);
  EXPECT_EQ(start.after[0], 70);
  EXPECT_EQ(start.after[2], 12);
  EXPECT_EQ(start.before, start.after);
  EXPECT_EQ(f.playSelect.woken, &f.screen->GetWaitLink());
  EXPECT_TRUE(f.screen->IsWaiting());

  f.Exec("<PlayEnd>");
  const PlaySelectSetup& end = f.playSelect.setups[1];
  EXPECT_EQ(end.resultDisplay, 1u);
  EXPECT_EQ(end.background, &f.back);
  EXPECT_EQ(end.before[0], 60);
  EXPECT_EQ(end.before[2], 9);
  EXPECT_EQ(end.after[2], 12);

  // A character number outside 0-2 offers no command and no value of its own, and is left as
  // it was.
  v.Define(v.IndexOf("SEL_CID"), "SEL_CID", 5, 0, 9);
  v.Set("SEL_CID", 5);
  f.Exec("<PlayStart>");
  const PlaySelectSetup& other = f.playSelect.setups[2];
  const std::array<u32, 13> none{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(other.commands, none);
  const std::array<i32, 7> values{70, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(other.after, values);
  EXPECT_EQ(v.Get("SEL_CID"), 5);
}

}  // namespace
