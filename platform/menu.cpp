/*
 * Keeps menus as trees of items behind raw handles that are checked against a registry before use.
 * A new menu starts as a root owned by Roots(); attaching it to an item moves the ownership into
 * that item, and removing the item either moves it back or destroys the subtree. Live() lists
 * roots and attached sub-menus alike, so a menu has to go through Forget before it is freed.
 * Searches by command id go through FindItem or Locate, which walk the tree in the same order.
 */
#include "platform/menu.h"

#include <cstring>
#include <map>
#include <set>

#include "platform/sjis.h"

struct MenuTag {
  struct Item {
    u32 id = 0;
    std::string text;
    u32 state = 0;
    bool separator = false;
    // Owns the sub-menu. A non-null pointer is what marks a popup item, as MF_POPUP is not kept in
    // state.
    std::unique_ptr<MenuTag> popup;
  };
  std::vector<Item> items;
};

namespace {

// The bits an item's state may hold; ItemState adds the popup and separator bits from their own
// fields.
constexpr u32 kStateMask = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// Menus not (yet) inside another menu are owned here; every live menu is listed in g_live.
std::map<MenuTag*, std::unique_ptr<MenuTag>>& Roots() {
  static std::map<MenuTag*, std::unique_ptr<MenuTag>> roots;
  return roots;
}
std::set<MenuTag*>& Live() {
  static std::set<MenuTag*> live;
  return live;
}

// Drops a menu and all menus below it from Live(). It walks the tree, so it must run before the
// tree is freed; without it IsMenu would accept dangling handles.
void Forget(MenuTag* menu) {
  Live().erase(menu);
  for (auto& item : menu->items) {
    if (item.popup) Forget(item.popup.get());
  }
}

using Item = MenuTag::Item;

// The item by command id (searching sub-menus depth first) or by position.
Item* FindItem(HMENU menu, u32 item, bool byPosition) {
  if (!IsMenu(menu)) return nullptr;
  // A position counts this menu's direct items only, separators included.
  if (byPosition) return item < menu->items.size() ? &menu->items[item] : nullptr;
  for (auto& it : menu->items) {
    // A popup item is searched but not matched itself, so an id finds plain items only; a position
    // reaches popups too.
    if (it.popup) {
      if (Item* found = FindItem(it.popup.get(), item, false)) return found;
    } else if (!it.separator && it.id == item) {
      return &it;
    }
  }
  return nullptr;
}

// The menu holding the item and its index, for removal.
bool Locate(HMENU menu, u32 item, bool byPosition, HMENU* owner, std::size_t* index) {
  // Erasing needs the vector that holds the item, hence the owner and index instead of a pointer.
  // Both outputs are left untouched when nothing is found.
  if (!IsMenu(menu)) return false;
  if (byPosition) {
    if (item >= menu->items.size()) return false;
    *owner = menu;
    *index = item;
    return true;
  }
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    Item& it = menu->items[i];
    if (it.popup) {
      if (Locate(it.popup.get(), item, false, owner, index)) return true;
    } else if (!it.separator && it.id == item) {
      *owner = menu;
      *index = i;
      return true;
    }
  }
  return false;
}

// Takes a root menu out of the registry so that an item can own it.
std::unique_ptr<MenuTag> Adopt(HMENU popup) {
  auto& roots = Roots();
  auto found = roots.find(popup);
  // A menu already attached to an item is no longer a root and gives null, which keeps each menu
  // to one owner.
  if (found == roots.end()) return nullptr;
  std::unique_ptr<MenuTag> owned = std::move(found->second);
  roots.erase(found);
  return owned;
}

// Expects the callers to have checked that a popup handle is a root, and item->popup to be empty,
// since the plain branch does not touch it. For example, MF_POPUP | MF_GRAYED (0x0011) stores
// state 0x0001, id 0 and the adopted menu.
void SetItem(Item* item, u32 flags, std::uintptr_t idOrPopup, const char* text) {
  item->separator = (flags & MF_SEPARATOR) != 0;
  item->state = flags & kStateMask;
  item->text = text && !item->separator ? text : "";
  if (flags & MF_POPUP) {
    item->id = 0;
    item->popup = Adopt(reinterpret_cast<HMENU>(idOrPopup));
  } else {
    item->id = static_cast<u32>(idOrPopup);
  }
}

