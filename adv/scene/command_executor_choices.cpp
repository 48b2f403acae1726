// The executor's choice commands: the choice box and the mask selection set up from the records
// the interpreter filled, with the modes kept over the choice, and the backlog page of the
// choices offered as plain lines.
#include <memory>

#include "adv/scene/command_executor.h"
#include "adv/text/message_text.h"

namespace {

// The layout area of a backlog page of choices.
constexpr TextRect kChoicePageRect = {0, 0, 480, 120};

}  // namespace

// Skip or auto mode ends at a choice; with the setting on (and not skipping by Ctrl), the modes
// are kept to come back once a choice is taken.
void CommandExecutor::KeepModesOverChoice() {
  if (Sys().KeepModesAfterChoice == 1 && g.m_dwCtrlSkip == 0) {
    g.m_dwSavedSkip = g.m_dwSkip;
    g.m_dwSavedReadSkip = g.m_dwReadSkip;
    g.m_dwSavedAuto = Sys().AutoMode;
  } else {
    g.m_dwCtrlSkip = g.m_dwSavedSkip = g.m_dwSavedReadSkip = g.m_dwSavedAuto = 0;
    Sys().AutoMode = 0;
  }
  g.EndSkipAndReload();
}

int CommandExecutor::SltRun() {
  // A click made before the choices appear is not taken for one of them.
  g.m_dwClick = 0;
  KeepModesOverChoice();
  g.SetupSelect(s);
  AddChoicePage();
  return 1;
}

// The choices registered with a text only go into the backlog as a page of their own, one line
// each, written into a copy of the play state's current window.
void CommandExecutor::AddChoicePage() {
  bool anyTextOnly = false;
  for (const ChoiceRecord& c : s.choices) anyTextOnly = anyTextOnly || c.noLabel == 1;
  if (!anyTextOnly || s.currentWindow < 0 || s.currentWindow >= kWindowCount) return;
  auto page = std::make_unique<GameState>(s);
  MessageWindow& window = page->windows[page->currentWindow];
  ClearWindowText(window);
  const WindowStyle& style = page->styles[page->currentWindow];
  for (const ChoiceRecord& c : s.choices) {
    if (c.noLabel != 1 || c.text[0] == 0) continue;
    g.m_Data.AddText(window, window.cellCount, style, sjis::FieldText(c.text, sizeof c.text),
                     kChoicePageRect);
    g.m_Data.AddText(window, window.cellCount, style, "\n", kChoicePageRect);
  }
  g.AddBacklog(*page);
}

int CommandExecutor::SltMaskRun() {
  KeepModesOverChoice();
  g.SetupMaskSelect(s);
  return 1;
}

int CommandExecutor::SltMaskSet() {
  g.GetSelect().LoadMask(s.maskPicture, g.m_pPict);
  return 1;
}
