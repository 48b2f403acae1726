#pragma once
// The millisecond clock of the frame limiter, the transitions, the weather and the fades.
#include "platform/types.h"

// timeGetTime when the fine timer is in use, else GetTickCount.
u32 GetTime();

// Asks for 1 ms timer resolution for the whole run and decides which clock GetTime reads.
class CTimePeriod {
 public:
  CTimePeriod();
  ~CTimePeriod();
  CTimePeriod(const CTimePeriod&) = delete;
  CTimePeriod& operator=(const CTimePeriod&) = delete;

  u32 GetResolution() const { return m_dwResolution; }
  u32 UsesTimeGetTime() const { return m_dwUseTimeGetTime; }

 private:
  u32 m_dwResolution = 0;
  u32 m_dwUseTimeGetTime = 0;
};

extern CTimePeriod g_TimePeriod;
