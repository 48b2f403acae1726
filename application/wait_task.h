#pragma once
// The screens' timed wait: a task that ends after a number of milliseconds or, when skippable,
// at the player's Enter or click, and then wakes the task that waits on it.
#include "engine/message_handler.h"
#include "engine/task.h"

class CMessageChain;
class CTaskManager;

class CWaitTask : public CTask, public CMessageHandler {
 public:
  CWaitTask(CTaskManager* tasks, CMessageChain* chain);

  // Lists the task and starts the wait; the caller then sets skippable and points the wait
  // link at its own.
  void Start(u32 ms);
  void SetSkippable(u32 skippable) { m_dwSkippable = skippable; }
  void End();
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  // 1 when the player ended the wait.
  u32 GetSkipped() const { return m_dwSkipped; }
  CWaitLink& GetWaitLink() { return m_WaitLink; }

 private:
  CTaskManager* m_pTasks;
  CMessageChain* m_pChain;
  CWaitLink m_WaitLink;
  u32 m_dwSkipRequest = 0;
  u32 m_dwSkippable = 0;
  u32 m_dwWakeOnEnd = 0;
  u32 m_dwDuration = 0;
  u32 m_dwStartTime = 0;
  u32 m_dwSkipped = 0;
};
