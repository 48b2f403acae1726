#pragma once
// The stand-in for the common controls' tooltip window: help texts attached to a dialog's
// controls. Each tool's text goes onto its control, and the dialog host shows it while the
// pointer rests on that control. The window belongs to its parent dialog. Texts are Shift-JIS.
#include "platform/dialog_host.h"
#include "platform/module.h"
#include "platform/window.h"

namespace plat {

inline constexpr u32 TTS_ALWAYSTIP = 0x01;
inline constexpr u32 TTF_IDISHWND = 0x0001;
inline constexpr u32 TTF_SUBCLASS = 0x0010;
// The record's size as its callers state it.
inline constexpr u32 kToolInfoSize = 44;

// A tooltip window: the dialog whose controls it describes.
struct ToolTipWindow {
  DialogWindow* parent = nullptr;
};

struct TOOLINFOA {
  u32 cbSize = 0;
  u32 uFlags = 0;
  DialogWindow* hwnd = nullptr;  // the tooltip's parent
  DialogControl* uId = nullptr;  // the control the text describes
  RECT rect;
  const Module* hinst = nullptr;
  const char* lpszText = nullptr;
};

// The tooltip window of `parent`, one per dialog; null without a parent.
ToolTipWindow* CreateToolTipWindow(DialogWindow* parent, u32 style, const Module* module);
DialogWindow* GetParent(const ToolTipWindow* tip);
// The dialog's control of that id; null when it has none.
DialogControl* GetDlgItem(DialogWindow* dialog, i32 id);
// TTM_ADDTOOLA: the tool's control shows the text from now on; false when there is no window or
// the tool names no control.
bool AddTool(ToolTipWindow* tip, const TOOLINFOA& info);

}  // namespace plat
