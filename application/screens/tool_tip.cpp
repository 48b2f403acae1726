/*
 * Attaches help texts to dialog controls: Create makes the window and fills one tool record, which
 * every AddTool call reuses with another control and text, so Create has to come first.
 */
#include "application/screens/tool_tip.h"

void CToolTip::Create(plat::DialogWindow* parent, const plat::Module* module) {
  m_hWnd = plat::CreateToolTipWindow(parent, plat::TTS_ALWAYSTIP, module);
  m_ToolInfo = {};
  m_ToolInfo.cbSize = plat::kToolInfoSize;
  // With TTF_IDISHWND, uId holds the control's window, not a number; TTF_SUBCLASS lets the tooltip
  // pick up the control's mouse messages itself.
  m_ToolInfo.uFlags = plat::TTF_IDISHWND | plat::TTF_SUBCLASS;
  m_ToolInfo.hwnd = plat::GetParent(m_hWnd);
}

bool CToolTip::AddTool(plat::DialogWindow* dialog, i32 controlId, const char* text) {
  m_ToolInfo.uId = plat::GetDlgItem(dialog, controlId);
  m_ToolInfo.lpszText = text;
  plat::AddTool(m_hWnd, m_ToolInfo);
  return true;
}

bool CToolTip::Reset() {
  m_hWnd = nullptr;
  return true;
}
