/*
 * Turns message text into the cells of a window's page and has them laid out in lines.
 * AddWindowText writes one cell per character or {name} tag over the cells from a given index on,
 * sets the page's cell count and lays out through PageResume, which can start at the page's last
 * line. LayoutWindowText starts at the first cell instead, and PageText reads the characters back
 * out of the cells.
 */
#include "adv/text/message_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "adv/save/system_data.h"
#include "adv/script/icon_table.h"
#include "adv/text/page_layout.h"
#include "adv/text/page_resume.h"
#include "platform/sjis.h"

namespace {

constexpr std::size_t kMaxText = 511;

void SetColour(TextCell& cell, const MessageWindow& window, const WindowStyle& style,
               const SystemData& system) {
  if (window.speakerIndex >= 0 && window.speakerIndex < kSpeakerCount) {
    u32 c = system.SpeakerColors[window.speakerIndex];
    // The lowest byte comes first: 0x332211 gives 0x11, 0x22, 0x33.
    cell.color[0] = static_cast<u8>(c);
    cell.color[1] = static_cast<u8>(c >> 8);
    cell.color[2] = static_cast<u8>(c >> 16);
  } else {
    std::memcpy(cell.color, style.color, sizeof(cell.color));
  }
}

}  // namespace

int AddWindowText(MessageWindow& window, int first, const WindowStyle& style, std::string_view text,
                  const TextRect& rect, const CIconTable& icons, const SystemData& system,
                  PageResume& resume) {
  text = text.substr(0, sjis::FitLength(text, kMaxText));
  first = std::clamp(first, 0, kMessageCells);
  int k = 0;
  for (std::size_t i = 0; i < text.size() && first + k < kMessageCells;) {
    TextCell& cell = window.cells[first + k];
    std::memset(&cell, 0, sizeof(cell));
    // A brace that is never closed is kept as an ordinary character.
    std::size_t close = text[i] == '{' ? text.find('}', i) : std::string_view::npos;
    bool wide;
    if (close != std::string_view::npos) {
      int row = icons.Find(text.substr(i + 1, close - i - 1));
      std::memcpy(cell.ch, "■", 2);
      cell.icon = 1;
      cell.iconRow = static_cast<u8>(row < 0 ? 255 : row);
      wide = true;
      i = close + 1;
    } else {
      std::size_t n = sjis::CharLen(text, i);
      std::memcpy(cell.ch, text.data() + i, n);
      wide = n == 2;
      i += n;
    }
    // A line feed has no width but keeps its height, so an empty line still moves the next one
    // down.
    cell.width = IsLineFeed(cell) ? 0 : (wide ? style.charWidth : style.charWidth / 2);
    cell.height = style.charHeight;
    SetColour(cell, window, style, system);
    ++k;
  }
  // After a rewrite that is shorter than the old text, the cells left over drop out of the page
  // here.
  window.cellCount = first + k;
  resume.Layout(window, style, rect);
  return k;
}

void LayoutWindowText(MessageWindow& window, const WindowStyle& style, const TextRect& rect,
                      int compact) {
  LayoutLines(window, style, rect, compact, PageStart(style));
}

std::string PageText(const MessageWindow& window) {
  std::string text;
  int count = std::clamp(window.cellCount, 0, kMessageCells);
  for (int i = 0; i < count; ++i) text += sjis::FieldText(window.cells[i].ch, 3);
  return text;
}
