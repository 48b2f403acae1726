#include "platform/key_repeat.h"

namespace plat {

void KeyRepeat::Pressed(HWND hwnd, u32 vk, bool alt, u32 now) {
  m_held = Repeat{hwnd, vk, alt, 0};
  m_next = now + kKeyRepeatDelay;
}

void KeyRepeat::Released(u32 vk) {
  if (m_held && m_held->vk == vk) m_held.reset();
}

std::optional<KeyRepeat::Repeat> KeyRepeat::Due(u32 now) {
  // The difference, signed, keeps its sense across the wrap of the millisecond counter.
  if (!m_held || static_cast<i32>(now - m_next) < 0) return std::nullopt;
  Repeat due = *m_held;
  due.count = (now - m_next) / kKeyRepeatInterval + 1;
  m_next += due.count * kKeyRepeatInterval;
  return due;
}

}  // namespace plat
