#pragma once
// The four-row music menu: a click on a row plays its track, the close button or the right
// button leaves. The rows play the music table's first four tracks. It has no way to open: nothing
// in the program lists it or gives it its pictures; the window's return-to-title command still
// asks it.
#include "application/extras/stand_alone_screen.h"

class CMusicMenu : public CStandAloneScreen {
 public:
  // Hit codes: rows 1 to 4, then the close button.
  static constexpr i32 kRows = 4, kCloseButton = 5;
  enum Surface : i32 { kBackground = kSharedSurfaces, kParts, kSurfaceCount };

  explicit CMusicMenu(CGameApp& app);

  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  i32 HitTest(i32 x, i32 y) override;

  i32 GetPlayingRow() const { return m_nPlayingRow; }

 private:
  // Tests list the menu over pictures of their own through it.
  friend struct CMusicMenuProbe;

  void Draw(CDirectDrawSurface* target);
  void SelectRow(i32 row);
  void Close();

  // From 0; −1 before the first choice.
  i32 m_nPlayingRow = -1;
  i32 m_nButtonDown = 0;
};
