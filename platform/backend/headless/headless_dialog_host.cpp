/*
 * Parses a script of dialog actions and plays it against the dialogs the program shows. Both
 * PeekEvent and WaitEvent first report what is on display; PeekEvent then takes the front action,
 * finds a shown dialog for it, changes the control as a user would and returns the matching event.
 * Folder actions stay at the front until BrowseForFolder takes them. An action that fits no shown
 * dialog sets m_Failure and empties the script, after which WaitEvent returns false.
 */
#include "platform/backend/headless/headless_dialog_host.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/script_lines.h"
#include "platform/sjis.h"

namespace plat {

namespace {

// Nine digits at most keep std::stoi inside an int: 999999999 fits, while a longer number is
// refused instead of throwing. Signs are refused too, so counts are never negative.
bool ReadCount(const std::string& word, int& out) {
  if (word.empty() || word.size() > 9 ||
      word.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  out = std::stoi(word);
  return true;
}

// The rest of an action's line: nothing, or "after N".
bool ReadAfter(std::istringstream& words, ScriptedAction& a) {
  std::string after, count, extra;
  if (!(words >> after)) return true;
  // "after 0" is refused because 0 already stands for an action without "after". A further word
  // fails the line as well.
  return after == "after" && words >> count && ReadCount(count, a.after) && a.after > 0 &&
         !(words >> extra);
}

// "ID N" or "ID TEXT" of the actions on one control.
bool ParseControlAction(std::istringstream& words, ScriptedAction& a) {
  std::string id, arg, extra;
  int control = 0;
  if (!(words >> id) || !ReadCount(id, control) || control == 0 || !(words >> arg) ||
      words >> extra) {
    return false;
  }
  a.control = static_cast<u32>(control);
  if (a.verb == ScriptedAction::Verb::kType) {
    a.text = arg;
    return true;
  }
  return ReadCount(arg, a.value);
}

}  // namespace

bool ParseDialogAction(const std::string& line, ScriptedAction& a) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb == "close") {
    a.verb = ScriptedAction::Verb::kClose;
    return ReadAfter(words, a);
  }
  if (verb == "folder") {
    a.verb = ScriptedAction::Verb::kFolder;
    // The whole rest of the line is taken, so a path may contain spaces; it must be absolute.
    std::getline(words >> std::ws, a.folder);
    return !a.folder.empty() && a.folder[0] == '/';
  }
  using V = ScriptedAction::Verb;
  static const std::pair<const char*, V> onControl[] = {
      {"select", V::kSelect}, {"slide", V::kSlide}, {"type", V::kType}};
  for (const auto& [name, v] : onControl) {
    if (verb != name) continue;
    a.verb = v;
    return ParseControlAction(words, a);
  }
  std::string id;
  int control = 0;
  // The verb is not stored here: a click relies on the action coming in with its default, kClick.
  if (verb != "click" || !(words >> id) || !ReadCount(id, control) || control == 0) return false;
  a.control = static_cast<u32>(control);
  return ReadAfter(words, a);
}

bool ReadDialogScript(const std::string& path, std::deque<ScriptedAction>& out,
                      std::string& error) {
  return ReadScriptLines(
      path, "not an action",
      [&](int n, const std::string& line) {
        ScriptedAction a;
        a.line = n;
        if (!ParseDialogAction(line, a)) return false;
        // Actions are appended as they are parsed, so out may already hold earlier lines when a
        // later one fails.
        out.push_back(std::move(a));
        return true;
      },
      error);
}

// Prints changes only, as this runs at every look at the queue. Dialogs 5 and 7 shown together
// print "dialog 5 7" once; when none is shown the remembered text becomes empty, so showing them
// again prints again.
void HeadlessDialogHost::Report(std::span<DialogWindow* const> dialogs) {
  std::string shown;
  for (const DialogWindow* d : dialogs) {
    if (d && d->shown) shown.append(" ").append(std::to_string(d->id));
  }
  if (shown != m_LastShown) {
    m_LastShown = shown;
    if (!shown.empty()) std::printf("dialog%s\n", shown.c_str());
  }
  for (const DialogWindow* d : dialogs) {
    if (!d || !d->shown) continue;
    for (const DialogControl& c : d->controls) {
      if (c.kind == ControlKind::kProgress && c.position != m_nLastProgress) {
        m_nLastProgress = c.position;
        std::printf("progress %d\n", c.position);
      }
    }
  }
  // Flushed at once so that a reader on a pipe sees the lines while the program still runs.
  std::fflush(stdout);
}

