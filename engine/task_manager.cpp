#include "engine/task_manager.h"

#include <memory>

CTaskManager::CTaskManager() {
  HeadTask.SetName("HeadTask");
  TailTask.SetName("TailTask");
  HeadTask.m_dwPriority = 0;
  TailTask.m_dwPriority = 0xFFFFFFFF;
  HeadTask.InsertAfter(&TailTask);
}

// Listed tasks are left alone: they may already be gone (a screen that is a member of the
// application dies before the application's manager).
CTaskManager::~CTaskManager() { PurgeDeleted(); }

u32 CTaskManager::AddTask(CTask* task, u32 priority) {
  // Priority 0 is HeadTask's own, as 0xFFFFFFFF is TailTask's: both are refused.
  if (priority == 0xFFFFFFFF || priority == 0) return 1;
  CTask* after = &HeadTask;
  if (!task->m_pNext && !task->m_pPrev) {
    // Never listed, so not in this list: the list is in priority order, so the place is found
    // at the first task of the same or a higher priority (a weather effect adds thousands).
    while (after->m_pNext && after->m_pNext->m_dwPriority < priority) after = after->m_pNext;
  } else {
    // One walk serves both the search for the task and for the last node of lower priority.
    for (CTask* t = &HeadTask; t; t = t->m_pNext) {
      if (t == task) return 2;
      if (t->m_dwPriority < priority) after = t;
    }
  }
  task->m_dwPriority = priority;
  after->InsertAfter(task);
  return 0;
}

u32 CTaskManager::AddOwnedTask(CTask* task, u32 priority, u32 owned) {
  u32 result = AddTask(task, priority);
  if (result == 0) task->m_dwOwned = owned;
  return result;
}

u32 CTaskManager::Contains(CTask* task) const {
  for (const CTask* t = &HeadTask; t; t = t->m_pNext) {
    if (t == task) return 1;
  }
  return 0;
}

void CTaskManager::SetPauseRange(u32 lo, u32 hi, u32 flag) {
  for (CTask* t = &HeadTask; t; t = t->m_pNext) {
    if (lo <= t->m_dwPriority && t->m_dwPriority <= hi) t->m_dwPause = flag;
  }
}

void CTaskManager::BeginFrame() { ++m_iFrameDepth; }

void CTaskManager::EndFrame() {
  --m_iFrameDepth;
  if (m_dwQueued == 0) PurgeDeleted();
}

u32 CTaskManager::RemoveTask(CTask* task) {
  if (!task->m_pNext) return 2;
  if (!task->m_pPrev) return 1;
  task->m_pPrev->m_pNext = task->m_pNext;
  task->m_pNext->m_pPrev = task->m_pPrev;
  if (!task->m_dwOwned) return 0;
  Queue(task);
  return 3;
}

void CTaskManager::RemoveAll() {
  for (CTask* t = &HeadTask; t;) {
    CTask* next = t->m_pNext;
    t->m_dwKill = 0;
    if (t->m_pNext && t->m_pPrev) RemoveTask(t);
    t = next;
  }
  PurgeDeleted();
}

void CTaskManager::PurgeDeleted() {
  std::vector<CTask*> queued;
  queued.swap(m_DeleteQueue);
  for (CTask* t : queued) std::unique_ptr<CTask> destroyed(t);
}

void CTaskManager::Queue(CTask* task) {
  task->m_dwOwned = 0;
  m_DeleteQueue.push_back(task);
  m_dwQueued = 1;
}
