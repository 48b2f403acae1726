/*
 * Forwards the global time calls to the clock in an atomic pointer; the local date bypasses it and
 * follows the system.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace plat {

u32 RealClock::Now() {
  using namespace std::chrono;
  // Keeps the low 32 bits: 4294967296 ms, about 49.7 days, reads as 0.
  return static_cast<u32>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void RealClock::Sleep(u32 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

namespace {
RealClock g_realClock;
std::atomic<Clock*> g_clock{&g_realClock};
}  // namespace

// The clock is borrowed, not owned, and must outlive its installation.
void SetClock(Clock* clock) { g_clock.store(clock ? clock : &g_realClock); }

Clock& GetClock() { return *g_clock.load(); }

LocalDateTime GetLocalDateTime() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_year 124 and tm_mon 0 become year 2024, month 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace plat

u32 timeGetTime() { return plat::GetClock().Now(); }
u32 GetTickCount() { return plat::GetClock().Now(); }
void Sleep(u32 ms) { plat::GetClock().Sleep(ms); }
u32 timeBeginPeriod(u32 period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
u32 timeEndPeriod(u32 period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
u32 TimerMinPeriod() { return 1; }