std::optional<DialogEvent> HeadlessDialogHost::PeekEvent(std::span<DialogWindow* const> dialogs,
                                                         bool busy) {
  Report(dialogs);
  if (m_Script.empty() || m_Script.front().verb == ScriptedAction::Verb::kFolder) return {};
  if (busy) {
    // With "click 2 after 3" two busy looks return nothing and the third acts. An action without
    // "after" leaves the count alone and waits for an idle look.
    if (m_Script.front().after == 0 || ++m_nLooks < m_Script.front().after) return {};
  }
  return Act(dialogs);
}

// Needs a script that is not empty. The action is used up whether or not it fits, and the look
// count starts again for the next one.
std::optional<DialogEvent> HeadlessDialogHost::Act(std::span<DialogWindow* const> dialogs) {
  const ScriptedAction a = m_Script.front();
  m_Script.pop_front();
  m_nLooks = 0;
  for (DialogWindow* d : dialogs) {
    if (!d || !d->shown) continue;
    // Closing needs no control, so the first shown dialog takes it; other actions go on to the
    // next dialog when this one lacks a visible control that accepts them.
    if (a.verb == ScriptedAction::Verb::kClose) {
      return DialogEvent{DialogEvent::Kind::kClose, d->id, 0};
    }
    DialogControl* c = d->Find(a.control);
    if (!c || !c->visible) continue;
    if (std::optional<DialogEvent> e = ActOn(a, *d, *c)) return e;
  }
  m_Failure = "line " + std::to_string(a.line) + ": the shown dialog has no such control";
  m_Script.clear();
  return {};
}

std::optional<DialogEvent> HeadlessDialogHost::ActOn(const ScriptedAction& a, DialogWindow& d,
                                                     DialogControl& c) {
  using V = ScriptedAction::Verb;
  using K = ControlKind;
  const auto event = [&](DialogEvent::Kind kind) { return DialogEvent{kind, d.id, c.id}; };
  // Items count from 0: with 3 items, 2 is the last that can be chosen and 3 is turned down.
  const bool item = a.value < static_cast<i32>(c.items.size());
  switch (a.verb) {
    case V::kClick:
      if (c.kind != K::kButton && c.kind != K::kCheckBox) return {};
      ToggleCheckBox(c);
      return event(DialogEvent::Kind::kCommand);
    case V::kSelect:
      if ((c.kind != K::kList && c.kind != K::kTabs) || !item) return {};
      c.selected = a.value;
      // Tabs report a choice as a notification, lists as a command.
      return event(c.kind == K::kTabs ? DialogEvent::Kind::kNotify : DialogEvent::Kind::kCommand);
    case V::kSlide:
      if (c.kind != K::kTrackBar) return {};
      c.position = std::min(a.value, c.rangeMax);
      return event(DialogEvent::Kind::kScroll);
    case V::kType:
      if (c.kind != K::kNumber) return {};
      c.text = a.text;
      return event(DialogEvent::Kind::kCommand);
    default:
      return {};
  }
}

bool HeadlessDialogHost::WaitEvent(std::span<DialogWindow* const> dialogs) {
  Report(dialogs);
  // Checked before the empty script, which a failed action leaves behind, so the first reason is
  // not replaced by "the answers ran out".
  if (!m_Failure.empty()) return false;
  if (m_Script.empty()) {
    m_Failure = "the answers ran out while a dialog waits";
    return false;
  }
  if (m_Script.front().verb == ScriptedAction::Verb::kFolder) {
    m_Failure = "line " + std::to_string(m_Script.front().line) + ": no folder browser is open";
    m_Script.clear();
    return false;
  }
  return true;
}

std::optional<std::string> HeadlessDialogHost::BrowseForFolder(const std::string&,
                                                               const std::string&) {
  // Another action at the front stays there for the dialogs, and the browser counts as cancelled.
  if (m_Script.empty() || m_Script.front().verb != ScriptedAction::Verb::kFolder) return {};
  std::string folder = m_Script.front().folder;
  m_Script.pop_front();
  std::printf("folder %s\n", sjis::EscapeControls(folder).c_str());
  return folder;
}

int HeadlessDialogHost::MessageBox(void*, const char* text, const char* caption, u32 type) {
  // One line each, whatever the text holds (a registry value, a path): a terminal shows it and
  // acts on none of it.
  std::printf("box: %s: %s\n", sjis::ToTerminal(caption ? caption : "").c_str(),
              sjis::ToTerminal(text ? text : "").c_str());
  std::fflush(stdout);
  // Boxes take nothing from the script; the answer follows from the box type alone.
  return DefaultAnswer(type);
}

}  // namespace plat
