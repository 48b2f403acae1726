/*
 * Gives every cell of a page its place, line by line, and places the rubies above their base text.
 * LayoutLines first puts the window's edges and ruby cells back to their state at the given line
 * start, then a LineLayout walks the cells from there. Cells get a provisional y first, because
 * the spacing is added only when their line ends. The LineStart returned lets a later call begin
 * at the last line instead of the first.
 */
#include "adv/text/page_layout.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "adv/text/message_text.h"
#include "platform/sjis.h"

namespace {

constexpr int kMaxLines = 19;
constexpr int kRubySize = 7;

// Characters that may join a full line as its 25th cell.
constexpr const char* kClosing[] = {"、", "。", "」", "！", "？", "）", "〕",
                                    "］", "｝", "〉", "》", "』", "】"};

bool MayJoinFullLine(const TextCell& c) {
  if (c.icon || IsLineFeed(c)) return true;
  for (const char* s : kClosing) {
    if (std::strcmp(c.ch, s) == 0) return true;
  }
  return false;
}

// Centres the ruby over its base text and spreads it when the base is wider. With a base width of
// 22, a baseLength of 4 and three ruby characters, b is 45 and w is 21; e becomes 24 - 7 = 17 and
// g 8, so the characters start at 3, 18 and 33 from the base's left edge. A single character is
// only centred, which also keeps n - 1 from being a zero divisor.
void LayoutRuby(MessageWindow& window, const RubyRecord& ruby, const TextCell& base, i32 y) {
  std::string_view text = sjis::FieldText(ruby.text, sizeof(ruby.text));
  int n = static_cast<int>(text.size() / 2);
  int b = (base.width + 1) * (ruby.baseLength / 2) - 1;
  int w = kRubySize * n;
  int e = 0, g = 0;
  if (b > w && n >= 2) {
    e = b - w;
    if (e > kRubySize) e -= kRubySize;
    g = e / (n - 1);
  }
  for (int k = 0; k < n && window.rubyCellCount < kRubyCells; ++k) {
    TextCell& cell = window.rubyCells[window.rubyCellCount++];
    std::memset(&cell, 0, sizeof(cell));
    std::memcpy(cell.ch, text.data() + 2 * k, 2);
    cell.width = cell.height = kRubySize;
    cell.x = (g + kRubySize) * k - (e + w) / 2 + b / 2 + base.x;
    cell.y = y;
  }
}

// One run of the layout: the line being laid out is line_, its cells from line_.cell on.
class LineLayout {
 public:
  LineLayout(MessageWindow& window, const WindowStyle& style, const TextRect& rect, int compact,
             const LineStart& from)
      : w_(window),
        count_(std::clamp(window.cellCount, 0, kMessageCells)),
        rubies_(std::clamp(window.rubyCount, 0, kRubyRecords)),
        originX_(style.originX),
        right_(rect.right),
        spacing_(compact ? 7 : 9),
        line_(from),
        x_(style.originX) {}

  LineStart Run() {
    LineStart last = line_;
    int onLine = 0;
    for (int i = line_.cell; i < count_; ++i) {
      TextCell& cell = w_.cells[i];
      cell.x = x_;
      cell.y = line_.y;
      i32 nextX = x_ + cell.width + 1;
      bool lastCell = i + 1 == count_;
      // onLine is 23 at the 24th cell: the line ends there unless the next cell may join it, and
      // ends after the 25th in any case.
      bool breaks = IsLineFeed(cell) || onLine >= 24 ||
                    (onLine == 23 && !(!lastCell && MayJoinFullLine(w_.cells[i + 1])));
      // The ruby must be placed before EndLine moves y and the spacing on: it sits at the top of
      // the gap above its line.
      PlaceRuby(i, cell);
      // The next cell is taken to be as wide as this one. The page's last cell also ends its line,
      // so that the line gets its final y.
      if (nextX + cell.width > right_ || lastCell) breaks = true;
      if (!breaks) {
        ++onLine;
        x_ = nextX;
        continue;
      }
      if (++line_.lines == kMaxLines) return Stop(i, last);
      EndLine(i);
      onLine = 0;
      if (!lastCell) last = Here();
    }
    return last;
  }

 private:
  void PlaceRuby(int i, const TextCell& cell) {
    // Records are used strictly in order, so they must be sorted by startCell: one whose cell is
    // already passed holds back those after it.
    if (line_.nextRuby < rubies_ && w_.rubies[line_.nextRuby].startCell == i) {
      LayoutRuby(w_, w_.rubies[line_.nextRuby], cell, line_.y + line_.accumulated);
      ++line_.nextRuby;
    }
  }

  // The text's edges reach past the cell.
  void TakeIn(const TextCell& c) {
    w_.textRight = std::max(w_.textRight, c.x + c.width);
    w_.textBottom = std::max(w_.textBottom, c.y + c.height);
  }

  // The line's cells move down by the spacing above it; the next line starts below its tallest.
  void EndLine(int i) {
    // With a spacing of 9 and cells 23 high, a page starting at y 0 has its lines at 9, 41 and 73.
    line_.accumulated += spacing_;
    i32 tallest = 0;
    for (int j = line_.cell; j <= i; ++j) {
      TextCell& c = w_.cells[j];
      c.y = line_.y + line_.accumulated;
      tallest = std::max(tallest, c.height);
      TakeIn(c);
    }
    line_.y += tallest;
    x_ = originX_;
    line_.cell = i + 1;
  }

  // The layout stops at this line end before the edges take in the cell that ends it: the cells
  // before it count at their provisional places.
  LineStart Stop(int i, const LineStart& last) {
    for (int j = line_.cell; j < i; ++j) TakeIn(w_.cells[j]);
    // When the page ends here, the line's own start is returned, so that cells appended later lay
    // this line out again.
    if (i + 1 == count_) return last;
    line_.cell = i + 1;
    line_.stopped = true;
    return Here();
  }

  LineStart Here() const {
    LineStart s = line_;
    s.rubyCells = w_.rubyCellCount;
    s.textRight = w_.textRight;
    s.textBottom = w_.textBottom;
    return s;
  }

  MessageWindow& w_;
  const int count_;
  const int rubies_;
  const i32 originX_;
  const i32 right_;
  const int spacing_;
  LineStart line_;
  i32 x_;
};

}  // namespace

LineStart PageStart(const WindowStyle& style) {
  LineStart s;
  s.y = style.originY;
  return s;
}

LineStart LayoutLines(MessageWindow& window, const WindowStyle& style, const TextRect& rect,
                      int compact, const LineStart& from) {
  // Without this the last line, laid out a second time, would add its rubies twice.
  window.textRight = from.textRight;
  window.textBottom = from.textBottom;
  window.rubyCellCount = from.rubyCells;
  std::memset(window.rubyCells + from.rubyCells, 0,
              sizeof(TextCell) * static_cast<std::size_t>(kRubyCells - from.rubyCells));
  if (from.stopped) return from;
  return LineLayout(window, style, rect, compact, from).Run();
}
