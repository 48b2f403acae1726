#include "application/confirm_dialog.h"

#include "engine/zel_app.h"
#include "platform/dialog.h"

u32 CConfirmDialog::Ask(CDirectDrawSurface*, u32, const char* text, u32) {
  m_dwAnswer = kAnswerNo;
  // Esc and the close box answer Cancel, which reads as no.
  const int r = MessageBox(g_pApp ? g_pApp->GetWindow().GetHandle() : nullptr, text,
                           "『トヴァレク』", MB_OKCANCEL | MB_ICONINFORMATION);
  m_dwAnswer = r == IDOK ? kAnswerYes : kAnswerNo;
  return 1;
}
