#pragma once
// The engine's lock: recursive, so the owning thread may enter again.
#include <mutex>

class CCriticalSection {
 public:
  virtual ~CCriticalSection() = default;
  void Enter() { m_Mutex.lock(); }
  void Leave() { m_Mutex.unlock(); }
  // For std::lock_guard and std::unique_lock.
  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex m_Mutex;
};
