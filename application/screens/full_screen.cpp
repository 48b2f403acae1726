/*
 * Opens and ends a screen that holds the rest of the program still. Show pauses the tasks from
 * screen to effect priority and disables the default group's handlers; End lifts both holds, so
 * each Show needs its End. Between them a screen checks Waiting at the top of a frame and uses
 * FadeAndWait for its transitions.
 */
#include "application/screens/full_screen.h"

#include "application/game_app.h"
#include "resources/game_resources.h"

CFullScreen::~CFullScreen() {
  if (IsListed()) m_App.GetTaskManager()->RemoveTask(this);
}

bool CFullScreen::IsListed() const {
  return m_App.GetTaskManager()->Contains(const_cast<CFullScreen*>(this)) != 0;
}

// The others are paused before this task is listed, so its own pause stays off.
void CFullScreen::Show() {
  m_App.GetWindow().GetMessageChain().Register(this, MESSAGE_KIND_SCREEN);
  m_App.GetTaskManager()->SetPauseRange(TASK_PRIORITY_SCREEN, TASK_PRIORITY_EFFECT, 1);
  m_App.GetTaskManager()->AddTask(this, TASK_PRIORITY_SCREEN);
  // This range takes in the screen's own handler too, so the next line enables it again.
  m_App.GetWindow().GetMessageChain().DisableRange(MESSAGE_GROUP_DEFAULT, MESSAGE_GROUP_DEFAULT, 1);
  if (GetKind() != MESSAGE_KIND_ENGINE) SetDisabled(0);
}

void CFullScreen::End() {
  SetKill(1);
  SetRemovePending(1);
  m_WaitLink.SetWaiting(1);
  m_WaitLink.WakeTarget();
  m_App.GetTaskManager()->SetPauseRange(TASK_PRIORITY_SCREEN, TASK_PRIORITY_EFFECT, 0);
  m_App.GetWindow().GetMessageChain().DisableRange(MESSAGE_GROUP_DEFAULT, MESSAGE_GROUP_DEFAULT, 0);
}

bool CFullScreen::Waiting() {
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWoken(0);
    // Both flags are cleared together, so one wake ends one wait.
    m_WaitLink.SetWaiting(0);
  }
  return m_WaitLink.IsWaiting() != 0;
}

void CFullScreen::FadeAndWait(u32 ms, CDirectDrawSurface* from, CDirectDrawSurface* to,
                              bool skippable) {
  m_App.CrossFade(m_App.GetCross(), from, to, ms, skippable, m_WaitLink);
}

void CFullScreen::EnableCommandsAfterScreen() {
  const bool running = m_App.GetGameMain().IsRunning();
  const bool extras = m_App.IsStartedFromExtras() != 0;
  // In a normal game all four are on. In a game started from the extras save and load are off, and
  // with no game running only load and system stay on.
  m_App.EnableScreenCommands(running, running && !extras, !(running && extras), true);
}

bool CFullScreen::Ask(const char* text) {
  CConfirmDialog& confirm = m_App.GetConfirm();
  confirm.Ask(m_App.GetDraw()->GetBackSurface(), 1, text, 0);
  // The answer is read from the dialog, as Ask itself returns 1 either way.
  return confirm.GetAnswer() == CConfirmDialog::kAnswerYes;
}
