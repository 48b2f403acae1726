/*
 * Keeps one tooltip record per dialog in a static map and writes a tool's text straight into its
 * control, so the record itself holds nothing but the parent.
 */
#include "platform/tool_tip.h"

#include <map>
#include <memory>

namespace plat {

namespace {

// The windows live as long as the program; a dialog keeps its one.
std::map<const DialogWindow*, std::unique_ptr<ToolTipWindow>>& Windows() {
  static std::map<const DialogWindow*, std::unique_ptr<ToolTipWindow>> windows;
  return windows;
}

}  // namespace

ToolTipWindow* CreateToolTipWindow(DialogWindow* parent, u32, const Module*) {
  if (!parent) return nullptr;
  // Indexing inserts an empty pointer the first time a dialog asks; later calls for that dialog
  // find and return the same window.
  std::unique_ptr<ToolTipWindow>& tip = Windows()[parent];
  if (!tip) tip = std::make_unique<ToolTipWindow>();
  tip->parent = parent;
  return tip.get();
}

DialogWindow* GetParent(const ToolTipWindow* tip) { return tip ? tip->parent : nullptr; }

DialogControl* GetDlgItem(DialogWindow* dialog, i32 id) {
  return dialog && id > 0 ? dialog->Find(static_cast<u32>(id)) : nullptr;
}

bool AddTool(ToolTipWindow* tip, const TOOLINFOA& info) {
  if (!tip || !info.uId) return false;
  info.uId->toolTip = info.lpszText ? info.lpszText : "";
  return true;
}

}  // namespace plat
