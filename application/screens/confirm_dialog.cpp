/*
 * Asks a yes/no question in two separate ways. Ask blocks in a message box and leaves the result
 * in m_dwAnswer for GetAnswer. The drawn dialog runs over frames instead: EventProc steps through
 * its states, WndProc sets the answer from the pointer and starts the closing on a click, and
 * Close lets the held tasks and handlers go on.
 */
#include "application/screens/confirm_dialog.h"

#include "application/game_app.h"
#include "effects/trans_cross.h"
#include "engine/mouse.h"
#include "platform/dialog.h"

namespace {

// The box and the buttons in the parts picture and on the screen; pure green is transparent.
constexpr i32 kBoxX = 124, kBoxY = 172, kBoxWidth = 392, kBoxHeight = 136;
// The parts picture holds the box in rows 0 to 135 and the four button images in one strip from
// row 137.
constexpr i32 kButtonWidth = 88, kButtonHeight = 43, kButtonRow = 137;
// The strip runs yes lit, no lit, yes dark, no dark, each 88 pixels wide: 0, 88, 176, 264.
constexpr i32 kYesX = 193, kYesY = 237, kYesLit = 0, kYesDark = 176;
constexpr i32 kNoX = 369, kNoY = 238, kNoLit = 88, kNoDark = 264;

// Strictly inside the button on all four sides.
bool InButton(i32 x, i32 y, i32 left, i32 top) {
  // For the yes button at x 193 this accepts 194 to 280; the edge pixels 193 and 281 are outside.
  return x > left && x < left + kButtonWidth && y > top && y < top + kButtonHeight;
}

}  // namespace

CConfirmDialog::CConfirmDialog(CGameApp& app) : m_App(app) {
  CTask::SetName("CConfirmDialog");
  SetHandler(0, static_cast<CTask::Handler>(&CConfirmDialog::EventProc));
}

u32 CConfirmDialog::Ask(CDirectDrawSurface*, u32, const char* text, u32) {
  m_dwAnswer = kAnswerNo;
  // Esc and the close box answer Cancel, which reads as no.
  const int r = MessageBox(m_App.GetWindow().GetHandle(), text, "『トヴァレク』",
                           MB_OKCANCEL | MB_ICONINFORMATION);
  m_dwAnswer = r == IDOK ? kAnswerYes : kAnswerNo;
  // The return value is 1 for either answer, so callers must read GetAnswer to tell them apart.
  return 1;
}

void CConfirmDialog::EventProc() {
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  if (m_WaitLink.IsWaiting()) return;
  CDirectDrawSurface* back = m_App.GetDraw()->GetBackSurface();
  // The state is 0 at construction, which falls to the default case: the task does nothing until a
  // state is set.
  switch (m_nState) {
    case kStart:
      m_nState = kShown;
      return;
    case kShown:
      Draw(back);
      return;
    case kClosing:
      if (m_dwFade == 1) {
        CDirectDrawSurface* from = m_App.GetWorkSurface(2);
        CDirectDrawSurface* to = m_App.GetWorkSurface(1);
        // The current screen is copied first, so the fade starts from the dialog as last drawn.
        CopyWhole(from, back);
        CopyWhole(to, &m_Pictures[kFadeBackPicture]);
        m_App.CrossFade(from, to, 500, false, m_WaitLink);
      }
      // Set whether or not there was a fade. The next frame that gets past the wait check above
      // then runs Close, so a fade that holds the link finishes first.
      m_nState = kClosed;
      return;
    case kClosed:
      Close();
      return;
    default:
      return;
  }
}

u32 CConfirmDialog::Draw(CDirectDrawSurface* target) {
  CDirectDrawSurface* parts = &m_Pictures[kPartsPicture];
  target->Blt(0, 0, 800, 600, &m_Pictures[kBehindPicture], 0, 0, 0);
  target->Blt(kBoxX, kBoxY, kBoxWidth, kBoxHeight, parts, 0, 0, 1);
  // With no answer both buttons are drawn dark.
  target->Blt(kYesX, kYesY, kButtonWidth, kButtonHeight, parts,
              m_dwAnswer == kAnswerYes ? kYesLit : kYesDark, kButtonRow, 1);
  target->Blt(kNoX, kNoY, kButtonWidth, kButtonHeight, parts,
              m_dwAnswer == kAnswerNo ? kNoLit : kNoDark, kButtonRow, 1);
  return 1;
}

LRESULT CConfirmDialog::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  if (m_WaitLink.IsWaiting() || m_nState != kShown) return 0;
  if (msg == WM_MOUSEMOVE) {
    const MousePos p = g_Mouse.GetPos();
    const i32 x = static_cast<i32>(p.x), y = static_cast<i32>(p.y);
    // Cleared on every move, so a pointer that leaves a button takes its answer back and a click
    // beside the buttons does nothing.
    m_dwAnswer = kAnswerNone;
    if (InButton(x, y, kYesX, kYesY)) m_dwAnswer = kAnswerYes;
    if (InButton(x, y, kNoX, kNoY)) m_dwAnswer = kAnswerNo;
    return 0;
  }
  if (msg == WM_LBUTTONUP && m_dwAnswer != kAnswerNone) {
    // The click only changes the state; the pictures are released later, in EventProc's frames,
    // because the fade still needs them.
    m_nState = kClosing;
    return 1;
  }
  return 0;
}

void CConfirmDialog::Close() {
  for (CDirectDrawSurface& picture : m_Pictures) picture.Release();
  SetKill(1);
  SetRemovePending(1);
  m_App.GetTaskManager()->SetPauseRange(TASK_PRIORITY_SCREEN, TASK_PRIORITY_EFFECT, 0);
  m_App.GetWindow().GetMessageChain().DisableRange(MESSAGE_GROUP_DEFAULT, MESSAGE_GROUP_DEFAULT, 0);
  // The dialog itself stays waiting, so EventProc cannot run Close a second time while the task is
  // still listed.
  m_WaitLink.SetWaiting(1);
  m_WaitLink.WakeTarget();
}
