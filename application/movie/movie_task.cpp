/*
 * Carries the life of a movie task, from its listing to its end. List registers the handler, adds
 * the task and suspends the presenter; End undoes the suspension, wakes the waiter and marks the
 * task for removal. In between, a player asks Waiting at the top of a frame and IsSkipInput for
 * each message.
 */
#include "application/movie/movie_task.h"

#include "engine/zel_app.h"
#include "platform/dialog.h"
#include "platform/file.h"

CMovieTask::CMovieTask(CZELApp& app) : m_App(app) {}

HWND CMovieTask::MainWindow() { return m_App.GetWindow().GetHandle(); }

bool CMovieTask::IsListed() { return m_App.GetTaskManager()->Contains(this) != 0; }

bool CMovieTask::IsActive() { return IsListed() && !m_WaitLink.IsWaiting(); }

bool CMovieTask::CheckFile(const char* file, const char* caption) {
  if (plat::OpenFile(file)) return true;
  MessageBox(MainWindow(), "ムービーファイルが見当たりません。", caption, MB_ICONSTOP);
  return false;
}

void CMovieTask::ShowStartError(const char* caption) {
  MessageBox(MainWindow(), "ムービー再生で初期化エラーが発生しました。", caption, MB_ICONSTOP);
}

void CMovieTask::List() {
  m_App.GetWindow().GetMessageChain().Register(this, MESSAGE_KIND_SCREEN);
  // Opened again in the sweep that ended it, the task is still listed with its kill flag set:
  // clearing the flag keeps it from being unlinked after the sweep.
  SetKill(0);
  m_App.GetTaskManager()->AddTask(this, TASK_PRIORITY_NORMAL);
  m_App.GetDraw()->SetPresentSuspended(1);
}

bool CMovieTask::Waiting() {
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  return m_WaitLink.IsWaiting() != 0;
}

bool CMovieTask::IsSkipInput(u32 msg, WPARAM wParam) const {
  // Both inputs count on release, and only a skippable value of exactly 1 lets them through.
  const bool skip = (msg == WM_KEYUP && wParam == VK_RETURN) || msg == WM_LBUTTONUP;
  return skip && m_dwSkippable == 1;
}

void CMovieTask::End() {
  m_App.GetDraw()->SetPresentSuspended(0);
  if (m_dwWakeOnEnd == 1) m_WaitLink.WakeTarget();
  SetKill(1);
  SetRemovePending(1);
  // Left waiting, the task reads as inactive even while it is still in the list.
  m_WaitLink.SetWaiting(1);
}
