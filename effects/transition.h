#pragma once
// The common shape of every screen transition and picture effect: a task that runs once per
// frame from Start to its end, draws into a target surface, can be cut short by Enter or a
// mouse button release, and wakes the task that waits on it.
#include "engine/message_handler.h"
#include "engine/task.h"
#include "platform/types.h"

class CArcFile;
class CMessageChain;
class CTaskManager;

// The application's transition-running flag: while it is 1 the weather effects keep their
// background and the game window ignores F2.
class TransitionBusyFlag {
 public:
  void Set(u32 busy) { m_dwBusy = busy; }
  u32 Get() const { return m_dwBusy; }

 private:
  u32 m_dwBusy = 0;
};

// What every transition takes from the application: where it lists itself, the chain its
// messages come from, the picture archive, the screen size and the running flag.
struct TransitionEnv {
  CTaskManager* tasks = nullptr;
  CMessageChain* chain = nullptr;
  CArcFile* pict = nullptr;  // Pict.arc
  i32 width = 800;
  i32 height = 600;
  TransitionBusyFlag* busy = nullptr;
};

// A duration as every transition stores it: 0 would divide by zero, so it is 1.
inline u32 NonZeroDuration(u32 ms) { return ms ? ms : 1; }

// Milliseconds from `start` to `now` of a u32 clock, modulo 2^32, so the clock's wrap after 49
// days does not matter: compare the result, never start + time with now.
inline u32 ElapsedSince(u32 start, u32 now) { return now - start; }

// The step arithmetic of a range of R levels (or cells, strips, pixels) over t milliseconds:
// ⌊t ÷ R⌋ ms per step and ⌊R ÷ t⌋ levels per step, each at least 1.
struct StepTimer {
  u32 start = 0;
  u32 duration = 1;
  u32 msPerStep = 1;
  u32 levelsPerStep = 1;

  // Stores the duration (0 as 1), the two quotients and now as the start time.
  void Start(u32 ms, u32 range);
  void Restart();
  // Milliseconds since the start, modulo 2^32, so the clock's wrap does not matter.
  u32 Elapsed() const;
  // Whole steps since the start.
  u32 Steps() const;
  // steps × levels per step, at most `last`.
  u32 Level(u32 steps, u32 last) const;
};

class CTransition : public CTask, public CMessageHandler {
 public:
  explicit CTransition(const TransitionEnv& env);
  ~CTransition() override = default;

  // Sets the skip request on the key-up of Enter or a button release while skippable.
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;
  void SetSkippable(i32 value) { m_nSkippable = value; }
  CWaitLink& GetWaitLink() { return m_WaitLink; }

 protected:
  // Handler 0: the shared prologue (woken, waiting, skip request), then Frame.
  void EventProc();
  // The last steps of a Start that begins: keeps the wake flag, registers the handler, lists
  // the task, clears the skip request and raises the running flag.
  void Begin(i32 wake);
  // Begin without raising the running flag.
  void List(i32 wake);
  // Wakes the waiter when asked to, kills the task, unregisters the handler, lowers the flag.
  void End();
  // The class's frame after the prologue.
  virtual void Frame() = 0;
  // The class's end routine: final drawing and release of its work objects, then End.
  virtual void Finish() { End(); }
  // Called when a message has just set the skip request.
  virtual void OnSkipRequest() {}

  const TransitionEnv& Env() const { return m_Env; }
  i32 ScreenWidth() const { return m_Env.width; }
  i32 ScreenHeight() const { return m_Env.height; }

 private:
  const TransitionEnv& m_Env;
  CWaitLink m_WaitLink;
  i32 m_nSkipRequest = 0;
  i32 m_nSkippable = 1;
  i32 m_nWake = 0;
};
