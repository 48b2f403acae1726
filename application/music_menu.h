#pragma once
// The four-row music menu: a click on a row plays its track, the close button or the right
// button leaves. The rows play the music table's first four tracks. Nothing in the program opens
// it; the window's return-to-title command still asks it.
#include <array>

#include "engine/direct_draw_surface.h"
#include "engine/message_handler.h"
#include "engine/task.h"

class CGameApp;

class CMusicMenu : public CTask, public CMessageHandler {
 public:
  enum State : i32 { kClosed = 0, kShown = 1 };
  // Hit codes: rows 1 to 4, then the close button.
  static constexpr i32 kRows = 4, kCloseButton = 5;
  enum Surface { kBackground, kParts, kSurfaceCount };

  explicit CMusicMenu(CGameApp& app);
  ~CMusicMenu() override;

  // Lists the menu over its background; the caller may point the wait link at its own.
  void Open();
  u32 ConfirmReturnToTitle();
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  i32 HitTest(i32 x, i32 y) const;
  void Draw(CDirectDrawSurface* target);

  CWaitLink& GetWaitLink() { return m_WaitLink; }
  bool IsListed();
  i32 GetState() const { return m_nState; }
  i32 GetPlayingRow() const { return m_nPlayingRow; }

 private:
  void SelectRow(i32 row);
  void Close();
  i32 MouseHit() const;

  CGameApp& m_App;
  CWaitLink m_WaitLink;
  std::array<CDirectDrawSurface, kSurfaceCount> m_Surfaces;
  i32 m_nState = kClosed;
  // From 0; −1 before the first choice.
  i32 m_nPlayingRow = -1;
  i32 m_nButtonDown = 0;
};
