#pragma once
// The program's yes/no question: a modal OK/Cancel message box whose answer the caller reads at
// once. The object also holds a drawn yes/no dialog, two buttons over a picture with a fade back
// when it closes; no question of the program starts it or loads its pictures.
#include <array>

#include "engine/direct_draw_surface.h"
#include "engine/message_handler.h"
#include "engine/task.h"

class CGameApp;

class CConfirmDialog : public CTask, public CMessageHandler {
 public:
  static constexpr u32 kAnswerNone = 0;
  static constexpr u32 kAnswerNo = 1;
  static constexpr u32 kAnswerYes = 2;
  // The drawn dialog's states.
  enum State : i32 { kStart = 1, kShown = 2, kClosing = 3, kClosed = 4 };
  // Its pictures.
  enum Picture { kFadeBackPicture, kBehindPicture, kPartsPicture };

  explicit CConfirmDialog(CGameApp& app);

  // Asks; 1. The background, fade and flags are not used by the message box.
  u32 Ask(CDirectDrawSurface* background, u32 fade, const char* text, u32 flags);
  u32 GetAnswer() const { return m_dwAnswer; }
  void SetAnswer(u32 answer) { m_dwAnswer = answer; }
  CWaitLink& GetWaitLink() { return m_WaitLink; }

  // The drawn dialog: its pictures go, it leaves the task list and the message chain, resumes
  // the screens, the game and the effects and the screens' handlers, and wakes its waiter.
  void Close();
  // The picture behind, the box and the two buttons, each lit by the answer; 1.
  u32 Draw(CDirectDrawSurface* target);
  void EventProc();
  // The pointer over a button makes it the answer; a click with an answer closes the dialog and
  // goes to no other handler (1).
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class CConfirmDialogProbe;

  CGameApp& m_App;
  CWaitLink m_WaitLink;
  std::array<CDirectDrawSurface, 3> m_Pictures;
  i32 m_nState = 0;
  u32 m_dwAnswer = kAnswerNone;
  // 1: the dialog fades back to the first picture when it closes.
  u32 m_dwFade = 0;
};
