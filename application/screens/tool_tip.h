#pragma once
// Help texts on a dialog's controls through the dialog's tooltip window.
#include "platform/tool_tip.h"

class CToolTip {
 public:
  // The window goes with its parent dialog, not with this object.
  virtual ~CToolTip() = default;

  // The tooltip window of `parent`, always shown, and the tool record made ready for it.
  void Create(plat::DialogWindow* parent, const plat::Module* module);
  // `text` on the dialog's control `controlId`; true.
  bool AddTool(plat::DialogWindow* dialog, i32 controlId, const char* text);
  // Forgets the window; true.
  bool Reset();

 private:
  friend class CToolTipProbe;

  plat::ToolTipWindow* m_hWnd = nullptr;
  plat::TOOLINFOA m_ToolInfo;
};