// A greyed, checked popup item gives 0x0001 | 0x0008 | 0x0010 = 0x0019.
u32 ItemState(const Item& item) {
  u32 state = item.state;
  if (item.popup) state |= MF_POPUP;
  if (item.separator) state |= MF_SEPARATOR;
  return state;
}

}  // namespace

namespace plat {

// Texts are copied, but popup is a borrowed handle, to be passed back in for the next level. An
// unknown handle gives the same empty list as an empty menu.
std::vector<MenuItemView> MenuItems(HMENU menu) {
  std::vector<MenuItemView> out;
  if (!IsMenu(menu)) return out;
  for (const auto& it : menu->items) {
    out.push_back({it.id, it.text, it.state, it.separator, it.popup.get()});
  }
  return out;
}

// Each sub-menu is built as a root of its own, then appending it moves it into its parent, so only
// the top menu is left for the caller to destroy.
HMENU BuildMenu(const std::vector<MenuTemplateItem>& items) {
  HMENU menu = CreateMenu();
  for (const MenuTemplateItem& t : items) {
    if (t.flags & MF_POPUP) {
      HMENU sub = BuildMenu(t.children);
      AppendMenuA(menu, t.flags, reinterpret_cast<std::uintptr_t>(sub), t.text.c_str());
    } else {
      AppendMenuA(menu, t.flags, t.id, t.text.c_str());
    }
  }
  return menu;
}

// Offsets are in bytes: "A&&B&C" gives "A&BC" with the mnemonic at 3, the C.
std::string MenuLabel(const std::string& text, std::size_t* mnemonic) {
  std::string out;
  std::size_t mark = std::string::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Both bytes are copied at once, so that a trail byte is not taken for the lead byte of
    // another pair.
    if (sjis::IsLead(c) && i + 1 < text.size()) {
      out += text.substr(i, 2);
      ++i;
    } else if (c == '&' && i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (c == '&') {
      // The first single mark wins. One at the very end has no character after it, so it is
      // dropped without setting a mnemonic.
      if (mark == std::string::npos && i + 1 < text.size()) mark = out.size();
    } else {
      out += static_cast<char>(c);
    }
  }
  if (mnemonic) *mnemonic = mark;
  return out;
}

}  // namespace plat

HMENU CreateMenu() {
  auto menu = std::make_unique<MenuTag>();
  // Taken before the move below, which leaves menu null.
  HMENU handle = menu.get();
  Roots().emplace(handle, std::move(menu));
  Live().insert(handle);
  return handle;
}

HMENU CreatePopupMenu() { return CreateMenu(); }

// Works on roots only: an attached sub-menu belongs to its item, so its handle gives 0 here, as an
// unknown one does.
int DestroyMenu(HMENU menu) {
  auto& roots = Roots();
  auto found = roots.find(menu);
  if (found == roots.end()) return 0;
  Forget(menu);
  roots.erase(found);
  return 1;
}

// Compares the pointer's value without following it, so a handle of a destroyed menu can be passed
// in.
bool IsMenu(HMENU menu) { return menu && Live().count(menu) != 0; }

int AppendMenuA(HMENU menu, u32 flags, std::uintptr_t idOrPopup, const char* text) {
  if (!IsMenu(menu)) return 0;
  // Checked before the item is added, so a refused popup leaves the menu unchanged.
  if ((flags & MF_POPUP) && !Roots().count(reinterpret_cast<HMENU>(idOrPopup))) return 0;
  menu->items.emplace_back();
  SetItem(&menu->items.back(), flags, idOrPopup, text);
  return 1;
}

