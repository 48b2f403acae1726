// Page layout cases: ruby placement over its base, line ends, the line limit and the compact
// spacing of the backlog. Expected positions are worked out from the layout rules by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adv/save/system_data.h"
#include "adv/script/icon_table.h"
#include "adv/text/message_text.h"
#include "adv/text/page_resume.h"

namespace {

struct Layout {
  Layout()
      : window(std::make_unique<MessageWindow>()),
        other(std::make_unique<MessageWindow>()),
        system(std::make_unique<SystemData>()) {
    ClearWindowText(*window);
    ClearWindowText(*other);
    std::memset(&style, 0, sizeof style);
    style.charWidth = style.charHeight = 22;
    std::memset(system.get(), 0, sizeof *system);
  }
  void Add(const std::string& text) {
    AddWindowText(*window, window->cellCount, style, text, rect, icons, *system, resume);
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
  // Text added a call at a time must be where a layout of the whole page puts it.
  void ExpectLaidOutAsAWhole() const {
    auto whole = std::make_unique<MessageWindow>(*window);
    LayoutWindowText(*whole, style, rect, 0);
    for (int i = 0; i < kMessageCells; ++i) {
      ASSERT_EQ(std::memcmp(&window->cells[i], &whole->cells[i], sizeof(TextCell)), 0)
          << "cell " << i << " at " << window->cells[i].x << "," << window->cells[i].y
          << " instead of " << whole->cells[i].x << "," << whole->cells[i].y;
    }
    EXPECT_EQ(std::memcmp(window.get(), whole.get(), sizeof(MessageWindow)), 0);
  }
  std::unique_ptr<MessageWindow> window;
  std::unique_ptr<MessageWindow> other;  // a second window laid out through the same resume
  WindowStyle style;
  TextRect rect = kScreenTextRect;
  std::unique_ptr<SystemData> system;
  CIconTable icons;
  PageResume resume;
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

TEST(TextLayout, TextAddedInSeveralCallsIsLaidOutAsAWhole) {
  using Step = std::function<void(Layout&)>;
  auto add = [](std::string text) {
    return Step([text](Layout& l) {
      l.Add(text);
      l.ExpectLaidOutAsAWhole();
    });
  };
  auto ruby = [](std::string base, std::string text) {
    return Step([base, text](Layout& l) {
      l.AddRuby(base, text, static_cast<i32>(base.size()));
      l.ExpectLaidOutAsAWhole();
    });
  };
  // What may touch a window between two additions: a save loaded over it, another window laid out
  // through the same resume, the backlog's relayout, a style or a rectangle.
  auto load = [](void (*edit)(MessageWindow&)) {
    return Step([edit](Layout& l) { edit(*l.window); });
  };
  const Step otherWindow = [](Layout& l) {
    std::swap(l.window, l.other);
    l.Add("\n");
    std::swap(l.window, l.other);
  };
  const Step compact = [](Layout& l) { LayoutWindowText(*l.window, l.style, kScreenTextRect, 1); };
  const Step lowerOrigin = [](Layout& l) { l.style.originY += 3; };
  const Step indent = [](Layout& l) { l.style.originX += 3; };
  const Step narrower = [](Layout& l) { l.rect.right = 50; };
  const Step taller = [](Layout& l) { l.style.charHeight = 40; };
  // A ruby line, then the page touched, then more text.
  auto afterRubyLine = [&](Step touch) {
    return std::vector<Step>{ruby("空", "そら"), add("\n"), add("い"), touch, add("う")};
  };
  std::string full;
  for (int i = 0; i < 24; ++i) full += "あ";
  const std::string feeds(18, '\n');
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a closing mark joins a full line", {add(full.substr(0, 46)), add("。"), add("い")}},
      {"a closing mark joins a line filled a call at a time",
       {add(full.substr(0, 44)), add("あ"), add("あ"), add("」"), add("い")}},
      {"a full line breaks before the next call's text", {add(full), add("い"), add("う")}},
      {"a line feed ends a call", {add("あ\n"), add("い\n"), add("\n"), add("う")}},
      {"rubies across calls",
       {add("あ"), ruby("空", "そら"), add("い\n"), ruby("紅茶", "こうちゃ"), ruby("星", "ほし")}},
      {"the page stops at its 19th line before the old end",
       {add(feeds + "あ\nい"), add("う"), add(full), ruby("星", "ほし")}},
      {"the 19th line ended by the last cell",
       {add(feeds + "あ"), add("い"), add("\n"), add("う")}},
      {"text beyond the room", {add(std::string(511, 'a')), add(std::string(80, 'b')), add("c")}},
      {"a load moves a cell",
       {add("あ\nい\n"), load([](MessageWindow& w) { w.cells[0].x += 5; }), add("う")}},
      {"a load shortens the page",
       {add("あ\nい\nう"), load([](MessageWindow& w) { w.cellCount = 2; }), add("")}},
      {"a load changes a ruby",
       afterRubyLine(load([](MessageWindow& w) { w.rubies[0].text[1]++; }))},
      {"a load moves a ruby cell",
       afterRubyLine(load([](MessageWindow& w) { w.rubyCells[1].x++; }))},
      {"a load drops the rubies", afterRubyLine(load([](MessageWindow& w) { w.rubyCount = 0; }))},
      {"a ruby over text laid out already",
       {add("あ\nい\n"), load([](MessageWindow& w) {
          RubyRecord& r = w.rubies[w.rubyCount++];
          std::memset(&r, 0, sizeof r);  // starts at the first cell
          std::memcpy(r.text, "ほし", 4);
          r.baseLength = 2;
        }),
        add("う")}},
      {"a new page", {add("あ\nい\n"), load(ClearWindowText), add("う\n"), add("え")}},
      {"another window between", {add("あ\nい\n"), otherWindow, add("う"), otherWindow, add("え")}},
      {"the backlog's relayout", {add("あ\nい\n"), compact, add("う")}},
      {"another origin", {add("あ\nい\n"), lowerOrigin, add("う"), indent, add("え")}},
      {"another rectangle", {add("ああ\nい"), narrower, add("う")}},
      {"a taller style", {add("あ\nい\n"), taller, add("う\nえ")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout l;
    for (const Step& step : c.steps) {
      step(l);
      if (testing::Test::HasFatalFailure()) break;
    }
  }
}

}  // namespace
