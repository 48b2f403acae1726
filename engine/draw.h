#pragma once
// The presenter: the task "CDraw::Flip", last of the first sweep, shows what the game drew into
// the back surface and then waits for the next frame boundary. It switches between the window
// and full screen keeping the picture, and keeps a copy of the picture across a focus loss.
#include "engine/dib.h"
#include "engine/direct_draw_manager.h"
#include "engine/direct_draw_surface.h"
#include "engine/display_mode.h"
#include "engine/fps_timer.h"
#include "engine/task.h"
#include "platform/types.h"
#include "platform/window.h"

class CDraw : public CTask, public CDisplayMode {
 public:
  CDraw();
  ~CDraw() override = default;

  // 1.
  u32 Init(HWND window, i32 width, i32 height, u32 fullScreen, u32 caps, u32 useDIB);
  void Flip();
  void Present();
  void PresentDIB();
  u32 SetDisplayMode(u32 full);
  u32 SetFullScreenGDI(u32 full);
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  void SetPresentSuspended(u32 suspended) { m_dwSuspended = suspended; }
  void SetFrameRate(u32 fps) { m_Limiter.SetFps(fps); }
  CDirectDrawSurface* GetBackSurface() { return &m_Back; }
  CDirectDrawSurface* GetPrimarySurface() { return &m_Primary; }
  CDirectDrawManager* GetDirectDrawManager() { return &g_DirectDrawManager; }
  CDIB* GetSavedScreen() { return &m_SavedScreen; }

 private:
  void LogFlipFailure(u32 result);

  u32 m_dwSuspended = 0;
  u32 m_dwSwitching = 0;
  CFrameLimiter m_Limiter;
  CDirectDrawSurface m_Primary;
  CDirectDrawSurface m_Back;
  CDIB m_SavedScreen;
};
