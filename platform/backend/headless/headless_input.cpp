/*
 * Posts scripted messages against the clock, with m_next marking the first one not yet posted.
 */
#include "platform/backend/headless/headless_input.h"

#include "platform/clock.h"

namespace plat {

std::size_t HeadlessInput::PostDue() {
  std::size_t posted = 0;
  u32 now = timeGetTime();
  // Order beats time: after a message due at 500, one due at 100 waits too.
  for (; m_next < m_script.size() && m_script[m_next].at <= now; ++m_next, ++posted) {
    const ScriptedMessage& m = m_script[m_next];
    PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
  }
  return posted;
}

void PostMessages(const std::vector<ScriptedMessage>& messages) {
  for (const ScriptedMessage& m : messages) PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
}

}  // namespace plat
