#pragma once
// Dialogs without a display, answered from a script, one action a line ('#' starts a comment):
//   click ID [after N]  the control ID of the shown dialog is clicked; with "after N" only
//                       while the program is busy, at the N-th look at the queue since the
//                       previous action (a cancel in the middle of a copy)
//   close [after N]     the shown dialog's close box
//   folder PATH         the folder browser's answer (the next browser opened); without it the
//                       browser is cancelled
//   select ID N         item N (from 0) of the list or tab control ID is chosen
//   slide ID N          the track bar ID is moved to N (held inside its range)
//   type ID TEXT        the number field ID is given TEXT
// Actions without "after" wait until the program is idle. Each dialog shown, each change of a
// progress bar and each message box is printed to standard output.
#include <deque>
#include <string>

#include "platform/dialog.h"
#include "platform/dialog_host.h"

namespace plat {

struct ScriptedAction {
  enum class Verb { kClick, kClose, kFolder, kSelect, kSlide, kType } verb = Verb::kClick;
  u32 control = 0;
  int after = 0;  // 0: when idle
  std::string folder;
  i32 value = 0;          // select, slide
  std::string text = {};  // type
  int line = 0;
};

// One action line; false when it is none.
bool ParseDialogAction(const std::string& line, ScriptedAction& a);

// Reads a script; false with error naming the file, the line and the reason.
bool ReadDialogScript(const std::string& path, std::deque<ScriptedAction>& out, std::string& error);

class HeadlessDialogHost : public DialogHost, public DialogService {
 public:
  explicit HeadlessDialogHost(std::deque<ScriptedAction> script) : m_Script(std::move(script)) {}

  std::optional<DialogEvent> PeekEvent(std::span<DialogWindow* const> dialogs, bool busy) override;
  bool WaitEvent(std::span<DialogWindow* const> dialogs) override;
  std::optional<std::string> BrowseForFolder(const std::string& title,
                                             const std::string& start) override;
  int MessageBox(void* owner, const char* text, const char* caption, u32 type) override;
  void Dismiss() override {}
  bool PaintsPictures() const override { return false; }

  // One more action at the end of the script.
  void Queue(ScriptedAction a) { m_Script.push_back(std::move(a)); }

  // Why the script could not go on (an action no shown dialog can take), empty otherwise.
  const std::string& Failure() const { return m_Failure; }

 private:
  void Report(std::span<DialogWindow* const> dialogs);
  std::optional<DialogEvent> Act(std::span<DialogWindow* const> dialogs);
  // The event of `a` on a control of a shown dialog, nothing when the control cannot take it.
  static std::optional<DialogEvent> ActOn(const ScriptedAction& a, DialogWindow& d,
                                          DialogControl& c);

  std::deque<ScriptedAction> m_Script;
  int m_nLooks = 0;
  i32 m_nLastProgress = -1;
  std::string m_LastShown;
  std::string m_Failure;
};

}  // namespace plat
