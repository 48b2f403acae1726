#pragma once
// Frame pacing: the frame length in 16.16 fixed-point milliseconds, so that 30 frames take
// exactly 1000 ms (33, 33, 34, ...). A late frame skips its sleep; a frame more than 250 ms
// late restarts the schedule from now.
#include "platform/types.h"

class CFpsTimer {
 public:
  static constexpr u32 kLateLimit = 250;

  CFpsTimer() = default;
  // 0: no waiting at all.
  void SetFps(u32 fps);
  void Wait();

 private:
  u32 m_dwFps = 60;
  u32 m_dwPeriod = 65536000 / 60;
  u32 m_dwLast = 0;
  u32 m_dwFraction = 0;
};

class CFrameLimiter {
 public:
  CFrameLimiter() = default;
  virtual ~CFrameLimiter() = default;
  virtual void Reserved() {}

  void SetFps(u32 fps) { m_FpsTimer.SetFps(fps); }
  void Wait() { m_FpsTimer.Wait(); }

 private:
  CFpsTimer m_FpsTimer;
};
