#pragma once
// The geometry of the game window: the client size, the full-screen flag, the screen size at
// start-up and the menu bar that full screen hides until the pointer touches the top edge.
#include "engine/message_handler.h"
#include "platform/types.h"
#include "platform/window.h"

// 1 while the full-screen menu bar is hidden.
extern u32 g_dwMenuHidden;

class CDisplayMode : public CMessageHandler {
 public:
  static constexpr i32 kMaxTrackSize = 1024;

  CDisplayMode();
  ~CDisplayMode() override = default;
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  // Also takes the screen size. 0.
  u32 Set(HWND window, i32 width, i32 height, u32 fullScreen);
  u32 IsFullScreen() const { return m_dwFullScreen; }
  // The outer rectangle that puts a client area of the game size at the screen origin.
  void CalcWindowRect(RECT* out) const;
  void CenterWindow();
  void UpdateMenuBar(i32 x, i32 y);

  i32 GetGameWidth() const { return m_iGameWidth; }
  i32 GetGameHeight() const { return m_iGameHeight; }
  HWND GetWindow() const { return m_hWnd; }

 protected:
  // Moves the window to r without repainting the client area, redrawing frame and menu only.
  void MoveQuietly(const RECT& r);

  i32 m_iMenuOffset = 0;
  i32 m_iScreenWidth = 0;
  i32 m_iScreenHeight = 0;
  i32 m_iGameWidth = 0;
  i32 m_iGameHeight = 0;
  HWND m_hWnd = nullptr;
  u32 m_dwFullScreen = 0;
};
