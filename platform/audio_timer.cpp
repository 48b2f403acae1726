// The one-shot timers: a thread with a queue of deadlines, or the test's hand-fired timers.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/audio.h"

namespace plat {

namespace {

// One thread, started by the first Set, runs the callbacks one at a time. m_lock guards the queue
// and the flags and is let go round each callback, so a callback may itself call Set or Kill.
class ThreadTimers : public TimerService {
 public:
  ~ThreadTimers() override {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_quit = true;
    }
    m_wake.notify_all();
    // Joined after the lock is released, since Run needs it to see m_quit. A callback in progress
    // finishes first; timers still armed are dropped.
    if (m_thread.joinable()) m_thread.join();
  }

  u32 Set(u32 delay, LPTIMECALLBACK callback, std::uintptr_t user) override {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    const u32 id = NextId();
    m_armed.push_back({id, Clock::now() + std::chrono::milliseconds(delay), callback, user});
    // The new deadline may come before the one Run sleeps towards: with 500 ms left to wait, a 10
    // ms timer must make it choose again.
    m_wake.notify_all();
    return id;
  }

  u32 Kill(u32 id) override {
    std::lock_guard<std::mutex> lock(m_lock);
    // A timer leaves the queue before its callback starts, so killing it from then on gives
    // MMSYSERR_INVALPARAM and does not stop the callback.
    return std::erase_if(m_armed, [id](const Timer& t) { return t.id == id; })
               ? MMSYSERR_NOERROR
               : MMSYSERR_INVALPARAM;
  }

  void WaitForCallbacks(std::uintptr_t user) override {
    std::unique_lock<std::mutex> lock(m_lock);
    // A callback that waited here would wait for itself, as m_running stays true until it returns.
    if (std::this_thread::get_id() == m_thread.get_id()) return;
    // Only a running callback of this user is waited for; timers still armed can fire later unless
    // killed first.
    m_idle.wait(lock, [&] { return !m_running || m_runningUser != user; });
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    u32 id;
    Clock::time_point due;
    LPTIMECALLBACK callback;
    std::uintptr_t user;
  };

  u32 NextId() {
    // Zero is skipped when the counter wraps, because timeSetEvent returns 0 for failure.
    if (++m_lastId == 0) ++m_lastId;
    return m_lastId;
  }

  void Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_quit) {
      if (m_armed.empty()) {
        m_wake.wait(lock);
        continue;
      }
      auto first = std::min_element(m_armed.begin(), m_armed.end(),
                                    [](const Timer& a, const Timer& b) { return a.due < b.due; });
      if (first->due > Clock::now()) {
        // A copy: arming another timer while this thread waits may move the queue.
        const Clock::time_point due = first->due;
        m_wake.wait_until(lock, due);
        continue;
      }
      // Copied and erased before unlocking: the callback may arm timers and move the queue, and a
      // one-shot timer must not be found again.
      const Timer timer = *first;
      m_armed.erase(first);
      m_running = true;
      m_runningUser = timer.user;
      lock.unlock();
      timer.callback(timer.id, 0, timer.user, 0, 0);
      lock.lock();
      m_running = false;
      m_idle.notify_all();
    }
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::thread m_thread;
  std::vector<Timer> m_armed;
  u32 m_lastId = 0;
  bool m_running = false;
  std::uintptr_t m_runningUser = 0;
  bool m_quit = false;
};

TimerService* g_installedTimers = nullptr;

TimerService& Timers() {
  if (g_installedTimers) return *g_installedTimers;
  static ThreadTimers timers;
  return timers;
}

}  // namespace

u32 ManualTimers::Set(u32, LPTIMECALLBACK callback, std::uintptr_t user) {
  const u32 id = m_nextId++;
  m_armed.push_back({id, callback, user});
  return id;
}

u32 ManualTimers::Kill(u32 id) {
  return std::erase_if(m_armed, [id](const Timer& t) { return t.id == id; }) ? MMSYSERR_NOERROR
                                                                             : MMSYSERR_INVALPARAM;
}

// The ids are collected first, so a timer armed by a callback waits for the next FireAll. If A's
// callback kills B, B is skipped and not counted.
int ManualTimers::FireAll() {
  std::vector<u32> due;
  for (const Timer& t : m_armed) due.push_back(t.id);
  int fired = 0;
  // A callback may kill or arm timers: each one runs only while it is still armed.
  for (u32 id : due) {
    auto found =
        std::find_if(m_armed.begin(), m_armed.end(), [id](const Timer& t) { return t.id == id; });
    if (found == m_armed.end()) continue;
    const Timer timer = *found;
    m_armed.erase(found);
    timer.callback(timer.id, 0, timer.user, 0, 0);
    ++fired;
  }
  return fired;
}

void SetTimerService(TimerService* service) { g_installedTimers = service; }

}  // namespace plat

u32 timeSetEvent(u32 delay, u32, LPTIMECALLBACK callback, std::uintptr_t user, u32) {
  return plat::Timers().Set(delay, callback, user);
}

u32 timeKillEvent(u32 id) { return plat::Timers().Kill(id); }

void timeWaitForCallbacks(std::uintptr_t user) { plat::Timers().WaitForCallbacks(user); }
