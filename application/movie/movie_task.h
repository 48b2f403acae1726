#pragma once
// What the two movie players share: a task of normal priority with a message handler and a
// wait link, that suspends the presenter while the movie owns the window, is skipped by Enter or
// a click when allowed, and at its end resumes the presenter and wakes the task that waits.
#include "engine/message_handler.h"
#include "engine/task.h"
#include "platform/types.h"
#include "platform/window.h"

class CZELApp;

class CMovieTask : public CTask, public CMessageHandler {
 public:
  explicit CMovieTask(CZELApp& app);

  void SetSkippable(u32 skippable) { m_dwSkippable = skippable; }
  CWaitLink& GetWaitLink() { return m_WaitLink; }
  bool IsListed();
  // Listed and not waiting on its own wait link.
  bool IsActive();

 protected:
  // True when `file` opens for reading; else the missing-file message with `caption`.
  bool CheckFile(const char* file, const char* caption);
  // The message a player shows when the movie cannot start.
  void ShowStartError(const char* caption);
  // Registers the handler, lists the task and suspends the presenter.
  void List();
  // Wait-link bookkeeping at the top of a frame: true while the task waits.
  bool Waiting();
  // Enter's key-up or the left button's release while the movie may be skipped.
  bool IsSkipInput(u32 msg, WPARAM wParam) const;
  // Resumes the presenter, wakes the waiting task when asked to, and leaves the list.
  void End();

  CZELApp& m_App;
  HWND MainWindow();
  u32 m_dwSkippable = 0;
  u32 m_dwWakeOnEnd = 1;

 private:
  CWaitLink m_WaitLink;
};
