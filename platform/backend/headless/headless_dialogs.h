#pragma once
// Message boxes without a display: each box is recorded (and optionally written to standard
// error in UTF-8) and answered from a queue of scripted answers, else with the default answer.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/message_box_focus.h"

namespace plat {

// The scripted answer to one box: given outright, or the keys the player presses in it, which
// the box takes as a box on the display does.
struct ScriptedBoxAnswer {
  int answer = 0;  // 0: by the keys
  std::vector<BoxKey> keys = {};

  int For(u32 type) const { return answer ? answer : AnswerByKeys(type, keys); }
};

struct MessageBoxRecord {
  void* owner;
  std::string text;                    // Shift-JIS
  std::optional<std::string> caption;  // Shift-JIS; absent for a box without caption
  u32 type;
  int answer;
};

class HeadlessDialogs : public DialogService {
 public:
  explicit HeadlessDialogs(bool echo = false) : m_echo(echo) {}
  int MessageBox(void* owner, const char* text, const char* caption, u32 type) override;

  void QueueAnswer(int answer);
  void QueueKeys(std::vector<BoxKey> keys);
  std::vector<MessageBoxRecord> Records() const;
  void ClearRecords();

 private:
  bool m_echo;
  mutable std::mutex m_mutex;
  std::deque<ScriptedBoxAnswer> m_answers;
  std::vector<MessageBoxRecord> m_records;
};

// Installs a recording HeadlessDialogs for the lifetime of a scope (tests), and puts back the
// service it found, so that a scope inside another's (a tool quieting the engine's boxes while a
// test records its own) leaves the outer one in place.
class ScopedHeadlessDialogs : public HeadlessDialogs {
 public:
  ScopedHeadlessDialogs() : m_previous(SetDialogService(this)) {}
  ~ScopedHeadlessDialogs() override { SetDialogService(m_previous); }
  ScopedHeadlessDialogs(const ScopedHeadlessDialogs&) = delete;
  ScopedHeadlessDialogs& operator=(const ScopedHeadlessDialogs&) = delete;

 private:
  DialogService* m_previous;
};

}  // namespace plat
