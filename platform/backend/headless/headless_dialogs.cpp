/*
 * Answers each message box from the front of a queue, or with the type's default once that is
 * empty, then echoes or records it. One mutex guards answers and records.
 */
#include "platform/backend/headless/headless_dialogs.h"

#include <cstdio>

#include "platform/sjis.h"

namespace plat {

int HeadlessDialogs::MessageBox(void* owner, const char* text, const char* caption, u32 type) {
  std::lock_guard<std::mutex> lock(m_mutex);
  int answer = DefaultAnswer(type);
  if (!m_answers.empty()) {
    answer = m_answers.front().For(type);
    m_answers.pop_front();
  }
  MessageBoxRecord rec{owner, text ? text : "", std::nullopt, type, answer};
  // A null caption stays absent in the record, distinct from an empty one.
  if (caption) rec.caption = caption;
  if (m_echo) {
    std::fprintf(stderr, "[%s] %s\n", sjis::ToTerminal(rec.caption.value_or("")).c_str(),
                 sjis::ToTerminal(rec.text).c_str());
  } else {
    // The echoing default service serves whole programs: it keeps no record to grow.
    m_records.push_back(std::move(rec));
  }
  return answer;
}

void HeadlessDialogs::QueueAnswer(int answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answers.push_back({answer});
}

void HeadlessDialogs::QueueKeys(std::vector<BoxKey> keys) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Answer 0 makes For work the result out from the keys.
  m_answers.push_back({0, std::move(keys)});
}

std::vector<MessageBoxRecord> HeadlessDialogs::Records() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Returns a copy, so the caller can read it unlocked while further boxes are recorded.
  return m_records;
}

void HeadlessDialogs::ClearRecords() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_records.clear();
}

}  // namespace plat
