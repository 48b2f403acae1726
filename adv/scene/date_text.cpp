/*
 * Formats a date, names its weekday and draws such text cell by cell, so that the step between
 * characters depends on their byte width and not on the font's own spacing.
 */
#include "adv/scene/date_text.h"

#include <cstdio>

#include "adv/text/font_draw.h"
#include "engine/direct_draw_surface.h"
#include "platform/sjis.h"

std::string MonthDayText(i32 month, i32 day) {
  char text[32];
  std::snprintf(text, sizeof(text), "%2d月%2d日", month, day);
  return text;
}

const char* WeekdayName(i32 weekday) {
  static constexpr const char* kWeekdays[7] = {"日曜日", "月曜日", "火曜日", "水曜日",
                                               "木曜日", "金曜日", "土曜日"};
  // The C++ remainder keeps the sign, so 7 is added before the second one: -1 gives 6, Saturday,
  // and 8 gives 1, Monday.
  return kWeekdays[(weekday % 7 + 7) % 7];
}

void DrawCellText(CFontDraw& font, CDirectDrawSurface* surface, const char* text, i32 x, i32 y,
                  i32 wide, i32 narrow) {
  plat::DeviceContext dc;
  if (surface->GetDC(&dc) != 0) return;
  for (const char* p = text; *p;) {
    // A lead byte before the end is half a character: it is not drawn.
    const bool lead = sjis::IsLead(*p);
    if (lead && p[1] == '\0') break;
    const char cell[3] = {p[0], lead ? p[1] : '\0', '\0'};
    font.SetPos(x, y);
    font.DrawToDC(&dc, cell);
    x += lead ? wide : narrow;
    p += lead ? 2 : 1;
  }
  surface->ReleaseDC(dc);
}
