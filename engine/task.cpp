/*
 * Starts a task with each handler slot pointing at an empty method, so Dispatch can call a slot
 * without testing it for null.
 */
#include "engine/task.h"

CTask::CTask()
    : m_dwPause(0),
      m_dwKill(0),
      m_dwOwned(0),
      m_strName("DefaultName"),
      m_dwPriority(0),
      m_pNext(nullptr),
      m_pPrev(nullptr) {
  for (Handler& h : m_Handler) h = &CTask::EmptyHandler;
}

void CTask::InsertAfter(CTask* task) {
  task->m_pNext = m_pNext;
  // The old follower is relinked while m_pNext still points to it.
  if (m_pNext) m_pNext->m_pPrev = task;
  m_pNext = task;
  task->m_pPrev = this;
}

void CTask::SetHandler(u32 n, Handler handler) {
  if (n < kHandlerCount) m_Handler[n] = handler ? handler : &CTask::EmptyHandler;
}

void CWaitLink::WakeTarget() {
  if (!m_pTarget) return;
  m_pTarget->m_bWoken = 1;
  m_pTarget = nullptr;
}
