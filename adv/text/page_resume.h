#pragma once
// Text appended to a page is laid out from the start of the page's last line, not from its first
// cell: cells added after a line cannot move the cells of the lines before it (only a line's last
// cell looks at the cell after it). A page grows a line at a time, and laying it all out again for
// every line made long pages cost the square of their length.
//
// The window is saved byte for byte, so where its last line starts is kept here, beside it, with a
// copy of what the layout left before that line. It is used only while the window and the layout's
// inputs still hold exactly that: whatever touched them since (a new page, a ruby, a load, another
// style or rectangle, another window) has the page laid out from its first cell.
#include "adv/text/page_layout.h"

class PageResume {
 public:
  // Lays the window's lines out, from the kept line start when it still holds.
  void Layout(MessageWindow& window, const WindowStyle& style, const TextRect& rect);

 private:
  bool Holds(const MessageWindow& window, const WindowStyle& style, const TextRect& rect) const;
  void Keep(const MessageWindow& window, const WindowStyle& style, const TextRect& rect,
            const LineStart& start);

  LineStart start_;
  i32 originX_ = 0;
  i32 originY_ = 0;
  i32 right_ = 0;
  // What the layout left of the cells up to the line start's first, of the rubies laid out before
  // it and of their cells.
  TextCell cells_[kMessageCells] = {};
  RubyRecord rubies_[kRubyRecords] = {};
  TextCell rubyCells_[kRubyCells] = {};
};
