#pragma once
// The keyboard's repeat as Windows makes it: while a key is held, the last key pressed comes
// again as a key-down after a delay and then at a steady pace, so that a program acting on
// key-downs sees a held key as long as it is held. X sends some keys (Ctrl among them) once
// however long they are held and repeats others at the desktop's own pace; the repeats are
// made here instead, on the program's clock, alike for every display.
#include <optional>

#include "platform/types.h"
#include "platform/window_handle.h"

namespace plat {

// Windows' defaults (keyboard delay 1, speed 31): the first repeat 500 ms after the press, then
// one every 33 ms, about 30 a second.
inline constexpr u32 kKeyRepeatDelay = 500;
inline constexpr u32 kKeyRepeatInterval = 33;

class KeyRepeat {
 public:
  struct Repeat {
    HWND hwnd;
    u32 vk;
    bool alt;
    u32 count;  // repeats folded into this one key-down
  };

  // The key pressed at `now` repeats from now on, in place of any other.
  void Pressed(HWND hwnd, u32 vk, bool alt, u32 now);
  // Releasing the repeating key ends its repeat; releasing another key leaves it.
  void Released(u32 vk);
  void Stop() { m_held.reset(); }
  // The repeats due by `now` that were not yet taken, as one key-down with their count; none
  // while no key repeats or none is due.
  std::optional<Repeat> Due(u32 now);

 private:
  std::optional<Repeat> m_held;
  u32 m_next = 0;  // time of the next repeat
};

}  // namespace plat
