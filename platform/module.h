#pragma once
// A program's resources, as the module handle names them: string table, icons, menus and
// cursors by numeric id. The program fills its module at start-up from its resource data.
#include <map>
#include <string>
#include <vector>

#include "platform/menu.h"
#include "platform/types.h"

namespace plat {

// A picture for the window icon: rows top-down, 4 bytes a pixel B, G, R, A.
struct Icon {
  i32 width = 0;
  i32 height = 0;
  std::vector<u8> bgra;
};

// The standard cursors of the window system.
struct Cursor {
  u32 id = 0;
};

struct Module {
  std::map<u32, std::string> strings;  // Shift-JIS
  std::map<u32, Icon> icons;
  std::map<u32, std::vector<MenuTemplateItem>> menus;
};

}  // namespace plat

using HINSTANCE = plat::Module*;
using HICON = const plat::Icon*;
using HCURSOR = const plat::Cursor*;

inline constexpr u32 IDC_ARROW = 32512;

// Copies string `id` (Shift-JIS) into buffer, cut to size − 1 bytes on a character boundary and
// NUL-terminated; the number of bytes copied, 0 when the module has no such string.
int LoadStringA(HINSTANCE module, u32 id, char* buffer, int size);
// Null when the module has no such icon.
HICON LoadIconA(HINSTANCE module, u32 id);
// A standard cursor (module null) by IDC_ id; null for an unknown id.
HCURSOR LoadCursorA(HINSTANCE module, u32 id);
// A new menu built from the module's menu `id`; null when there is none.
HMENU LoadMenuA(HINSTANCE module, u32 id);
