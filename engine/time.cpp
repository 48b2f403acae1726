/*
 * Holds 1 ms timer resolution for g_TimePeriod's lifetime and picks GetTime's clock once.
 */
#include "engine/time.h"

#include "platform/clock.h"

CTimePeriod g_TimePeriod;

CTimePeriod::CTimePeriod() {
  m_dwResolution = TimerMinPeriod();
  // 9 selects timeGetTime, 10 selects GetTickCount.
  m_dwUseTimeGetTime = m_dwResolution < 10 ? 1 : 0;
  timeBeginPeriod(1);
}

CTimePeriod::~CTimePeriod() { timeEndPeriod(1); }

u32 GetTime() { return g_TimePeriod.UsesTimeGetTime() ? timeGetTime() : GetTickCount(); }
