#pragma once
// Scripted input for runs without a display: a list of window messages, each posted to the
// message queue once the clock reaches its time.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/messages.h"

namespace plat {

struct ScriptedMessage {
  u32 at;  // timeGetTime from which the message is due; 0: at once
  HWND hwnd;
  u32 message;
  WPARAM wParam;
  LPARAM lParam;
};

class HeadlessInput {
 public:
  HeadlessInput() = default;
  explicit HeadlessInput(std::vector<ScriptedMessage> script) : m_script(std::move(script)) {}

  // Appends a message; messages are posted in the order they were added.
  void Add(const ScriptedMessage& m) { m_script.push_back(m); }
  // Posts, in order, every message not yet posted whose time has come, stopping at the first
  // that is not due yet. Returns how many were posted.
  std::size_t PostDue();
  bool Done() const { return m_next == m_script.size(); }

 private:
  std::vector<ScriptedMessage> m_script;
  std::size_t m_next = 0;
};

// Posts every message of the list at once.
void PostMessages(const std::vector<ScriptedMessage>& messages);

}  // namespace plat
