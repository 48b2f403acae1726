#pragma once
// The movie player of the GDI presentation: the movie device draws the movie into the main
// window, scaled to the game's size, and tells the window when it has played to its end.
#include <string>

#include "application/movie/movie_task.h"
#include "platform/movie_device.h"

class CMciMovie : public CMovieTask {
 public:
  explicit CMciMovie(CZELApp& app);

  bool Open(const char* file);
  void Start();
  void Finish();
  void CloseDevice();
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  MCIDEVICEID GetDeviceId() const { return m_OpenParms.wDeviceID; }

 private:
  // The device left open by a failed step is closed before it is forgotten.
  bool Fail(const char* caption);
  void Repaint();

  MCI_OPEN_PARMSA m_OpenParms;
  std::string m_strElement;  // the path the open parameters point to
  RECT m_rcDestination{0, 0, 800, 600};
  u32 m_dwStopRequested = 0;
};