i32 CheckMenuItem(HMENU menu, u32 id, u32 flags) {
  Item* item = FindItem(menu, id, (flags & MF_BYPOSITION) != 0);
  if (!item) return -1;
  const i32 before = static_cast<i32>(item->state & MF_CHECKED);
  item->state = (item->state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return before;
}

i32 EnableMenuItem(HMENU menu, u32 id, u32 flags) {
  Item* item = FindItem(menu, id, (flags & MF_BYPOSITION) != 0);
  if (!item) return -1;
  // Both bits are replaced together, so passing MF_ENABLED (0) clears greyed and disabled alike.
  const u32 mask = MF_GRAYED | MF_DISABLED;
  const i32 before = static_cast<i32>(item->state & mask);
  item->state = (item->state & ~mask) | (flags & mask);
  return before;
}

u32 GetMenuState(HMENU menu, u32 id, u32 flags) {
  const Item* item = FindItem(menu, id, (flags & MF_BYPOSITION) != 0);
  return item ? ItemState(*item) : 0xFFFFFFFFu;
}

int GetMenuItemInfoA(HMENU menu, u32 item, int byPosition, MENUITEMINFOA* info) {
  const Item* it = FindItem(menu, item, byPosition != 0);
  if (!it || !info) return 0;
  if (info->fMask & MIIM_STATE) info->fState = it->state;
  if (info->fMask & MIIM_ID) info->wID = it->id;
  // cch goes in as the buffer size and comes out as the full text length: with a 10-byte text and
  // cch 5, 4 bytes and the terminator are copied and cch becomes 10. A null buffer asks for the
  // length alone.
  if (info->fMask & MIIM_STRING) {
    if (info->dwTypeData && info->cch > 0) {
      const std::size_t n = std::min<std::size_t>(it->text.size(), info->cch - 1);
      std::memcpy(info->dwTypeData, it->text.data(), n);
      info->dwTypeData[n] = '\0';
    }
    info->cch = static_cast<u32>(it->text.size());
  }
  return 1;
}

int SetMenuItemInfoA(HMENU menu, u32 item, int byPosition, const MENUITEMINFOA* info) {
  Item* it = FindItem(menu, item, byPosition != 0);
  if (!it || !info) return 0;
  if (info->fMask & MIIM_STATE) it->state = info->fState & kStateMask;
  if (info->fMask & MIIM_ID) it->id = info->wID;
  if ((info->fMask & MIIM_STRING) && info->dwTypeData) it->text = info->dwTypeData;
  return 1;
}

int ModifyMenuA(HMENU menu, u32 position, u32 flags, std::uintptr_t newId, const char* text) {
  Item* it = FindItem(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!it) return 0;
  // Refused before the old sub-menu is dropped, so that a failure leaves the item as it was.
  if ((flags & MF_POPUP) && !Roots().count(reinterpret_cast<HMENU>(newId))) return 0;
  if (it->popup && it->popup.get() != reinterpret_cast<HMENU>(newId)) Forget(it->popup.get());
  it->popup.reset();
  SetItem(it, flags, newId, text);
  return 1;
}

namespace {

int Remove(HMENU menu, u32 position, u32 flags, bool destroy) {
  HMENU owner = nullptr;
  std::size_t index = 0;
  if (!Locate(menu, position, (flags & MF_BYPOSITION) != 0, &owner, &index)) return 0;
  Item& it = owner->items[index];
  if (it.popup) {
    if (destroy) {
      Forget(it.popup.get());
    } else {
      HMENU sub = it.popup.get();
      // Ownership returns to the registry before the erase below, which would otherwise free the
      // sub-menu. Its handle stays live and can be appended again.
      Roots().emplace(sub, std::move(it.popup));
    }
  }
  owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  return 1;
}

}  // namespace

int RemoveMenu(HMENU menu, u32 position, u32 flags) { return Remove(menu, position, flags, false); }
int DeleteMenu(HMENU menu, u32 position, u32 flags) { return Remove(menu, position, flags, true); }

int GetMenuItemCount(HMENU menu) {
  return IsMenu(menu) ? static_cast<int>(menu->items.size()) : -1;
}

// Popup items have no command id to report and give the same value as a bad position.
u32 GetMenuItemID(HMENU menu, int position) {
  if (!IsMenu(menu) || position < 0 || static_cast<std::size_t>(position) >= menu->items.size()) {
    return 0xFFFFFFFFu;
  }
  const Item& it = menu->items[static_cast<std::size_t>(position)];
  return it.popup ? 0xFFFFFFFFu : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  if (!IsMenu(menu) || position < 0 || static_cast<std::size_t>(position) >= menu->items.size()) {
    return nullptr;
  }
  return menu->items[static_cast<std::size_t>(position)].popup.get();
}
