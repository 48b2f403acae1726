#pragma once
// The program without a display (ZEL_BACKEND=headless): a virtual clock that the frame loop's
// sleeps advance, message boxes answered from the input script, and an input script of timed
// actions that a player would take.
//
// Script lines (blank lines and lines starting with "#" are skipped): "<ms> <action>", the
// virtual time from start and one of
//   click X Y        a left click at client position (X, Y)
//   rclick X Y       a right click there
//   wheel N X Y      the wheel turned N notches there (up for N above 0)
//   key NAME         a key pressed and released: F1-F12, RETURN, SPACE, ESCAPE, UP, DOWN, PRIOR
//                    (Page Up), NEXT (Page Down), CTRL, SHIFT
//   hold NAME        a key pressed and held (it repeats as the keyboard repeats it)
//   release NAME     a held key released
//   altenter         Alt+Enter
//   command ID       a window-menu command
//   close            the window's close box
//   answer ok|cancel the answer of the next message box
//   boxkeys KEY...   the keys pressed in the next message box, in order, as a player would press
//                    them in its window (TAB, SHIFT+TAB, LEFT, RIGHT, UP, DOWN, RETURN, SPACE,
//                    ESCAPE, or CLOSE for its close box); keys that leave it open close it
//   dialog ACTION    an action on the next modal dialog, as the headless dialog host reads it
//                    (click ID, close, select ID N, slide ID N, type ID TEXT); the dialog takes
//                    its actions in order and ends as closed when they run out
//   shot FILE        the window's picture saved as PNG
//   end              the window is destroyed (the program ends as when its window goes)
//   signal NAME      the program is sent SIGTERM, SIGHUP or SIGINT (TERM, HUP, INT)
//   restore          the window manager restores the minimised window
//   window           prints the window's state: "window <ms> <left> <top> <right> <bottom>
//                    view <width>x<height> client <x>,<y> full|windowed[ minimized]"
// Standard output gets "text: <page>" for each page that waits for a click, "shot <ms> <file>
// <checksum>" for each picture, "caption: <caption>" and "box: <text>" for each message box
// (the caption it shows), and "dialog <ids>" whenever
// the dialogs shown change.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_dialog_host.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/backend/headless/headless_window.h"
#include "platform/clock.h"

struct HeadlessAction {
  u32 at = 0;
  std::string verb;
  std::vector<std::string> args;
};

// False with a message naming the line when the script cannot be read or a line is not valid.
bool ReadHeadlessScript(const std::string& path, std::vector<HeadlessAction>& out,
                        std::string& error);

class HeadlessDriver : public plat::HeadlessWindows, public plat::DialogService {
 public:
  // pageText: the page that waits for a click now, empty when none.
  HeadlessDriver(std::vector<HeadlessAction> script, std::function<std::string()> pageText);
  ~HeadlessDriver() override;

  bool WindowCreated(HWND hwnd) override;
  void WindowDestroyed(HWND hwnd) override;
  void PumpEvents() override;
  int MessageBox(void* owner, const char* text, const char* caption, u32 type) override;

 private:
  void Act(const HeadlessAction& a);
  void Shot(const std::string& file);
  void PrintWindow();

  plat::VirtualClock m_Clock;
  plat::ScopedClock m_ScopedClock;
  std::vector<HeadlessAction> m_Script;
  std::size_t m_nNext = 0;
  std::deque<plat::ScriptedBoxAnswer> m_Answers;
  std::function<std::string()> m_PageText;
  std::string m_LastPage;
  HWND m_hWnd = nullptr;
  plat::HeadlessDialogHost m_DialogHost{{}};
};
