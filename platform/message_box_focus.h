#pragma once
// A message box's buttons and the keyboard's way through them, as players know it from the
// system's own box: the default button (the type's default-button bits, else the first) has the
// focus when the box opens; Tab, Shift+Tab and the arrow keys move it round the buttons; Enter
// and Space press the focused button; Esc and the close box answer Cancel (No in a yes/no box, OK
// in a box with one button). The real window's boxes and the headless ones both answer through
// it.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dialog.h"

namespace plat {

// What the player does in a box: a key, or (kClose) its close box.
enum class BoxKey { kTab, kShiftTab, kLeft, kRight, kUp, kDown, kReturn, kSpace, kEscape, kClose };

// The key a script names: TAB, SHIFT+TAB, LEFT, RIGHT, UP, DOWN, RETURN, SPACE, ESCAPE, CLOSE.
std::optional<BoxKey> BoxKeyNamed(std::string_view name);

struct BoxButton {
  const char* label;  // UTF-8
  int answer;
};

class MessageBoxFocus {
 public:
  explicit MessageBoxFocus(u32 type);

  const std::vector<BoxButton>& Buttons() const { return m_Buttons; }
  std::size_t Focus() const { return m_nFocus; }

  // A key goes down (again while it is held): the moves act at once.
  void KeyDown(BoxKey key);
  // A key comes up: the answer when it ends a press of Enter, Space or Esc that began in the box
  // (so that neither half of that press is left to the window below), else 0.
  int KeyUp(BoxKey key);
  // A key pressed and released, or the close box: the answer, or 0 while the box stays open.
  int Press(BoxKey key);
  // The answer of Esc and of the close box.
  int EscapeAnswer() const;

 private:
  std::vector<BoxButton> m_Buttons;
  std::size_t m_nFocus;
  std::optional<BoxKey> m_Held;  // Enter, Space or Esc, down since it was pressed in the box
};

// The answer of a box of this type to the keys, pressed one after the other; keys that leave it
// open end it as its close box does.
int AnswerByKeys(u32 type, std::span<const BoxKey> keys);

}  // namespace plat
