/*
 * Arms timer events that fire once, so repetition needs a new Set; destruction kills the pending
 * event before ending the timer period.
 */
#include "engine/sound/mm_timer.h"

#include "platform/clock.h"

CMMTimer::CMMTimer() : m_dwResolution(TimerMinPeriod()) { timeBeginPeriod(m_dwResolution); }

CMMTimer::~CMMTimer() {
  Kill();
  timeEndPeriod(m_dwResolution);
}

void CMMTimer::Set(u32 delay, LPTIMECALLBACK callback, std::uintptr_t user) {
  m_dwTimerId = timeSetEvent(delay, m_dwResolution, callback, user, TIME_ONESHOT);
}

void CMMTimer::Kill() {
  timeKillEvent(m_dwTimerId);
  m_dwTimerId = 0;
}
