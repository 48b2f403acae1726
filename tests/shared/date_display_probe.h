#pragma once
// The date card's inner state for tests: its weekday and the step it is at (3 holds the card).
#include "adv/scene/date_display.h"

struct CDateDisplayProbe {
  static u32 Weekday(const CDateDisplay& d) { return d.m_dwWeekday; }
  static u32 State(const CDateDisplay& d) { return d.m_dwState; }
};
