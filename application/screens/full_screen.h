#pragma once
// What the system screen and the save and load screen share: a task with a message handler and
// a wait link that, while it is open, holds the game and every other screen still, and fades the
// back surface between pictures while it waits.
#include "engine/message_handler.h"
#include "engine/task.h"

class CDirectDrawSurface;
class CGameApp;

class CFullScreen : public CTask, public CMessageHandler {
 public:
  explicit CFullScreen(CGameApp& app) : m_App(app) {}
  // A screen still open when the program ends leaves the task list, which others walk after it.
  ~CFullScreen() override;
  CWaitLink& GetWaitLink() { return m_WaitLink; }
  // Whether the screen is in the task list.
  bool IsListed() const;

 protected:
  // Lists the task at the screen priority with its handler, then pauses every task of the
  // screens, the game and the effects and disables every screen's handler, except its own.
  void Show();
  // Ends the task and its handler, wakes the task that waits on it and resumes what Show held.
  void End();
  // A woken link clears its bytes; true while the screen still waits.
  bool Waiting();
  // Cross-fades the back surface from one picture to the other and waits for the end.
  void FadeAndWait(u32 ms, CDirectDrawSurface* from, CDirectDrawSurface* to, bool skippable);
  // The window commands as a screen leaves them to the game or the title: return to title while
  // the game runs, save only in a game not started from the extras, load unless the game runs
  // from the extras, and system.
  void EnableCommandsAfterScreen();
  // Asks the program's yes/no question; true on yes.
  bool Ask(const char* text);

  CGameApp& m_App;
  CWaitLink m_WaitLink;
};
