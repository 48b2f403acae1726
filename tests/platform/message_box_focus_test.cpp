// A message box answered from the keyboard, as its window and the headless boxes both take the
// keys: which button the focus is on as the box opens and as the keys move it, and what each
// sequence of keys answers.
#include "platform/message_box_focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/headless_dialogs.h"

namespace {

using plat::BoxKey;

std::vector<BoxKey> Keys(const std::string& names) {
  std::vector<BoxKey> keys;
  std::size_t at = 0;
  while (at < names.size()) {
    const std::size_t end = std::min(names.find(' ', at), names.size());
    keys.push_back(plat::BoxKeyNamed(names.substr(at, end - at)).value());
    at = end + 1;
  }
  return keys;
}

// Each box's keys, and the answer of the box that takes them (the keys that leave it open end it
// as its close box does).
TEST(MessageBoxFocus, KeysAnswerTheFocusedButton) {
  const struct {
    u32 type;
    const char* keys;
    int answer;
  } cases[] = {
      // The game's questions: OK has the focus as the box opens.
      {MB_OKCANCEL | MB_ICONINFORMATION, "RETURN", IDOK},
      {MB_OKCANCEL | MB_ICONINFORMATION, "SPACE", IDOK},
      {MB_OKCANCEL | MB_ICONINFORMATION, "TAB RETURN", IDCANCEL},
      {MB_OKCANCEL | MB_ICONINFORMATION, "RIGHT RETURN", IDCANCEL},
      {MB_OKCANCEL | MB_ICONINFORMATION, "DOWN SPACE", IDCANCEL},
      {MB_OKCANCEL | MB_ICONINFORMATION, "LEFT RETURN", IDCANCEL},
      {MB_OKCANCEL | MB_ICONINFORMATION, "UP RETURN", IDCANCEL},
      {MB_OKCANCEL | MB_ICONINFORMATION, "SHIFT+TAB RETURN", IDCANCEL},
      {MB_OKCANCEL | MB_ICONINFORMATION, "TAB TAB RETURN", IDOK},
      {MB_OKCANCEL | MB_ICONINFORMATION, "TAB SHIFT+TAB SPACE", IDOK},
      {MB_OKCANCEL | MB_ICONINFORMATION, "RIGHT LEFT RETURN", IDOK},
      {MB_OKCANCEL | MB_ICONINFORMATION, "ESCAPE", IDCANCEL},
      {MB_OKCANCEL | MB_ICONINFORMATION, "TAB TAB ESCAPE", IDCANCEL},
      {MB_OKCANCEL | MB_ICONINFORMATION, "CLOSE", IDCANCEL},
      {MB_OKCANCEL | MB_ICONINFORMATION, "TAB", IDCANCEL},
      // The default-button bits; a default past the last button leaves the first.
      {MB_OKCANCEL | MB_DEFBUTTON2, "RETURN", IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, "TAB SPACE", IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON3, "RETURN", IDOK},
      {MB_YESNO, "RETURN", IDYES},
      {MB_YESNO, "RIGHT SPACE", IDNO},
      {MB_YESNO, "ESCAPE", IDNO},
      {MB_YESNO, "CLOSE", IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, "RETURN", IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, "TAB RETURN", IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, "SHIFT+TAB SPACE", IDNO},
      {MB_YESNOCANCEL, "ESCAPE", IDCANCEL},
      // A box with one button (faults, and every box of the setup program).
      {MB_OK, "TAB RETURN", IDOK},
      {MB_OK | MB_ICONSTOP, "ESCAPE", IDOK},
      {MB_OK, "LEFT SPACE", IDOK},
      {MB_OK, "CLOSE", IDOK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " in a box of type " + std::to_string(c.type));
    plat::ScopedHeadlessDialogs dialogs;
    dialogs.QueueKeys(Keys(c.keys));
    EXPECT_EQ(MessageBox(nullptr, "x", "y", c.type), c.answer);
  }
}

// What the box's window draws framed, and the halves of a key press: the moves act as the key
// goes down (again while it is held); Enter, Space and Esc answer as they come up, and only a
// press that began in the box, so that a key held from before the box opened does not answer it.
TEST(MessageBoxFocus, FocusFollowsTheKeysAndAPressEndsInTheBox) {
  plat::MessageBoxFocus box(MB_YESNOCANCEL | MB_DEFBUTTON2);
  ASSERT_EQ(box.Buttons().size(), 3u);
  EXPECT_EQ(box.Focus(), 1u);
  box.KeyDown(BoxKey::kTab);
  box.KeyDown(BoxKey::kTab);  // held: the key repeats
  EXPECT_EQ(box.Focus(), 0u);
  box.KeyDown(BoxKey::kShiftTab);
  EXPECT_EQ(box.Focus(), 2u);
  EXPECT_EQ(box.KeyUp(BoxKey::kReturn), 0);  // the end of a press the box did not see begin
  box.KeyDown(BoxKey::kReturn);
  EXPECT_EQ(box.KeyUp(BoxKey::kSpace), 0);
  EXPECT_EQ(box.KeyUp(BoxKey::kReturn), IDCANCEL);
  EXPECT_EQ(box.KeyUp(BoxKey::kReturn), 0);
}

TEST(MessageBoxFocus, ScriptsNameTheKeys) {
  EXPECT_EQ(plat::BoxKeyNamed("SHIFT+TAB"), BoxKey::kShiftTab);
  EXPECT_EQ(plat::BoxKeyNamed("CLOSE"), BoxKey::kClose);
  EXPECT_FALSE(plat::BoxKeyNamed("ENTER").has_value());
  EXPECT_FALSE(plat::BoxKeyNamed("tab").has_value());
}

}  // namespace
