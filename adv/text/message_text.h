#pragma once
// The text of a message window: appending characters and inline icons as cells, and laying the
// page out in lines.
#include <string_view>

#include "adv/script/game_state.h"

class CIconTable;
class PageResume;
struct SystemData;

struct TextRect {
  i32 left;
  i32 top;
  i32 right;
  i32 bottom;
};

inline constexpr TextRect kScreenTextRect = {0, 0, 800, 600};

// Appends text (at most 511 bytes) as cells from cell first on and lays the page out, from where
// resume's last layout of it left off when that still holds. Returns the number of cells added;
// cells beyond the window's room are dropped.
int AddWindowText(MessageWindow& window, int first, const WindowStyle& style, std::string_view text,
                  const TextRect& rect, const CIconTable& icons, const SystemData& system,
                  PageResume& resume);

void LayoutWindowText(MessageWindow& window, const WindowStyle& style, const TextRect& rect,
                      int compact);

// The characters of a page as one text; a line feed cell gives "\n".
std::string PageText(const MessageWindow& window);
