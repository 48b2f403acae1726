#pragma once
// The date as the date card and the mini-game's panel write it: the month and the day, the
// weekday's name, drawn one character per cell.
#include <string>

#include "platform/types.h"

class CDirectDrawSurface;
class CFontDraw;

// "%2d月%2d日" of the month and the day.
std::string MonthDayText(i32 month, i32 day);
// The name of weekday 0 (Sunday) to 6 (Saturday). Any other number counts on (or back) from
// Sunday, so the name is always one of the seven.
const char* WeekdayName(i32 weekday);
// `text` in the font's present look, one character at a time from (x, y): `wide` pixels on after
// a double-byte character, `narrow` after a single-byte one.
void DrawCellText(CFontDraw& font, CDirectDrawSurface* surface, const char* text, i32 x, i32 y,
                  i32 wide, i32 narrow);
