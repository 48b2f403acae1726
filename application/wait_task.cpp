#include "application/wait_task.h"

#include "engine/message_chain.h"
#include "engine/task_manager.h"
#include "platform/clock.h"

CWaitTask::CWaitTask(CTaskManager* tasks, CMessageChain* chain) : m_pTasks(tasks), m_pChain(chain) {
  CTask::SetName("CWaitTask");
  SetHandler(0, static_cast<CTask::Handler>(&CWaitTask::EventProc));
}

void CWaitTask::Start(u32 ms) {
  m_dwWakeOnEnd = 1;
  m_dwStartTime = timeGetTime();
  m_dwDuration = ms;
  m_pChain->Register(this, MESSAGE_KIND_SCREEN);
  // Started again in the sweep that ended it, the task is still listed with its kill flag set:
  // clearing the flag keeps it from being unlinked after the sweep.
  SetKill(0);
  m_pTasks->AddTask(this, TASK_PRIORITY_NORMAL);
  m_WaitLink.SetWaiting(0);
  m_dwSkipRequest = 0;
  m_dwSkipped = 0;
}

void CWaitTask::EventProc() {
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  if (m_WaitLink.IsWaiting()) return;
  if (m_dwSkipRequest == 1) {
    m_dwSkipRequest = 0;
    End();
    return;
  }
  // Unsigned difference: the wrap of the millisecond counter does not matter.
  if (timeGetTime() - m_dwStartTime >= m_dwDuration) End();
}

void CWaitTask::End() {
  if (m_dwWakeOnEnd == 1) m_WaitLink.WakeTarget();
  SetKill(1);
  SetRemovePending(1);
  m_WaitLink.SetWaiting(1);
}

LRESULT CWaitTask::WndProc(HWND, u32 msg, WPARAM wParam, LPARAM) {
  if (m_WaitLink.IsWaiting()) return 0;
  const bool skip = (msg == WM_KEYUP && wParam == VK_RETURN) || msg == WM_LBUTTONUP;
  if (skip && m_dwSkippable == 1) {
    m_dwSkipped = 1;
    m_dwSkipRequest = 1;
  }
  return 0;
}
