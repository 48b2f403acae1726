/*
 * Plays a movie as a task: each EventProc call has the stream render a frame and copies it to the
 * window, until the stream ends or a skip is asked for. The window's picture is then saved to the
 * back surface before Finish releases the stream and ends the task.
 */
#include "application/movie/dx_show_movie.h"

#include "engine/zel_app.h"

CDxShowMovie::CDxShowMovie(CZELApp& app)
    : CMovieTask(app), m_Stream(app.GetDraw()->GetBackSurface()) {
  SetHandler(0, static_cast<CTask::Handler>(&CDxShowMovie::EventProc));
}

bool CDxShowMovie::Open(const char* file) {
  if (!CheckFile(file, "ERROR")) return false;
  if (!m_Stream.Open(file, m_App.GetDraw()->GetDirectDrawManager()->GetDirectDraw())) {
    ShowStartError("ERROR.DxShow");
    return false;
  }
  // Reached only when the file check and the stream's opening have both succeeded; Finish undoes
  // what Start sets up.
  Start();
  m_dwSkipRequested = 0;
  return true;
}

void CDxShowMovie::Start() {
  List();
  m_App.GetWindow().SetSwallowedMessage(WM_MOUSEMOVE);
  m_Stream.Play();
  GetWaitLink().SetWaiting(0);
}

void CDxShowMovie::EventProc() {
  if (Waiting()) return;
  m_Stream.RenderFrame();
  ShowFrame();
  // A file that gives no length would be at its end at once by time; it ends with its streams.
  if (m_Stream.IsAtEnd() || m_dwSkipRequested == 1) {
    // Has to come before Finish, while the window still shows the movie's last picture.
    KeepShownPicture();
    Finish();
  }
}

void CDxShowMovie::ShowFrame() {
  const HWND window = MainWindow();
  RECT client;
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  if (!dc) return;
  plat::DeviceContext frame;
  // Zero means success; without a frame the window keeps its picture.
  if (m_Stream.GetFrameSurface()->GetDC(&frame) == 0) {
    plat::BitBlt(*dc, 0, 0, client.right, client.bottom, frame, 0, 0);
    m_Stream.GetFrameSurface()->ReleaseDC(frame);
  }
  ReleaseDC(window, dc);
}

void CDxShowMovie::KeepShownPicture() {
  HDC shown = GetDC(MainWindow());
  CDirectDrawSurface* back = m_App.GetDraw()->GetBackSurface();
  plat::DeviceContext dc;
  // On failure the back surface keeps its old picture.
  if (!shown || back->GetDC(&dc) != 0) return;
  i32 width = 0, height = 0;
  m_App.GetScreenSize(&width, &height);
  plat::BitBlt(dc, 0, 0, width, height, *shown, 0, 0);
  back->ReleaseDC(dc);
}

void CDxShowMovie::Skip() {
  // The next EventProc call renders from the end position, then the flag finishes the movie.
  m_Stream.Seek(m_Stream.GetDuration());
  m_dwSkipRequested = 1;
}

LRESULT CDxShowMovie::WndProc(HWND, u32 msg, WPARAM wParam, LPARAM) {
  if (GetWaitLink().IsWaiting()) return 0;
  if (IsSkipInput(msg, wParam)) Skip();
  switch (msg) {
    case WM_SYSCOLORCHANGE:
    case WM_DEVMODECHANGE:
    case WM_DISPLAYCHANGE:
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
      // The display's format or colours may have changed, so the stream's sample is made anew.
      m_Stream.RecreateSample();
      break;
  }
  return 0;
}

void CDxShowMovie::Finish() {
  // Makes a second call harmless once the task has left the list.
  if (!IsListed()) return;
  m_App.GetWindow().SetSwallowedMessage(0);
  m_Stream.ReleaseAll();
  End();
}
