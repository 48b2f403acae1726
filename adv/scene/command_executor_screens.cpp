// The executor's commands that hand the game to another screen for a while: the date card.
#include "adv/scene/command_executor.h"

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
