#pragma once
// A task: an object the task manager calls once per frame through a numbered handler. Derived
// classes store their handlers in slots 0 (first sweep) and 1 (second sweep).
#include <string>

#include "platform/types.h"

inline constexpr u32 TASK_PRIORITY_SCREEN = 0x70000000;
inline constexpr u32 TASK_PRIORITY_NORMAL = 0x80000000;
inline constexpr u32 TASK_PRIORITY_EFFECT = 0x90000000;
inline constexpr u32 TASK_PRIORITY_MESSAGE = 0xA0000000;
inline constexpr u32 TASK_PRIORITY_FLIP = 0xFFFFFFFE;

class CTaskManager;

class CTask {
 public:
  // A handler of a derived class, stored as static_cast<CTask::Handler>(&X::EventProc).
  using Handler = void (CTask::*)();
  static constexpr u32 kHandlerCount = 16;

  CTask();
  virtual ~CTask() = default;
  CTask(const CTask&) = delete;
  CTask& operator=(const CTask&) = delete;

  virtual void Dispatch(u32 n);
  void InsertAfter(CTask* task);
  void SetName(const std::string& name) { m_strName = name; }

  const std::string& GetName() const { return m_strName; }
  void SetHandler(u32 n, Handler handler);
  void SetKill(u32 flag) { m_dwKill = flag; }
  u32 GetKill() const { return m_dwKill; }
  u32 GetPriority() const { return m_dwPriority; }
  // The following task in the list; null after TailTask.
  CTask* GetNext() const { return m_pNext; }

 private:
  friend class CTaskManager;
  friend struct CTaskProbe;
  void EmptyHandler() {}

  u32 m_dwPause;
  u32 m_dwKill;
  u32 m_dwOwned;
  std::string m_strName;
  Handler m_Handler[kHandlerCount];
  u32 m_dwPriority;
  CTask* m_pNext;
  CTask* m_pPrev;
};

// How a task waits for another one to end: the waited-for task wakes its target at its end.
class CWaitLink {
 public:
  void SetTarget(CWaitLink* link) { m_pTarget = link; }
  CWaitLink* GetTarget() const { return m_pTarget; }
  void SetWaiting(u8 waiting) { m_bWaiting = waiting; }
  u8 IsWaiting() const { return m_bWaiting; }
  void SetWoken(u8 woken) { m_bWoken = woken; }
  u8 IsWoken() const { return m_bWoken; }
  void WakeTarget();

 private:
  CWaitLink* m_pTarget = nullptr;
  u8 m_bWaiting = 0;
  u8 m_bWoken = 0;
};
