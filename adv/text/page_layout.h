#pragma once
// Laying a page's cells out in lines, from its first cell or from the start of a line that an
// earlier layout of the same cells reached.
#include "adv/script/game_state.h"

struct TextRect;

// What the layout of the cells from a line's first one on needs of the lines before it.
struct LineStart {
  i32 cell = 0;
  i32 y = 0;  // the line's provisional top
  i32 lines = 0;
  i32 accumulated = 0;  // the spacing above the lines so far
  i32 nextRuby = 0;
  i32 rubyCells = 0;
  i32 textRight = 0;
  i32 textBottom = 0;
  bool stopped = false;  // the page's last line ended before this cell: no cell from it is placed
};

LineStart PageStart(const WindowStyle& style);

inline bool IsLineFeed(const TextCell& c) { return c.ch[0] == '\n' && c.ch[1] == '\0'; }

// Lays the window's cells out from `from` on: PageStart, or a line start that a layout of the same
// cells before it, rubies and inputs returned. Returns the start of the line the page's last cell
// is on, or where the layout stopped when it stopped before that cell: cells appended to the page
// change nothing before it.
LineStart LayoutLines(MessageWindow& window, const WindowStyle& style, const TextRect& rect,
                      int compact, const LineStart& from);
