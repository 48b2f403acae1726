/*
 * Handles the listing, waiting and closing that the extras screens share. List puts the screen
 * among the tasks and message handlers, Waiting is polled each frame to notice the end of a fade,
 * and Unlist undoes the listing and frees the pictures.
 */
#include "application/extras/picture_screen.h"

#include "application/game_app.h"
#include "engine/mouse.h"

CPictureScreen::CPictureScreen(CGameApp& app, i32 surfaces, CTask::Handler eventProc)
    : m_App(app), m_Surfaces(static_cast<std::size_t>(surfaces)) {
  SetHandler(0, eventProc);
}

CPictureScreen::~CPictureScreen() {
  if (IsListed()) m_App.GetTaskManager()->RemoveTask(this);
}

bool CPictureScreen::IsListed() { return m_App.GetTaskManager()->Contains(this) != 0; }

void CPictureScreen::List() {
  m_App.GetWindow().GetMessageChain().Register(this, MESSAGE_KIND_SCREEN);
  m_App.GetTaskManager()->AddTask(this, TASK_PRIORITY_SCREEN);
  // Unlist leaves the link waiting, so a reopened screen would stay frozen without this.
  m_WaitLink.SetWaiting(0);
}

void CPictureScreen::LoadPicture(i32 s, const std::string& name) {
  m_Surfaces[s].Release();
  m_Surfaces[s].Load(name, &m_App.GetArchive(kArcPict));
}

bool CPictureScreen::Waiting() {
  // The wake is taken up here, in the frame's work, so input stays blocked until then.
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  return m_WaitLink.IsWaiting() != 0;
}

i32 CPictureScreen::MouseHit() {
  const MousePos p = g_Mouse.GetPos();
  return HitTest(static_cast<i32>(p.x), static_cast<i32>(p.y));
}

void CPictureScreen::Unlist() {
  SetKill(1);
  SetRemovePending(1);
  m_WaitLink.SetWaiting(1);
  m_nState = 0;
  for (CDirectDrawSurface& s : m_Surfaces) s.Release();
}
