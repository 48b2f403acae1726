/*
 * Carries a timed effect from start to end and does its step arithmetic. Begin lists the task and
 * its message handler, then EventProc runs each frame and hands over to the subclass's Frame. A
 * skip message only leaves a request, which the next EventProc turns into Finish. End leaves the
 * task waiting, which silences both entry points until List clears it.
 */
#include "effects/transition.h"

#include <algorithm>

#include "engine/message_chain.h"
#include "engine/task_manager.h"
#include "engine/time.h"

void StepTimer::Start(u32 ms, u32 range) {
  range = std::max<u32>(range, 1);
  duration = NonZeroDuration(ms);
  // 1000 ms over 256 levels gives 3 ms a step and 1 level; 100 ms gives 1 ms and 2 levels.
  msPerStep = std::max<u32>(duration / range, 1);
  levelsPerStep = std::max<u32>(range / duration, 1);
  Restart();
}

void StepTimer::Restart() { start = GetTime(); }

u32 StepTimer::Elapsed() const { return ElapsedSince(start, GetTime()); }

u32 StepTimer::Steps() const { return Elapsed() / msPerStep; }

u32 StepTimer::Level(u32 steps, u32 last) const {
  // The product is taken in 64 bits so that a late frame cannot wrap below `last`.
  return static_cast<u32>(std::min<u64>(u64{steps} * levelsPerStep, last));
}

CTransition::CTransition(const TransitionEnv& env) : m_Env(env) {
  SetHandler(0, static_cast<CTask::Handler>(&CTransition::EventProc));
}

LRESULT CTransition::WndProc(HWND, u32 msg, WPARAM wParam, LPARAM) {
  if (m_WaitLink.IsWaiting()) return 0;
  const bool skip =
      (msg == WM_KEYUP && wParam == VK_RETURN) || msg == WM_LBUTTONUP || msg == WM_RBUTTONUP;
  if (skip && m_nSkippable == 1) {
    m_nSkipRequest = 1;
    OnSkipRequest();
  }
  return 0;
}

void CTransition::EventProc() {
  // A wake clears the waiting state before it is tested, so the frame runs in this same call.
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  if (m_WaitLink.IsWaiting()) return;
  if (m_nSkipRequest) {
    m_nSkipRequest = 0;
    Finish();
    return;
  }
  Frame();
}

void CTransition::Begin(i32 wake) {
  List(wake);
  m_Env.busy->Set(1);
}

void CTransition::List(i32 wake) {
  m_nWake = wake;
  m_Env.chain->Register(this, MESSAGE_KIND_SCREEN);
  // Started again in the sweep that ended it, the task is still listed with its kill flag set:
  // clearing the flag keeps it from being unlinked after the sweep.
  SetKill(0);
  m_Env.tasks->AddTask(this, TASK_PRIORITY_NORMAL);
  m_WaitLink.SetWaiting(0);
  m_nSkipRequest = 0;
}

void CTransition::End() {
  if (m_nWake == 1) m_WaitLink.WakeTarget();
  SetKill(1);
  SetRemovePending(1);
  m_WaitLink.SetWaiting(1);
  m_Env.busy->Set(0);
}
