#pragma once
// Window messages and the thread's message queue. The message ids, the packing of wParam and
// lParam and the virtual-key codes keep the numbers the game's code was written against.
//
// The queue keeps posted messages in order. A mouse move posted right after another mouse move
// of the same window replaces it, so a reader only ever sees the latest position. A quit request
// is delivered as WM_QUIT once no other message matching the filter is queued.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/types.h"
#include "platform/window_handle.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct MSG {
  HWND hwnd;
  u32 message;
  WPARAM wParam;
  LPARAM lParam;
  u32 time;  // timeGetTime when posted
};

// Message ids.
inline constexpr u32 WM_NULL = 0x0000;
inline constexpr u32 WM_CREATE = 0x0001;
inline constexpr u32 WM_DESTROY = 0x0002;
inline constexpr u32 WM_ACTIVATE = 0x0006;
inline constexpr u32 WM_PAINT = 0x000F;
inline constexpr u32 WM_CLOSE = 0x0010;
inline constexpr u32 WM_QUIT = 0x0012;
inline constexpr u32 WM_ERASEBKGND = 0x0014;
inline constexpr u32 WM_SYSCOLORCHANGE = 0x0015;
// The session ends (a logout or an end signal); wParam 1: the program is about to be ended.
inline constexpr u32 WM_ENDSESSION = 0x0016;
inline constexpr u32 WM_DEVMODECHANGE = 0x001B;
inline constexpr u32 WM_ACTIVATEAPP = 0x001C;
inline constexpr u32 WM_SETCURSOR = 0x0020;
inline constexpr u32 WM_GETMINMAXINFO = 0x0024;
inline constexpr u32 WM_NOTIFY = 0x004E;
inline constexpr u32 WM_DISPLAYCHANGE = 0x007E;
inline constexpr u32 WM_NCCREATE = 0x0081;
inline constexpr u32 WM_NCACTIVATE = 0x0086;
inline constexpr u32 WM_KEYDOWN = 0x0100;
inline constexpr u32 WM_KEYUP = 0x0101;
inline constexpr u32 WM_SYSKEYDOWN = 0x0104;
inline constexpr u32 WM_SYSKEYUP = 0x0105;
inline constexpr u32 WM_INITDIALOG = 0x0110;
inline constexpr u32 WM_COMMAND = 0x0111;
inline constexpr u32 WM_SYSCOMMAND = 0x0112;
inline constexpr u32 WM_HSCROLL = 0x0114;
inline constexpr u32 WM_MOUSEMOVE = 0x0200;
inline constexpr u32 WM_LBUTTONDOWN = 0x0201;
inline constexpr u32 WM_LBUTTONUP = 0x0202;
inline constexpr u32 WM_LBUTTONDBLCLK = 0x0203;  // second press of a double click (CS_DBLCLKS)
inline constexpr u32 WM_RBUTTONDOWN = 0x0204;
inline constexpr u32 WM_RBUTTONUP = 0x0205;
inline constexpr u32 WM_RBUTTONDBLCLK = 0x0206;
inline constexpr u32 WM_MBUTTONDOWN = 0x0207;
inline constexpr u32 WM_MBUTTONUP = 0x0208;
inline constexpr u32 WM_MOUSEWHEEL = 0x020A;
inline constexpr u32 WM_QUERYNEWPALETTE = 0x030F;
inline constexpr u32 WM_PALETTEISCHANGING = 0x0310;
inline constexpr u32 WM_PALETTECHANGED = 0x0311;

// WM_SYSCOMMAND wParam values.
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_SCREENSAVE = 0xF140;

// WM_SETCURSOR hit-test code (low word of lParam).
inline constexpr u16 HTCLIENT = 1;

// Mouse-message wParam: buttons and keys held.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// One notch of the wheel in the high word of WM_MOUSEWHEEL's wParam.
inline constexpr i16 WHEEL_DELTA = 120;

