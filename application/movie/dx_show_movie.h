#pragma once
// The off-screen movie player: decodes each frame into a surface of the movie's own size and
// copies it into the main window itself; at the end the last frame shown becomes the back
// surface's picture, so the game goes on from it.
#include "application/movie/movie_stream.h"
#include "application/movie/movie_task.h"

class CDxShowMovie : public CMovieTask {
 public:
  explicit CDxShowMovie(CZELApp& app);

  bool Open(const char* file);
  void Start();
  void Finish();
  void Skip();
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  CMovieStream& GetStream() { return m_Stream; }

 private:
  // Copies the movie's frame into the client area at its top-left corner, unscaled.
  void ShowFrame();
  // What the window shows becomes the back surface's picture.
  void KeepShownPicture();

  u32 m_dwSkipRequested = 0;
  CMovieStream m_Stream;
};
