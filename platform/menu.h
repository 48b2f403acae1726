#pragma once
// Window menus: a tree of items found by command id, with Shift-JIS texts ("&" marks the
// mnemonic, "&&" a plain ampersand), and the enabled, greyed and checked states the game sets.
// A menu set on a window is drawn by the window's backend as a menu bar above the client area;
// choosing an item posts WM_COMMAND with the item's id. UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

struct MenuTag;
using HMENU = MenuTag*;

// Flags of AppendMenuA, CheckMenuItem, EnableMenuItem and GetMenuState.
inline constexpr u32 MF_STRING = 0x0000;
inline constexpr u32 MF_BYCOMMAND = 0x0000;
inline constexpr u32 MF_ENABLED = 0x0000;
inline constexpr u32 MF_UNCHECKED = 0x0000;
inline constexpr u32 MF_GRAYED = 0x0001;
inline constexpr u32 MF_DISABLED = 0x0002;
inline constexpr u32 MF_CHECKED = 0x0008;
inline constexpr u32 MF_POPUP = 0x0010;
inline constexpr u32 MF_SEPARATOR = 0x0800;
inline constexpr u32 MF_BYPOSITION = 0x0400;

// MENUITEMINFOA masks and states.
inline constexpr u32 MIIM_STATE = 0x0001;
inline constexpr u32 MIIM_ID = 0x0002;
inline constexpr u32 MIIM_STRING = 0x0040;
inline constexpr u32 MFS_GRAYED = 0x0003;
inline constexpr u32 MFS_DISABLED = MFS_GRAYED;
inline constexpr u32 MFS_CHECKED = MF_CHECKED;

struct MENUITEMINFOA {
  u32 cbSize = sizeof(MENUITEMINFOA);
  u32 fMask = 0;
  u32 fState = 0;
  u32 wID = 0;
  char* dwTypeData = nullptr;  // text buffer (MIIM_STRING); cch is its size, then the length
  u32 cch = 0;
};

namespace plat {

// What a menu holds, for the backends that draw it and for tests.
struct MenuItemView {
  u32 id = 0;
  std::string text;  // Shift-JIS, with its & marks
  u32 state = 0;     // MF_GRAYED | MF_DISABLED | MF_CHECKED
  bool separator = false;
  HMENU popup = nullptr;
};
std::vector<MenuItemView> MenuItems(HMENU menu);

// A menu resource: the tree LoadMenuA builds a menu from.
struct MenuTemplateItem {
  u32 flags = MF_STRING;  // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED ...
  u32 id = 0;
  std::string text;  // Shift-JIS
  std::vector<MenuTemplateItem> children;
};
HMENU BuildMenu(const std::vector<MenuTemplateItem>& items);

// The text to show for a menu text: "&" marks removed, "&&" kept as one "&"; the position of
// the mnemonic character in the result, or npos.
std::string MenuLabel(const std::string& text, std::size_t* mnemonic = nullptr);

}  // namespace plat

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus. Non-zero on success.
int DestroyMenu(HMENU menu);
bool IsMenu(HMENU menu);
// flags MF_POPUP: idOrPopup is the HMENU of a sub-menu, which the menu then owns.
int AppendMenuA(HMENU menu, u32 flags, std::uintptr_t idOrPopup, const char* text);
// The previous check state (MF_CHECKED or MF_UNCHECKED), -1 when no item has the id.
// By command the sub-menus are searched too.
i32 CheckMenuItem(HMENU menu, u32 id, u32 flags);
// The previous MF_GRAYED/MF_DISABLED state, -1 when no item has the id.
i32 EnableMenuItem(HMENU menu, u32 id, u32 flags);
// MF_GRAYED | MF_DISABLED | MF_CHECKED (| MF_POPUP, MF_SEPARATOR) of the item; 0xFFFFFFFF when
// none.
u32 GetMenuState(HMENU menu, u32 id, u32 flags);
int GetMenuItemInfoA(HMENU menu, u32 item, int byPosition, MENUITEMINFOA* info);
int SetMenuItemInfoA(HMENU menu, u32 item, int byPosition, const MENUITEMINFOA* info);
// Replaces an item's flags, id and text.
int ModifyMenuA(HMENU menu, u32 position, u32 flags, std::uintptr_t newId, const char* text);
// Removes the item; a sub-menu is destroyed by DeleteMenu and kept by RemoveMenu.
int RemoveMenu(HMENU menu, u32 position, u32 flags);
int DeleteMenu(HMENU menu, u32 position, u32 flags);
int GetMenuItemCount(HMENU menu);
u32 GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
