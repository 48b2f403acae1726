/*
 * Plays a movie through MCI, which draws into the main window by itself, so the task only watches
 * for the end. Open prepares the device and starts playback; WndProc marks a stop on skip input or
 * on the device's own end notice, and EventProc then closes the device and ends the task. The
 * device ID in m_OpenParms is the shared record of an open device, with 0 meaning none.
 */
#include "application/movie/mci_movie.h"

#include "engine/zel_app.h"

CMciMovie::CMciMovie(CZELApp& app) : CMovieTask(app) {
  SetHandler(0, static_cast<CTask::Handler>(&CMciMovie::EventProc));
}

bool CMciMovie::Open(const char* file) {
  if (!CheckFile(file, "ERROR.Mci")) return false;
  i32 width = 0, height = 0;
  m_App.GetScreenSize(&width, &height);
  m_rcDestination = {0, 0, width, height};
  // The open parameters point into this string, so it is a member and outlives the call.
  m_strElement = file;
  m_OpenParms.lpstrElementName = m_strElement.c_str();
  m_OpenParms.lpstrDeviceType = nullptr;
  m_OpenParms.wDeviceID = 0;
  const auto open = reinterpret_cast<std::uintptr_t>(&m_OpenParms);
  // MCI_WAIT makes the call return only when the open is done, so the device ID can be read right
  // after it.
  if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, open) != 0) {
    return Fail("ERROR.Mci.0x00");
  }
  MCI_SET_PARMS set;
  set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  const MCIDEVICEID id = m_OpenParms.wDeviceID;
  if (mciSendCommandA(id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT,
                      reinterpret_cast<std::uintptr_t>(&set)) != 0) {
    return Fail("ERROR.Mci.0x01");
  }
  if (id == 0) return Fail("ERROR.Mci.0x02");
  MCI_DGV_PUT_PARMS put;
  put.rc = m_rcDestination;
  // The results of placing, window choice and seeking are not tested; only opening, time format
  // and play decide whether the movie starts.
  mciSendCommandA(id, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT,
                  reinterpret_cast<std::uintptr_t>(&put));
  MCI_DGV_WINDOW_PARMSA window;
  window.hWnd = MainWindow();
  mciSendCommandA(id, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_WAIT,
                  reinterpret_cast<std::uintptr_t>(&window));
  MCI_SEEK_PARMS seek;
  mciSendCommandA(id, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT,
                  reinterpret_cast<std::uintptr_t>(&seek));
  MCI_PLAY_PARMS play;
  // MCI_NOTIFY sends MM_MCINOTIFY to this window when playback ends, and WndProc waits for it.
  play.dwCallback = reinterpret_cast<std::uintptr_t>(MainWindow());
  if (mciSendCommandA(id, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<std::uintptr_t>(&play)) != 0) {
    return Fail("ERROR.Mci.0x03");
  }
  Start();
  return true;
}

bool CMciMovie::Fail(const char* caption) {
  // Forgetting an open device would leave it playing into the window for the rest of the run.
  CloseDevice();
  m_OpenParms.wDeviceID = 0;
  ShowStartError(caption);
  return false;
}

// Runs once playback has been accepted, so a failed Open never lists the task.
void CMciMovie::Start() {
  List();
  m_dwStopRequested = 0;
  Repaint();
  GetWaitLink().SetWaiting(0);
}

void CMciMovie::Repaint() { RedrawWindow(MainWindow(), nullptr, nullptr, RDW_INVALIDATE); }

LRESULT CMciMovie::WndProc(HWND, u32 msg, WPARAM wParam, LPARAM lParam) {
  if (GetWaitLink().IsWaiting()) return 0;
  // Coming back to the front, the window is invalidated so that the picture is painted again.
  if (msg == WM_ACTIVATE && wParam != 0) Repaint();
  if (IsSkipInput(msg, wParam)) m_dwStopRequested = 1;
  // The notice carries the device ID in lParam; one from another device must not end this movie.
  const bool ours = static_cast<MCIDEVICEID>(lParam) == m_OpenParms.wDeviceID;
  if (msg == MM_MCINOTIFY && ours && wParam == MCI_NOTIFY_SUCCESSFUL) m_dwStopRequested = 1;
  return 0;
}

void CMciMovie::EventProc() {
  // WndProc only sets the flag, and the device is closed here, outside the message handling.
  if (Waiting() || m_dwStopRequested == 0) return;
  mciSendCommandA(m_OpenParms.wDeviceID, MCI_STOP, MCI_WAIT, 0);
  CloseDevice();
  Finish();
}

void CMciMovie::CloseDevice() {
  const MCIDEVICEID id = m_OpenParms.wDeviceID;
  // Lets Fail, EventProc and Finish all call this: after a successful close the ID is 0 and the
  // next call does nothing.
  if (id == 0) return;
  mciSendCommandA(id, MCI_STOP, MCI_WAIT, 0);
  // Set around the close alone, so that a WM_NCACTIVATE it causes does not reach the window's
  // handling.
  m_App.GetWindow().SetSwallowedMessage(WM_NCACTIVATE);
  if (mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0) == 0) {
    m_App.GetWindow().SetSwallowedMessage(0);
    m_OpenParms.wDeviceID = 0;
  }
}

// The device is closed here too: the quit question ends a playing movie only through Finish, and
// a device left open would go on playing into the window.
void CMciMovie::Finish() {
  if (!IsListed()) return;
  m_dwStopRequested = 0;
  // Does nothing when EventProc has already closed the device.
  CloseDevice();
  End();
}
