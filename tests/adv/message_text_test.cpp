// Appending text to a message window and laying the page out.
#include "adv/text/message_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "adv/save/system_data.h"
#include "adv/script/icon_table.h"
#include "adv/text/page_resume.h"

namespace {

// An empty page with a white 22 × 22 style and zeroed system data. "heart" is the only icon key,
// so it gets row 0.
struct Page {
  Page() : window(std::make_unique<MessageWindow>()), system(std::make_unique<SystemData>()) {
    ClearWindowText(*window);
    std::memset(&style, 0, sizeof(style));
    std::memset(style.color, 255, 3);
    style.charWidth = style.charHeight = 22;
    std::memset(system.get(), 0, sizeof(*system));
    icons.Add("heart", "h.bmp");
  }
  // Appends at the current end of the page and returns how many cells were added.
  int Add(std::string_view text) {
    return AddWindowText(*window, window->cellCount, style, text, kScreenTextRect, icons, *system,
                         resume);
  }
  std::unique_ptr<MessageWindow> window;
  WindowStyle style;
  std::unique_ptr<SystemData> system;
  CIconTable icons;
  PageResume resume;
};

TEST(MessageText, CellsWidthsAndIcons) {
  Page p;
  // An icon tag takes one cell, known key or not, and the line break takes one of width 0, hence
  // 5. The single-byte letter is half as wide as the style, 11 of 22, which puts the next cell at
  // x 0 + 11 + 1 = 12.
  EXPECT_EQ(p.Add("aあ{heart}{none}\n"), 5);
  const TextCell* c = p.window->cells;
  EXPECT_EQ(c[0].width, 11);
  EXPECT_EQ(c[1].width, 22);
  EXPECT_STREQ(c[2].ch, "■");
  EXPECT_EQ(c[2].icon, 1);
  EXPECT_EQ(c[2].iconRow, 0);
  EXPECT_EQ(c[3].iconRow, 255);
  EXPECT_EQ(c[4].width, 0);
  EXPECT_EQ(p.window->cellCount, 5);
  // First line: one spacing below the origin; x advances by width + 1.
  EXPECT_EQ(c[0].y, 9);
  EXPECT_EQ(c[1].x, 12);
  EXPECT_EQ(PageText(*p.window), "aあ■■\n");
}

TEST(MessageText, LinesBreakAtTwentyFourUnlessClosing) {
  Page p;
  std::string line;
  for (int i = 0; i < 24; ++i) line += "あ";
  p.Add(line + "い");
  EXPECT_EQ(p.window->cells[23].y, 9);
  // The next line starts one character height and one spacing lower: 9 + 22 + 9 = 40.
  EXPECT_EQ(p.window->cells[24].y, 9 + 22 + 9);
  EXPECT_EQ(p.window->cells[24].x, 0);
  Page q;
  q.Add(line + "。い");
  EXPECT_EQ(q.window->cells[24].y, 9);  // the closing mark joins as the 25th
  EXPECT_EQ(q.window->cells[25].y, 9 + 22 + 9);
  EXPECT_EQ(q.window->textBottom, 9 + 22 + 9 + 22);
}

TEST(MessageText, SpeakerColourAndRoom) {
  Page p;
  // The low byte is red, so this is red 0xFF, green 0x80. The style is white, so it is the green
  // value that proves the speaker's colour replaced it.
  p.system->SpeakerColors[3] = 0x0080FF;
  p.window->speakerIndex = 3;
  p.Add("x");
  EXPECT_EQ(p.window->cells[0].color[0], 0xFF);
  EXPECT_EQ(p.window->cells[0].color[1], 0x80);
  std::string many(511, 'a');
  // With the "x" this offers 1023 characters, more than the page holds: the surplus is dropped,
  // and a later call adds nothing.
  for (int i = 0; i < 2; ++i) p.Add(many);
  EXPECT_EQ(p.window->cellCount, kMessageCells);
  EXPECT_EQ(p.Add("b"), 0);
}

}  // namespace
