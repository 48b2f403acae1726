// The per-frame sweeps over a task list: a handler called on every task, then the killed ones
// unlinked. They are kept apart from the list's other members because they run once per task
// per frame (a weather effect lists thousands) and walk every list the same way.
#include "engine/task.h"
#include "engine/task_manager.h"

void CTask::Dispatch(u32 n) {
  if (m_dwKill || m_dwPause) return;
  // Slots end at 16; a number past them calls nothing rather than a stray pointer.
  if (n >= kHandlerCount) return;
  Handler handler = m_Handler[n];
  (this->*handler)();
}

void CTaskManager::Run(u32 n) {
  m_dwQueued = 0;
  for (CTask* t = &HeadTask; t; t = t->m_pNext) t->Dispatch(n);
  RemoveKilled();
}

void CTaskManager::RemoveKilled() {
  for (CTask* t = HeadTask.m_pNext; t != &TailTask;) {
    CTask* next = t->m_pNext;
    if (t->m_dwKill) {
      t->m_dwKill = 0;
      t->m_dwPause = 0;
      RemoveTask(t);
    }
    t = next;
  }
}
