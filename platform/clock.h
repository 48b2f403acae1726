#pragma once
// Millisecond time as the system sees it: one injectable clock behind timeGetTime, GetTickCount
// and Sleep. Counts are u32 and wrap. Tests install a VirtualClock that only moves when told.
#include <atomic>

#include "platform/types.h"

namespace plat {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual u32 Now() = 0;
  virtual void Sleep(u32 ms) = 0;
};

// Milliseconds of the host's monotonic clock.
class RealClock : public Clock {
 public:
  u32 Now() override;
  void Sleep(u32 ms) override;
};

// A clock that moves only through Advance, Set and Sleep (which advances it at once).
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(u32 start = 0) : m_now(start) {}
  u32 Now() override { return m_now.load(); }
  void Sleep(u32 ms) override { Advance(ms); }
  void Advance(u32 ms) { m_now.fetch_add(ms); }
  void Set(u32 ms) { m_now.store(ms); }

 private:
  std::atomic<u32> m_now;
};

// Installs the clock every time function reads; nullptr restores the real clock.
void SetClock(Clock* clock);
Clock& GetClock();

// Sets the clock for the lifetime of a scope (tests).
class ScopedClock {
 public:
  explicit ScopedClock(Clock* clock) { SetClock(clock); }
  ~ScopedClock() { SetClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

struct LocalDateTime {
  int year, month, day, hour, minute, second;
};
LocalDateTime GetLocalDateTime();

}  // namespace plat

inline constexpr u32 TIMERR_NOERROR = 0;
inline constexpr u32 TIMERR_NOCANDO = 97;

u32 timeGetTime();
u32 GetTickCount();
void Sleep(u32 ms);
// Timer resolution requests: the host clock already gives milliseconds, so any period from 1 ms
// is granted; 0 is refused as it is by the multimedia timer.
u32 timeBeginPeriod(u32 period);
u32 timeEndPeriod(u32 period);
// The finest period the timer offers, in ms.
u32 TimerMinPeriod();
