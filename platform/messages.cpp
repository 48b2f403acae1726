/*
 * Holds posted messages in a mutex-guarded queue that readers poll with Peek or sleep on with Get.
 * Both go through TakeLocked, which searches in posting order and makes a WM_QUIT from the pending
 * quit only when nothing queued matches. The free functions at the end forward to the installed
 * queue, or to a built-in one when none is set.
 */
#include "platform/messages.h"

#include <atomic>

#include "platform/clock.h"

namespace plat {

namespace {

bool Matches(const MSG& m, HWND hwnd, u32 min, u32 max) {
  if (hwnd && m.hwnd != hwnd) return false;
  return (min == 0 && max == 0) || (min <= m.message && m.message <= max);
}

// WM_QUIT belongs to no window: a reader that asks for one window's messages never sees it.
bool WantsQuit(HWND hwnd, u32 min, u32 max) {
  return !hwnd && ((min == 0 && max == 0) || (min <= WM_QUIT && WM_QUIT <= max));
}

MessageQueue& OwnQueue() {
  static MessageQueue queue;
  return queue;
}
std::atomic<MessageQueue*> g_queue{nullptr};

}  // namespace

void MessageQueue::Post(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) {
  MSG m{hwnd, msg, wParam, lParam, timeGetTime()};
  {
    std::lock_guard lock(m_mutex);
    // Only the last entry is compared, so a click between two moves keeps both moves and their
    // order.
    if (msg == WM_MOUSEMOVE && !m_queue.empty() && m_queue.back().message == WM_MOUSEMOVE &&
        m_queue.back().hwnd == hwnd) {
      m_queue.back() = m;
    } else {
      m_queue.push_back(m);
    }
  }
  // Wakes all waiters, because each may have a different filter and a single one woken might not
  // want this message.
  m_posted.notify_all();
}

void MessageQueue::PostQuit(int exitCode) {
  {
    std::lock_guard lock(m_mutex);
    // Kept as a flag outside the queue: a second request before delivery just replaces the exit
    // code, and Size does not count it.
    m_quitPending = true;
    m_quitCode = exitCode;
  }
  m_posted.notify_all();
}

// The caller holds m_mutex. Messages that do not match are skipped and keep their places.
bool MessageQueue::TakeLocked(MSG* out, HWND hwnd, u32 min, u32 max, bool remove) {
  for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
    if (!Matches(*it, hwnd, min, max)) continue;
    *out = *it;
    if (remove) m_queue.erase(it);
    return true;
  }
  if (m_quitPending && WantsQuit(hwnd, min, max)) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, timeGetTime()};
    if (remove) m_quitPending = false;
    return true;
  }
  return false;
}

bool MessageQueue::Peek(MSG* out, HWND hwnd, u32 min, u32 max, u32 flags) {
  std::lock_guard lock(m_mutex);
  return TakeLocked(out, hwnd, min, max, (flags & PM_REMOVE) != 0);
}

bool MessageQueue::Get(MSG* out, HWND hwnd, u32 min, u32 max) {
  std::unique_lock lock(m_mutex);
  // The predicate itself takes the message, under the lock, so no other reader can get it between
  // the wake-up and the removal.
  m_posted.wait(lock, [&] { return TakeLocked(out, hwnd, min, max, true); });
  return out->message != WM_QUIT;
}

void MessageQueue::Clear() {
  std::lock_guard lock(m_mutex);
  m_queue.clear();
  m_quitPending = false;
  m_quitCode = 0;
}

std::size_t MessageQueue::Size() const {
  std::lock_guard lock(m_mutex);
  return m_queue.size();
}

// The queue is borrowed, so it must outlive its installation.
void SetMessageQueue(MessageQueue* queue) { g_queue.store(queue); }

MessageQueue& GetMessageQueue() {
  MessageQueue* q = g_queue.load();
  return q ? *q : OwnQueue();
}

}  // namespace plat

int PostMessageA(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) {
  plat::GetMessageQueue().Post(hwnd, msg, wParam, lParam);
  return 1;
}

void PostQuitMessage(int exitCode) { plat::GetMessageQueue().PostQuit(exitCode); }

int PeekMessageA(MSG* msg, HWND hwnd, u32 filterMin, u32 filterMax, u32 removeFlags) {
  return plat::GetMessageQueue().Peek(msg, hwnd, filterMin, filterMax, removeFlags) ? 1 : 0;
}

int GetMessageA(MSG* msg, HWND hwnd, u32 filterMin, u32 filterMax) {
  return plat::GetMessageQueue().Get(msg, hwnd, filterMin, filterMax) ? 1 : 0;
}
