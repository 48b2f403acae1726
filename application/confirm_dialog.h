#pragma once
// The program's yes/no question: a modal OK/Cancel message box whose answer the caller reads at
// once. The object is a task and a message handler like every screen, but no question lists it.
#include "engine/message_handler.h"
#include "engine/task.h"

class CDirectDrawSurface;

class CConfirmDialog : public CTask, public CMessageHandler {
 public:
  static constexpr u32 kAnswerNone = 0;
  static constexpr u32 kAnswerNo = 1;
  static constexpr u32 kAnswerYes = 2;

  CConfirmDialog() { CTask::SetName("CConfirmDialog"); }
  LRESULT WndProc(HWND, u32, WPARAM, LPARAM) override { return 0; }

  // Asks; 1. The background, fade and flags are not used by the message box.
  u32 Ask(CDirectDrawSurface* background, u32 fade, const char* text, u32 flags);
  u32 GetAnswer() const { return m_dwAnswer; }
  void SetAnswer(u32 answer) { m_dwAnswer = answer; }
  CWaitLink& GetWaitLink() { return m_WaitLink; }

 private:
  CWaitLink m_WaitLink;
  u32 m_dwAnswer = kAnswerNone;
};
