// The executor's commands that wait, play sounds or hand the game to another screen for a while:
// timed waits, sound volumes and fades, the movie, the system icon, the return to the title, the
// date card and the mini-game's screen.
#include <string>

#include "adv/scene/command_executor.h"
#include "platform/paths.h"

GameDate DateFromValue(i32 value) {
  if (value <= 0) return {};
  GameDate d;
  d.month = static_cast<u32>(value / 100);
  const i32 day = value % 100;
  d.day = static_cast<u32>(day);
  // Day 0 must not give a negative index into the weekday names: the remainder is taken as a
  // count of days, 0 to 6.
  auto weekday = [](i32 n) { return static_cast<u32>((n % 7 + 7) % 7); };
  if (d.month == 8) d.weekday = weekday(day - 1);
  if (d.month == 9) d.weekday = weekday(day + 2);
  return d;
}

int CommandExecutor::Date() {
  const GameDate d = DateFromValue(g.m_Data.GetVariables().Get("日付"));
  g.m_Seams.dateCard.Start(d.month, d.day, d.weekday, Is(0, "W") ? 1 : 0, g.m_pBack, &g.m_WaitLink);
  g.WaitFor(nullptr, -1);
  return 1;
}

// A timed wait: the script's wait timer over argument i's milliseconds, unless skipping. An
// empty argument, a text that is no number (-1) or any negative value would be a wait of up to
// 49 days as an unsigned duration; no timer starts for them and the line waits like a click
// wait, which a click or auto mode ends.
void CommandExecutor::StartWaitTimer(int i) {
  if (!args[i][0] || g.m_dwSkip) return;
  const i32 ms = Value(i);
  if (ms >= 0) StartTimer(g.m_WaitTimer, static_cast<u32>(ms));
}

int CommandExecutor::TW() {
  StartWaitTimer(0);
  return 1;
}

// SndPlay and SndStop: the script waits for a FADES fade; without a fade the channel's volume
// goes back to the settings' level (the mute settings stay as they are).
int CommandExecutor::Sound() {
  const int mode = m_nKeyword == kKwSndPlay ? 4 : 1;
  const i32 ch = SoundChannelOf(sjis::FieldText(args[0], kExecFieldSize));
  if (ch < 0) return 0;
  if (Is(mode, "FADES")) {
    StartWaitTimer(mode + 1);
  } else if (!Is(mode, "FADE")) {
    u32 mute;
    i32 volume;
    ChannelSetting(Sys(), ch, mute, volume);
    g.m_Seams.volumes.ResetVolume(ch, volume);
  }
  return 1;
}

int CommandExecutor::MoviePlay() {
  IMoviePlayer& movie = g.m_Seams.movie;
  if (movie.SkipMovies()) return 1;
  g.EndSkipAndReload();
  const std::string file(sjis::FieldText(args[0], kExecFieldSize));
  // A name from the script names a file inside the Movie folder, nothing outside it.
  if (!plat::IsContainedPath(file)) return 1;
  if (CWaitLink* link = movie.Open(movie.InstallFolder() + "Movie\\" + file)) g.WaitFor(link, 0);
  return 1;
}

int CommandExecutor::SystemIcon() {
  s.systemIcon = Is(0, "ON") ? 1 : 0;
  return 1;
}

// As if the player had answered yes to the return question.
int CommandExecutor::TitleReturn() {
  g.m_Seams.screens.SetAnswer(2);
  g.RequestReturn(Is(0, "MENU"));
  Sys().TitleReturned = 1;
  return 1;
}

// PlayStart (the command choice) and PlayEnd (the result): the mini-game's screen over the
// scene, with the current character's commands and values.
int CommandExecutor::PlaySelect() {
  static constexpr const char* kPrefixes[] = {"A_", "B_", "C_"};
  static constexpr const char* kCommands[] = {"00_CMD", "01_CMD", "03_CMD", "04_CMD", "05_CMD",
                                              "06_CMD", "07_CMD", "08_CMD", "09_CMD", "10_CMD"};
  static constexpr const char* kValues[] = {"体力", "精神", "愛情", "肉欲", "忠誠", "技術"};
  const bool result = m_nKeyword == kKwPlayEnd;
  g.EndAutoOrSkip();
  CVariableTable& vars = g.m_Data.GetVariables();
  const i32 c = vars.Get("SEL_CID");
  const bool known = c >= 0 && c <= 2;
  auto own = [&](const char* name) {
    return known ? vars.Get(std::string(kPrefixes[c]) + name) : 0;
  };
  const GameDate d = DateFromValue(vars.Get("日付"));
  PlaySelectSetup setup;
  setup.month = static_cast<i32>(d.month);
  setup.day = static_cast<i32>(d.day);
  setup.weekday = static_cast<i32>(d.weekday);
  setup.background = result ? g.m_pBack : &g.m_Scene;
  setup.resultDisplay = result ? 1 : 0;
  for (int k = 0; k < 10; ++k) setup.commands[k + 1] = static_cast<u32>(own(kCommands[k]));
  setup.commands[12] = 1;
  setup.after[0] = vars.Get("M_体力");
  for (int k = 0; k < 6; ++k) setup.after[k + 1] = own(kValues[k]);
  setup.before = setup.after;
  if (result) {
    setup.before[0] = vars.Get("FM_体力");
    for (int k = 0; k < 6; ++k) setup.before[k + 1] = vars.Get(std::string("FH_") + kValues[k]);
  }
  g.m_Seams.playSelect.Open(setup, &g.m_WaitLink);
  g.WaitFor(nullptr, -1);
  if (!result && known) vars.Set("SEL_CID", c);
  return 1;
}
