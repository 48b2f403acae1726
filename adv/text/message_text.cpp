#include "adv/text/message_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "adv/script/icon_table.h"
#include "adv/save/system_data.h"
#include "platform/sjis.h"

namespace {

constexpr std::size_t kMaxText = 511;
constexpr int kMaxLines = 19;
constexpr int kRubySize = 7;

// Characters that may join a full line as its 25th cell.
constexpr const char* kClosing[] = {"、", "。", "」", "！", "？", "）", "〕",
                                    "］", "｝", "〉", "》", "』", "】"};

bool IsLineFeed(const TextCell& c) { return c.ch[0] == '\n' && c.ch[1] == '\0'; }

bool MayJoinFullLine(const TextCell& c) {
  if (c.icon || IsLineFeed(c)) return true;
  for (const char* s : kClosing) {
    if (std::strcmp(c.ch, s) == 0) return true;
  }
  return false;
}

void SetColour(TextCell& cell, const MessageWindow& window, const WindowStyle& style,
               const SystemData& system) {
  if (window.speakerIndex >= 0 && window.speakerIndex < kSpeakerCount) {
    u32 c = system.SpeakerColors[window.speakerIndex];
    cell.color[0] = static_cast<u8>(c);
    cell.color[1] = static_cast<u8>(c >> 8);
    cell.color[2] = static_cast<u8>(c >> 16);
  } else {
    std::memcpy(cell.color, style.color, sizeof(cell.color));
  }
}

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

}  // namespace

int AddWindowText(MessageWindow& window, int first, const WindowStyle& style, std::string_view text,
                  const TextRect& rect, const CIconTable& icons, const SystemData& system) {
  text = text.substr(0, sjis::FitLength(text, kMaxText));
  first = std::clamp(first, 0, kMessageCells);
  int k = 0;
  for (std::size_t i = 0; i < text.size() && first + k < kMessageCells;) {
    TextCell& cell = window.cells[first + k];
    std::memset(&cell, 0, sizeof(cell));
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
    cell.width = IsLineFeed(cell) ? 0 : (wide ? style.charWidth : style.charWidth / 2);
    cell.height = style.charHeight;
    SetColour(cell, window, style, system);
    ++k;
  }
  window.cellCount = first + k;
  LayoutWindowText(window, style, rect, 0);
  return k;
}

void LayoutWindowText(MessageWindow& window, const WindowStyle& style, const TextRect& rect,
                      int compact) {
  window.textRight = window.textBottom = 0;
  window.rubyCellCount = 0;
  std::memset(window.rubyCells, 0, sizeof(window.rubyCells));
  int count = std::clamp(window.cellCount, 0, kMessageCells);
  if (count == 0) return;
  const int spacing = compact ? 7 : 9;
  i32 x = style.originX, y = style.originY;
  int lines = 0, onLine = 0, lineStart = 0, accumulated = 0;
  int nextRuby = 0;
  const int rubies = std::clamp(window.rubyCount, 0, kRubyRecords);
  for (int i = 0; i < count; ++i) {
    TextCell& cell = window.cells[i];
    cell.x = x;
    cell.y = y;
    i32 nextX = x + cell.width + 1;
    bool last = i + 1 == count;
    bool breaks = IsLineFeed(cell) || onLine >= 24 ||
                  (onLine == 23 && !(!last && MayJoinFullLine(window.cells[i + 1])));
    if (nextRuby < rubies && window.rubies[nextRuby].startCell == i) {
      LayoutRuby(window, window.rubies[nextRuby], cell, y + accumulated);
      ++nextRuby;
    }
    if (nextX + cell.width > rect.right || last) breaks = true;
    if (!breaks) {
      ++onLine;
      x = nextX;
      continue;
    }
    if (++lines == kMaxLines) {
      // The layout stops at this line end before the edges take in the cell that ends it: the
      // cells before it count at their provisional places.
      for (int j = lineStart; j < i; ++j) {
        window.textRight = std::max(window.textRight, window.cells[j].x + window.cells[j].width);
        window.textBottom = std::max(window.textBottom, window.cells[j].y + window.cells[j].height);
      }
      return;
    }
    accumulated += spacing;
    i32 tallest = 0;
    for (int j = lineStart; j <= i; ++j) {
      TextCell& c = window.cells[j];
      c.y = y + accumulated;
      tallest = std::max(tallest, c.height);
      window.textRight = std::max(window.textRight, c.x + c.width);
      window.textBottom = std::max(window.textBottom, c.y + c.height);
    }
    y += tallest;
    x = style.originX;
    onLine = 0;
    lineStart = i + 1;
  }
}

std::string PageText(const MessageWindow& window) {
  std::string text;
  int count = std::clamp(window.cellCount, 0, kMessageCells);
  for (int i = 0; i < count; ++i) text += sjis::FieldText(window.cells[i].ch, 3);
  return text;
}
