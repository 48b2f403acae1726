// Page layout cases: ruby placement over its base, line ends, the line limit and the compact
// spacing of the backlog. Expected positions are worked out from the layout rules by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "adv/save/system_data.h"
#include "adv/script/icon_table.h"
#include "adv/text/message_text.h"

namespace {

struct Layout {
  Layout() : window(std::make_unique<MessageWindow>()), system(std::make_unique<SystemData>()) {
    ClearWindowText(*window);
    std::memset(&style, 0, sizeof style);
    style.charWidth = style.charHeight = 22;
    std::memset(system.get(), 0, sizeof *system);
  }
  void Add(const std::string& text) {
    AddWindowText(*window, window->cellCount, style, text, kScreenTextRect, icons, *system);
  }
  // The ruby record as the interpreter makes it: starting at the next cell.
  void AddRuby(const std::string& base, const std::string& ruby, i32 baseBytes) {
    RubyRecord& r = window->rubies[window->rubyCount++];
    std::memset(&r, 0, sizeof r);
    r.startCell = window->cellCount;
    std::memcpy(r.text, ruby.data(), ruby.size());
    r.baseLength = baseBytes;
    Add(base);
  }
  std::unique_ptr<MessageWindow> window;
  WindowStyle style;
  std::unique_ptr<SystemData> system;
  CIconTable icons;
};

TEST(TextLayout, RubyIsCentredOverItsBase) {
  struct Case {
    const char* base;
    const char* ruby;
    i32 baseBytes;
    std::vector<i32> x;  // from the base cell's x
  };
  // B = 23 × (bytes / 2) − 1, W = 7n; E = B − W (less 7 above 7) and g = E / (n − 1) when
  // B > W and n ≥ 2; x_k = (g + 7)k − (E + W) / 2 + B / 2.
  const Case cases[] = {
      {"紅茶", "こうちゃ", 4, {3, 13, 23, 33}},  // B 45, W 28, E 10, g 3
      {"星", "ほし", 2, {4, 12}},                // B 22, W 14, E 1, g 1
      {"星", "ほしぞら", 2, {-3, 4, 11, 18}},    // B 22 < W 28: no gap
      {"星", "ほ", 2, {8}},                      // one ruby character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ruby);
    Layout l;
    l.Add("あ");
    l.AddRuby(c.base, c.ruby, c.baseBytes);
    ASSERT_EQ(l.window->rubyCellCount, static_cast<i32>(c.x.size()));
    for (std::size_t k = 0; k < c.x.size(); ++k) {
      const TextCell& r = l.window->rubyCells[k];
      EXPECT_EQ(r.x, 23 + c.x[k]) << k;
      EXPECT_EQ(r.y, 0);  // in the spacing above the first line
      EXPECT_EQ(r.width, 7);
      EXPECT_EQ(std::string(r.ch, 2), std::string(c.ruby + 2 * k, 2));
    }
  }
  // On the second line the ruby stands in that line's own gap: the line's provisional y (22)
  // plus the spacing before it (9); the line's cells are at 22 + 18.
  Layout l;
  l.Add("あ\n");
  l.AddRuby("空", "そら", 2);
  EXPECT_EQ(l.window->cells[2].y, 40);
  EXPECT_EQ(l.window->rubyCells[0].y, 31);
  EXPECT_EQ(l.window->rubyCells[0].x, 4);
}

TEST(TextLayout, LineEndsAndLimits) {
  {
    Layout l;  // thirty single-byte characters break after 24, not at the right edge
    l.Add(std::string(30, 'a'));
    EXPECT_EQ(l.window->cells[23].y, 9);
    EXPECT_EQ(l.window->cells[24].y, 40);
    EXPECT_EQ(l.window->cells[24].x, 0);
  }
  {
    Layout l;  // a line feed ends its line even as its first cell
    l.Add("\nあ");
    EXPECT_EQ(l.window->cells[0].y, 9);
    EXPECT_EQ(l.window->cells[1].y, 40);
  }
  {
    Layout l;  // an icon may join a full line as its 25th cell
    l.icons.Add("heart", "h.bmp");
    std::string line;
    for (int i = 0; i < 24; ++i) line += "あ";
    l.Add(line + "{heart}い");
    EXPECT_EQ(l.window->cells[24].y, 9);
    EXPECT_EQ(l.window->cells[24].icon, 1);
    EXPECT_EQ(l.window->cells[25].y, 40);
  }
  {
    Layout l;  // at the 19th line end the layout stops
    l.Add(std::string(20, '\n') + "あ");
    EXPECT_EQ(l.window->cells[17].y, 17 * 22 + 18 * 9);
    EXPECT_EQ(l.window->cells[18].y, 18 * 22);  // keeps its provisional place
    EXPECT_EQ(l.window->cells[20].y, 0);        // never placed
  }
  {
    Layout l;  // the backlog's compact spacing
    l.Add("あ\nい");
    LayoutWindowText(*l.window, l.style, kScreenTextRect, 1);
    EXPECT_EQ(l.window->cells[0].y, 7);
    EXPECT_EQ(l.window->cells[2].y, 7 + 22 + 7);
  }
}

TEST(TextLayout, EdgesOfTheLastLinesOfAFullPage) {
  // Eighteen line feeds make 18 lines whose bottom is 18 × (22 + 9) = 558. The layout stops at
  // the 19th line end before that line's last cell counts: the cells before it count with their
  // provisional places (line y 18 × 22 = 396, no spacing), the last one not at all.
  const std::string feeds(18, '\n');
  std::string full;
  for (int i = 0; i < 24; ++i) full += "あ";
  struct Case {
    const char* what;
    std::string text;
    i32 tallLast;  // height of a last cell added alone (negative: followed by one more cell)
    i32 right, bottom, lastY;
  } cases[] = {
      {"18 lines: the last one counts", std::string(17, '\n') + "あ", 0, 22, 558, 536},
      {"19th line of 24 cells", feeds + full, 0, 22 * 23 + 22, 558, 396},
      {"19th line ended by a line feed", feeds + "あ\nい", 0, 22, 558, 0},
      {"19th line of one tall cell", feeds, 200, 0, 558, 396},
      {"19th line ending in a tall cell", feeds + "あ", 200, 22, 558, 396},
      {"a tall cell before the 19th end", feeds, -200, 22, 396 + 200, 396},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout l;
    l.Add(c.text);
    if (c.tallLast != 0) {
      l.style.charHeight = c.tallLast > 0 ? c.tallLast : -c.tallLast;
      l.Add("あ");
      if (c.tallLast < 0) {
        l.style.charHeight = 22;
        l.Add("い");
      }
    }
    EXPECT_EQ(l.window->textRight, c.right);
    EXPECT_EQ(l.window->textBottom, c.bottom);
    EXPECT_EQ(l.window->cells[l.window->cellCount - 1].y, c.lastY);
  }
}

}  // namespace
