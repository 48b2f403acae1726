/*
 * Serves strings, icons, cursors and menus by numeric id from the module's maps; an icon comes
 * back as a pointer into its map entry, so it lasts no longer than that entry.
 */
#include "platform/module.h"

#include "platform/sjis.h"

int LoadStringA(HINSTANCE module, u32 id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Emptied before the lookups, so a null module or unknown id still leaves a terminated string.
  buffer[0] = '\0';
  if (!module) return 0;
  auto found = module->strings.find(id);
  if (found == module->strings.end()) return 0;
  sjis::CopyField(buffer, static_cast<std::size_t>(size), found->second);
  return static_cast<int>(std::char_traits<char>::length(buffer));
}

HICON LoadIconA(HINSTANCE module, u32 id) {
  if (!module) return nullptr;
  auto found = module->icons.find(id);
  return found == module->icons.end() ? nullptr : &found->second;
}

HCURSOR LoadCursorA(HINSTANCE module, u32 id) {
  static const plat::Cursor arrow{IDC_ARROW};
  return !module && id == IDC_ARROW ? &arrow : nullptr;
}

HMENU LoadMenuA(HINSTANCE module, u32 id) {
  if (!module) return nullptr;
  auto found = module->menus.find(id);
  return found == module->menus.end() ? nullptr : plat::BuildMenu(found->second);
}
