#pragma once
// Friends of engine classes that let tests look at state the program itself never reads back.
#include <vector>

#include "engine/direct_draw_manager.h"
#include "engine/task_manager.h"

// The task list and the fields of a task that only the manager reads.
struct CTaskProbe {
  static CTask* Head(CTaskManager& m) { return &m.HeadTask; }
  static CTask* Tail(CTaskManager& m) { return &m.TailTask; }
  static i32 FrameDepth(const CTaskManager& m) { return m.m_iFrameDepth; }
  static CTask* Next(const CTask& t) { return t.m_pNext; }
  static u32 Owned(const CTask& t) { return t.m_dwOwned; }
  static u32 Pause(const CTask& t) { return t.m_dwPause; }
  static void SetPause(CTask& t, u32 flag) { t.m_dwPause = flag; }
};

// The registry of surfaces the manager rebuilds.
struct CDirectDrawManagerProbe {
  static const std::vector<CDirectDrawSurface*>& Surfaces() {
    return CDirectDrawManager::g_SurfaceList;
  }
};
