#pragma once
// What every extras screen over the title holds alike: a task with its handler in the window's
// chain, the wait link its fades wake, its state and its pictures from the picture archive.
#include <string>
#include <vector>

#include "engine/direct_draw_surface.h"
#include "engine/message_handler.h"
#include "engine/task.h"

class CGameApp;

class CPictureScreen : public CTask, public CMessageHandler {
 public:
  // A screen still listed when the program ends leaves the task list, which others walk after it.
  ~CPictureScreen() override;

  CWaitLink& GetWaitLink() { return m_WaitLink; }
  bool IsListed();
  // 0 while closed; each screen numbers the others.
  i32 GetState() const { return m_nState; }
  CDirectDrawSurface& GetSurface(i32 s) { return m_Surfaces[static_cast<std::size_t>(s)]; }
  // The hit code at (x, y); 0 for none.
  virtual i32 HitTest(i32 x, i32 y) = 0;

 protected:
  CPictureScreen(CGameApp& app, i32 surfaces, CTask::Handler eventProc);

  // Listed at the screens' priority with its handler in the window's chain, waiting for nothing.
  void List();
  // A missing picture leaves the surface empty.
  void LoadPicture(i32 s, const std::string& name);
  // The wait-link bookkeeping of a frame: true while the screen still waits.
  bool Waiting();
  // The hit code under the mouse.
  i32 MouseHit();
  // Closed: the task and its handler go, nothing wakes it any more, its pictures are released.
  void Unlist();

  CGameApp& m_App;
  CWaitLink m_WaitLink;
  std::vector<CDirectDrawSurface> m_Surfaces;
  i32 m_nState = 0;
};
