#pragma once
// The save dialog of dialog resource 114 ("セーブするファイルを選択してください", a list of the
// saves and the buttons "保存" and "戻る") with its tooltip. The application holds one from
// start to end; nothing creates the dialog.
#include "application/screens/tool_tip.h"

class CSaveDialog {
 public:
  static constexpr u32 kDialogId = 114;

 private:
  CToolTip m_ToolTip;
};