// Virtual-key codes (letters and digits are their upper-case ASCII codes).
inline constexpr u32 VK_BACK = 0x08;
inline constexpr u32 VK_TAB = 0x09;
inline constexpr u32 VK_RETURN = 0x0D;
inline constexpr u32 VK_SHIFT = 0x10;
inline constexpr u32 VK_CONTROL = 0x11;
inline constexpr u32 VK_MENU = 0x12;  // Alt
inline constexpr u32 VK_ESCAPE = 0x1B;
inline constexpr u32 VK_SPACE = 0x20;
inline constexpr u32 VK_PRIOR = 0x21;  // Page Up
inline constexpr u32 VK_NEXT = 0x22;   // Page Down
inline constexpr u32 VK_END = 0x23;
inline constexpr u32 VK_HOME = 0x24;
inline constexpr u32 VK_LEFT = 0x25;
inline constexpr u32 VK_UP = 0x26;
inline constexpr u32 VK_RIGHT = 0x27;
inline constexpr u32 VK_DOWN = 0x28;
inline constexpr u32 VK_F1 = 0x70;
inline constexpr u32 VK_F2 = 0x71;
inline constexpr u32 VK_F3 = 0x72;
inline constexpr u32 VK_F4 = 0x73;
inline constexpr u32 VK_F5 = 0x74;
inline constexpr u32 VK_F6 = 0x75;
inline constexpr u32 VK_F7 = 0x76;
inline constexpr u32 VK_F8 = 0x77;
inline constexpr u32 VK_F9 = 0x78;
inline constexpr u32 VK_F10 = 0x79;
inline constexpr u32 VK_F11 = 0x7A;
inline constexpr u32 VK_F12 = 0x7B;

// Packing of wParam and lParam.
constexpr u16 LOWORD(std::uintptr_t v) { return static_cast<u16>(v & 0xFFFF); }
constexpr u16 HIWORD(std::uintptr_t v) { return static_cast<u16>((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(u32 lo, u32 hi) {
  return static_cast<LPARAM>(static_cast<i32>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(u32 lo, u32 hi) {
  return static_cast<WPARAM>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16));
}
// Signed client coordinates of a mouse message (negative left of or above the client area).
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<i16>(LOWORD(static_cast<u32>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<i16>(HIWORD(static_cast<u32>(l))); }
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<i16>(HIWORD(w)); }

// PeekMessageA flags.
inline constexpr u32 PM_NOREMOVE = 0x0000;
inline constexpr u32 PM_REMOVE = 0x0001;

namespace plat {

class MessageQueue {
 public:
  // Appends a message (coalescing mouse moves); always succeeds.
  void Post(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam);
  // Asks for WM_QUIT with exitCode as its wParam.
  void PostQuit(int exitCode);
  // The first message matching the filter; removes it when flags has PM_REMOVE. A null hwnd
  // takes messages of every window; min and max both 0 take every message id.
  bool Peek(MSG* out, HWND hwnd, u32 min, u32 max, u32 flags);
  // Waits for and removes the first matching message; false when it is WM_QUIT.
  bool Get(MSG* out, HWND hwnd, u32 min, u32 max);
  // Drops every queued message and any pending quit.
  void Clear();
  std::size_t Size() const;

 private:
  bool TakeLocked(MSG* out, HWND hwnd, u32 min, u32 max, bool remove);

  mutable std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<MSG> m_queue;
  bool m_quitPending = false;
  int m_quitCode = 0;
};

// Installs the queue the free functions use; nullptr restores the program's own queue.
void SetMessageQueue(MessageQueue* queue);
MessageQueue& GetMessageQueue();

// A queue of its own for the lifetime of a scope (tests).
class ScopedMessageQueue : public MessageQueue {
 public:
  ScopedMessageQueue() { SetMessageQueue(this); }
  ~ScopedMessageQueue() { SetMessageQueue(nullptr); }
  ScopedMessageQueue(const ScopedMessageQueue&) = delete;
  ScopedMessageQueue& operator=(const ScopedMessageQueue&) = delete;
};

}  // namespace plat

// Non-zero (the queue never refuses a message).
int PostMessageA(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Non-zero when a message was found.
int PeekMessageA(MSG* msg, HWND hwnd, u32 filterMin, u32 filterMax, u32 removeFlags);
// Waits for a message: 0 for WM_QUIT, else non-zero.
int GetMessageA(MSG* msg, HWND hwnd, u32 filterMin, u32 filterMax);
