#pragma once
// The list of tasks, ordered by priority between two sentinels, and its per-frame sweeps.
// Owned tasks are destroyed by the manager once unlinked, at a frame's end.
#include <vector>

#include "engine/task.h"
#include "platform/types.h"

class CTaskManager {
 public:
  CTaskManager();
  virtual ~CTaskManager();
  CTaskManager(const CTaskManager&) = delete;
  CTaskManager& operator=(const CTaskManager&) = delete;

  // 0 added, 1 priority refused (0 and 0xFFFFFFFF belong to the sentinels), 2 already listed.
  u32 AddTask(CTask* task, u32 priority);
  u32 AddOwnedTask(CTask* task, u32 priority, u32 owned);
  u32 Contains(CTask* task) const;
  void SetPauseRange(u32 lo, u32 hi, u32 flag);
  void BeginFrame();
  void Run(u32 n);
  void EndFrame();
  // 0 unlinked, 1 HeadTask, 2 TailTask, 3 unlinked and queued for destruction.
  u32 RemoveTask(CTask* task);
  void RemoveKilled();
  void RemoveAll();
  void PurgeDeleted();
  // HeadTask: the weather effects walk their particle lists from it to retire a surplus.
  CTask* GetHead() { return &HeadTask; }

 private:
  friend struct CTaskProbe;
  void Queue(CTask* task);

  CTask HeadTask;
  CTask TailTask;
  std::vector<CTask*> m_DeleteQueue;
  i32 m_iFrameDepth = 0;
  u32 m_dwQueued = 0;
};
