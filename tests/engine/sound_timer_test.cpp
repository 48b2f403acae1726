// The timer thread: one-shot callbacks on their own thread, kills that never wait, and the wait
// that lets a running callback finish before its object goes.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/sound/sound_buffer.h"
#include "platform/audio.h"
#include "sound_test_env.h"
#include "tools/lib/sound_writer.h"

namespace {

struct Latch {
  std::mutex lock;
  std::condition_variable changed;
  bool started = false, release = false, finished = false, killed = false;

  void Set(bool Latch::*flag) {
    std::lock_guard<std::mutex> hold(lock);
    this->*flag = true;
    changed.notify_all();
  }
  void WaitFor(bool Latch::*flag) {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [&] { return this->*flag; });
  }
};

void Blocking(u32, u32, std::uintptr_t user, std::uintptr_t, std::uintptr_t) {
  auto* latch = reinterpret_cast<Latch*>(user);
  latch->Set(&Latch::started);
  latch->WaitFor(&Latch::release);
  latch->Set(&Latch::finished);
}

void MarkKilledRun(u32, u32, std::uintptr_t user, std::uintptr_t, std::uintptr_t) {
  reinterpret_cast<Latch*>(user)->Set(&Latch::killed);
}

TEST(SoundTimers, WaitLetsARunningCallbackFinishAndKillNeverRuns) {
  Latch latch, never;
  const u32 far = timeSetEvent(60000, 1, &MarkKilledRun, reinterpret_cast<std::uintptr_t>(&never),
                               TIME_ONESHOT);
  const u32 id =
      timeSetEvent(0, 1, &Blocking, reinterpret_cast<std::uintptr_t>(&latch), TIME_ONESHOT);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, far);
  latch.WaitFor(&Latch::started);
  // The callback runs: killing it neither waits nor fails the caller; the far one is cancelled.
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(far), MMSYSERR_NOERROR);
  latch.Set(&Latch::release);
  timeWaitForCallbacks(reinterpret_cast<std::uintptr_t>(&latch));
  std::lock_guard<std::mutex> hold(latch.lock);
  EXPECT_TRUE(latch.finished);
}

}  // namespace

namespace {

// Timers that fire at once, one after another, on their own thread: a stream's refill chain
// runs flat out, so destroying the buffer meets a tick that is running or about to.
class ImmediateTimers : public plat::TimerService {
 public:
  ImmediateTimers() : m_thread([this] { Run(); }) {}
  ~ImmediateTimers() override {
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
  u32 Set(u32, LPTIMECALLBACK callback, std::uintptr_t user) override {
    std::lock_guard<std::mutex> hold(m_lock);
    m_armed.push_back({++m_lastId, callback, user});
    m_changed.notify_all();
    return m_lastId;
  }
  u32 Kill(u32 id) override {
    std::lock_guard<std::mutex> hold(m_lock);
    return std::erase_if(m_armed, [id](const Timer& t) { return t.id == id; }) ? 0 : 11;
  }
  void WaitForCallbacks(std::uintptr_t user) override {
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [&] { return m_running != user; });
  }
  int Ticks() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_ticks;
  }

 private:
  struct Timer {
    u32 id;
    LPTIMECALLBACK callback;
    std::uintptr_t user;
  };
  void Run() {
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
      m_changed.wait(hold, [&] { return m_quit || !m_armed.empty(); });
      if (m_quit) return;
      const Timer t = m_armed.front();
      m_armed.erase(m_armed.begin());
      m_running = t.user;
      ++m_ticks;
      hold.unlock();
      t.callback(t.id, 0, t.user, 0, 0);
      hold.lock();
      m_running = 0;
      m_changed.notify_all();
    }
  }

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<Timer> m_armed;
  u32 m_lastId = 0;
  std::uintptr_t m_running = 0;
  int m_ticks = 0;
  bool m_quit = false;
  std::thread m_thread;
};

class SoundTimerThreadTest : public SoundTestEnv {};

TEST_F(SoundTimerThreadTest, DestroyingAStreamMeetsItsRunningTick) {
  ImmediateTimers timers;
  plat::SetTimerService(&timers);
  const std::vector<u8> ogg = tools::OggVorbis(tools::Tone(22050, 1, 22050, 330, 9000), 1, 22050);
  for (int round = 0; round < 20; ++round) {
    auto buffer = std::make_unique<CSoundBuffer>();
    ASSERT_EQ(m_manager->CreateSoundBuffer(buffer.get(), ogg.data(), static_cast<u32>(ogg.size()),
                                           SOUND_BUFFER_STREAM),
              0u);
    const int before = timers.Ticks();
    buffer->Play(1);
    Advance(500);  // the card plays on while the ticks refill
    while (timers.Ticks() < before + 3) Advance(1);
    buffer.reset();
  }
  plat::SetTimerService(&m_timers);
}

}  // namespace
