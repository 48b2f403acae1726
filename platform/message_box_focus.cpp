/*
 * Turns a box type into a list of buttons, tracks which one has the focus and turns keys into an
 * answer. Focus moves act in KeyDown, while an answering key is only remembered there and gives
 * its answer in KeyUp; Press runs both for scripted keys. An answer of 0 means the box stays open.
 */
#include "platform/message_box_focus.h"

#include <array>
#include <utility>

namespace plat {

namespace {

std::vector<BoxButton> ButtonsOf(u32 type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{"OK", IDOK}, {"キャンセル", IDCANCEL}};
    case MB_YESNO:
      return {{"はい", IDYES}, {"いいえ", IDNO}};
    case MB_YESNOCANCEL:
      return {{"はい", IDYES}, {"いいえ", IDNO}, {"キャンセル", IDCANCEL}};
    // Other types get one OK button, so the list is never empty and KeyDown can take remainders by
    // its size.
    default:
      return {{"OK", IDOK}};
  }
}

bool Answers(BoxKey key) {
  return key == BoxKey::kReturn || key == BoxKey::kSpace || key == BoxKey::kEscape;
}

}  // namespace

std::optional<BoxKey> BoxKeyNamed(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, BoxKey>, 10> kNames = {{
      {"TAB", BoxKey::kTab},
      {"SHIFT+TAB", BoxKey::kShiftTab},
      {"LEFT", BoxKey::kLeft},
      {"RIGHT", BoxKey::kRight},
      {"UP", BoxKey::kUp},
      {"DOWN", BoxKey::kDown},
      {"RETURN", BoxKey::kReturn},
      {"SPACE", BoxKey::kSpace},
      {"ESCAPE", BoxKey::kEscape},
      {"CLOSE", BoxKey::kClose},
  }};
  for (const auto& [n, key] : kNames) {
    if (n == name) return key;
  }
  return std::nullopt;
}

MessageBoxFocus::MessageBoxFocus(u32 type) : m_Buttons(ButtonsOf(type)) {
  // A default button past the last one leaves the focus on the first, as the system's box does.
  const std::size_t def = (type & MB_DEFMASK) >> 8;
  m_nFocus = def < m_Buttons.size() ? def : 0;
}

void MessageBoxFocus::KeyDown(BoxKey key) {
  const std::size_t n = m_Buttons.size();
  switch (key) {
    case BoxKey::kTab:
    case BoxKey::kRight:
    case BoxKey::kDown:
      m_nFocus = (m_nFocus + 1) % n;
      return;
    case BoxKey::kShiftTab:
    case BoxKey::kLeft:
    case BoxKey::kUp:
      // Adding n first keeps the unsigned index from wrapping below zero: with 3 buttons, 0
      // becomes (0 + 3 - 1) % 3 = 2.
      m_nFocus = (m_nFocus + n - 1) % n;
      return;
    default:
      // A second answering key replaces the first, whose release then answers nothing.
      if (Answers(key)) m_Held = key;
      return;
  }
}

int MessageBoxFocus::KeyUp(BoxKey key) {
  // Ignores the release of a key that was already down when the box opened.
  if (!Answers(key) || m_Held != key) return 0;
  m_Held.reset();
  return key == BoxKey::kEscape ? EscapeAnswer() : m_Buttons[m_nFocus].answer;
}

int MessageBoxFocus::Press(BoxKey key) {
  if (key == BoxKey::kClose) return EscapeAnswer();
  KeyDown(key);
  return KeyUp(key);
}

int MessageBoxFocus::EscapeAnswer() const {
  for (const BoxButton& b : m_Buttons) {
    if (b.answer == IDCANCEL) return IDCANCEL;
  }
  // Only the yes/no box has several buttons and no Cancel.
  return m_Buttons.size() > 1 ? IDNO : IDOK;
}

int AnswerByKeys(u32 type, std::span<const BoxKey> keys) {
  MessageBoxFocus box(type);
  for (BoxKey key : keys) {
    if (const int answer = box.Press(key)) return answer;
  }
  return box.EscapeAnswer();
}

}  // namespace plat
