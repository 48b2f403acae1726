#pragma once
// A one-shot multimedia timer at the device's finest period.
#include <cstdint>

#include "platform/audio.h"
#include "platform/types.h"

class CMMTimer {
 public:
  CMMTimer();
  virtual ~CMMTimer();
  CMMTimer(const CMMTimer&) = delete;
  CMMTimer& operator=(const CMMTimer&) = delete;

  void Set(u32 delay, LPTIMECALLBACK callback, std::uintptr_t user);
  void Kill();
  u32 GetId() const { return m_dwTimerId; }

 private:
  u32 m_dwTimerId = 0;
  u32 m_dwResolution;
};
