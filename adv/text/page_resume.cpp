#include "adv/text/page_resume.h"

#include <algorithm>
#include <cstring>

#include "adv/text/message_text.h"

namespace {

template <class T>
bool Same(const T* window, const T* kept, int n) {
  return std::memcmp(window, kept, sizeof(T) * static_cast<std::size_t>(n)) == 0;
}

// With memcpy, not std::copy: that becomes a memmove, which AddressSanitizer does a byte at a time.
template <class T>
void Copy(T* kept, const T* window, int n) {
  std::memcpy(kept, window, sizeof(T) * static_cast<std::size_t>(n));
}

}  // namespace

void PageResume::Layout(MessageWindow& window, const WindowStyle& style, const TextRect& rect) {
  LineStart from = Holds(window, style, rect) ? start_ : PageStart(style);
  Keep(window, style, rect, LayoutLines(window, style, rect, 0, from));
}

bool PageResume::Holds(const MessageWindow& window, const WindowStyle& style,
                       const TextRect& rect) const {
  const int count = std::clamp(window.cellCount, 0, kMessageCells);
  const int rubies = std::clamp(window.rubyCount, 0, kRubyRecords);
  if (start_.cell == 0 || start_.cell >= count || rubies < start_.nextRuby) return false;
  if (style.originX != originX_ || style.originY != originY_ || rect.right != right_) return false;
  // A ruby not laid out yet must start after the kept line start, or the layout from the first
  // cell would have met it before.
  if (rubies > start_.nextRuby && window.rubies[start_.nextRuby].startCell < start_.cell) {
    return false;
  }
  return Same(window.cells, cells_, start_.cell + 1) &&
         Same(window.rubies, rubies_, start_.nextRuby) &&
         Same(window.rubyCells, rubyCells_, start_.rubyCells);
}

void PageResume::Keep(const MessageWindow& window, const WindowStyle& style, const TextRect& rect,
                      const LineStart& start) {
  start_ = start;
  originX_ = style.originX;
  originY_ = style.originY;
  right_ = rect.right;
  Copy(cells_, window.cells, std::min(start.cell + 1, kMessageCells));
  Copy(rubies_, window.rubies, start.nextRuby);
  Copy(rubyCells_, window.rubyCells, start.rubyCells);
}
